#pragma once

namespace tintrix::server {

class AuthService;
class ConnectionWatch;
class NodeService;
class Router;
class WriteBudget;

// /v1/db/Users/<uid>/... (GET, PUT, PATCH, DELETE) and /v1/db/.info/connected.
// Writes spend the player's write budget once token, path and permission are checked.
void AddNodeRoutes(Router& router, NodeService& nodes, AuthService& auth, ConnectionWatch& watch,
                   WriteBudget& budget, int maxDepth);

}  // namespace tintrix::server
