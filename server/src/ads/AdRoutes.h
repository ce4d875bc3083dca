#pragma once

namespace tintrix::server {

class AdInventory;
class Router;

// /v1/ads/units and /v1/ads/units/<unit id>.
void AddAdRoutes(Router& router, AdInventory& ads);

}  // namespace tintrix::server
