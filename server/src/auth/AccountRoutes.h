#pragma once

namespace tintrix::server {

class AuthService;
class Router;
struct HttpConfig;
struct NodeConfig;

// /v1/auth/... (sign-in, registration, refresh, sign-out), /v1/accounts/me and, when
// enabled, /v1/dev/id-token.
void AddAccountRoutes(Router& router, AuthService& auth, int maxDepth);

}  // namespace tintrix::server
