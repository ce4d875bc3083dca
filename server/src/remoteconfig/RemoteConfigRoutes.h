#pragma once

namespace tintrix::server {

class AdminGuard;
class RemoteConfigService;
class Router;

// /v1/config: read by anyone; changed with the admin credential.
void AddRemoteConfigRoutes(Router& router, RemoteConfigService& config, const AdminGuard& admin,
                           int maxDepth);

}  // namespace tintrix::server
