#pragma once

namespace tintrix::server {

class AuthService;
class LeaderboardService;
class Router;

// /v1/leaderboards/...
void AddLeaderboardRoutes(Router& router, LeaderboardService& boards, AuthService& auth,
                          int maxDepth);

}  // namespace tintrix::server
