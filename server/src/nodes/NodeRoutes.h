#pragma once

namespace tintrix::server {

class AuthService;
class ConnectionWatch;
class NodeService;
class Router;

// /v1/db/Users/<uid>/... (GET, PUT, PATCH, DELETE) and /v1/db/.info/connected.
void AddNodeRoutes(Router& router, NodeService& nodes, AuthService& auth, ConnectionWatch& watch,
                   int maxDepth);

}  // namespace tintrix::server
