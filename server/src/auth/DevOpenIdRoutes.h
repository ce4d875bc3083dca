#pragma once

namespace tintrix::server {

class DevOpenIdProvider;
class Router;

// The development OpenID provider under /v1/oidc (its issuer path): discovery, sign-in page,
// token, keys and revocation endpoints.
void AddDevOpenIdRoutes(Router& router, DevOpenIdProvider& provider);

}  // namespace tintrix::server
