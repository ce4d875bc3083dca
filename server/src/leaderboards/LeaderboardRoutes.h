#pragma once

namespace tintrix::server {

class AuthService;
class LeaderboardService;
class Router;
class WriteBudget;

// /v1/leaderboards/...; uploads and removals spend the player's write budget.
void AddLeaderboardRoutes(Router& router, LeaderboardService& boards, AuthService& auth,
                          WriteBudget& budget, int maxDepth);

}  // namespace tintrix::server
