#pragma once

namespace tintrix::server {

class AdminGuard;
class AuthService;
class PushService;
class Router;
class WriteBudget;

// /v1/push/devices, /v1/push/messages and the operator's /v1/push/send. Registering a device
// spends the player's write budget.
void AddPushRoutes(Router& router, PushService& push, AuthService& auth, const AdminGuard& admin,
                   WriteBudget& budget, int maxDepth);

}  // namespace tintrix::server
