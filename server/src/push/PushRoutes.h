#pragma once

namespace tintrix::server {

class AdminGuard;
class AuthService;
class PushService;
class Router;

// /v1/push/devices, /v1/push/messages and the operator's /v1/push/send.
void AddPushRoutes(Router& router, PushService& push, AuthService& auth, const AdminGuard& admin,
                   int maxDepth);

}  // namespace tintrix::server
