/*
 * Plays an OpenID Connect client against the server's development provider, over HTTP from
 * discovery to revocation. The usual path starts from a valid authorization request, posts the
 * tester's decision, reads the code from the redirect and exchanges it with the PKCE verifier for
 * tokens, which the backend's own sign-in endpoint must then accept. Refusal tests start from the
 * same valid forms and change one member, so a failure points at that member. A second fixture
 * switches the provider off and expects its addresses to be gone.
 */
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>

#include "crypto/Base64Url.h"
#include "http/RequestTarget.h"
#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

using Json = nlohmann::ordered_json;
using Form = std::map<std::string, std::string>;

// Sent in the clear at the token exchange, while the authorization request carries just its hash.
// At 57 characters it lies within the 43 to 128 that PKCE allows.
const std::string kVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk-pkce-verifier";
const std::string kRedirect = "http://127.0.0.1:53682/callback";

// The S256 method of PKCE: base64url over the 32 raw digest bytes, not over their hexadecimal
// text.
std::string Challenge(const std::string& verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  // The digest is binary and may hold zero bytes, so its length is given explicitly instead of
  // being found by a terminator.
  return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

// Serves both as a POST body and as a query string. Names are written as they are, so they must
// need no escaping; values are percent-encoded, so "openid email" becomes "openid%20email". Pairs
// come out in the map's name order.
std::string Encode(const Form& form) {
  std::string out;
  for (const auto& [name, value] : form) {
    if (!out.empty()) out += '&';
    out += name + "=";
    // Unsigned, because a negative char is undefined behaviour for isalnum and would print as more
    // than two hex digits.
    for (const unsigned char c : value) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
        out += static_cast<char>(c);
      } else {
        // Room for the percent sign, two hex digits and the terminating zero.
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        out += escaped;
      }
    }
  }
  return out;
}

// The query parameters of an address.
Form QueryOf(const std::string& location) {
  const auto question = location.find('?');
  const auto target = RequestTarget::Parse(
      "/" + (question == std::string::npos ? std::string() : location.substr(question)));
  return target ? Form(target->query.begin(), target->query.end()) : Form{};
}

class DevOpenIdApi : public ApiTest {
 protected:
  // Changes no setting. It copies the audience configured for Google sign-in, so that tokens
  // issued to this client carry the audience the backend looks for.
  void Configure(Config& config) override { clientId_ = config.auth.google.audience; }

  // A complete, valid request. Tests alter their own copy, so one case cannot spill into the next.
  Form AuthorizationRequest() const {
    return {{"response_type", "code"},
            {"client_id", clientId_},
            {"redirect_uri", kRedirect},
            {"scope", "openid email profile"},
            {"state", "state-123"},
            {"nonce", "nonce-456"},
            {"code_challenge", Challenge(kVerifier)},
            {"code_challenge_method", "S256"}};
  }

  HttpResult PostForm(const std::string& path, const Form& form) {
    return Http().Send("POST", path, Encode(form),
                       {{"Content-Type", "application/x-www-form-urlencoded"}});
  }

  // The tester's choice on the sign-in page; the answer is the redirect back to the client.
  HttpResult Decide(Form request, const std::string& decision) {
    // The page's form returns the original request together with the decision, so the fields are
    // added to it; the form came by value and the caller's copy stays as it was.
    request["decision"] = decision;
    request["subject"] = "tester-1";
    request["name"] = "Tess";
    request["email"] = "tess@example.com";
    return PostForm("/v1/oidc/authorize", request);
  }

  // Runs the whole allow step and returns a fresh code. Failures are recorded with EXPECT because
  // ASSERT cannot be used in a function that returns a value; the result is then an empty string
  // and the later exchange fails too.
  std::string Code() {
    const HttpResult answer = Decide(AuthorizationRequest(), "allow");
    EXPECT_EQ(answer.status, 303) << answer.body;
    const Form back = QueryOf(answer.Header("Location"));
    EXPECT_EQ(back.count("state") ? back.at("state") : "", "state-123");
    return back.count("code") ? back.at("code") : "";
  }

  // Redirect address and client id are repeated from the authorization request, since the provider
  // compares them with what the code was issued for.
  HttpResult Exchange(const std::string& code, const std::string& verifier) {
    return PostForm("/v1/oidc/token", {{"grant_type", "authorization_code"},
                                       {"code", code},
                                       {"redirect_uri", kRedirect},
                                       {"client_id", clientId_},
                                       {"code_verifier", verifier}});
  }

  std::string clientId_;
};

TEST_P(DevOpenIdApi, PublishesADiscoveryDocumentUnderItsIssuer) {
  const HttpResult discovery = Http().Get("/v1/oidc/.well-known/openid-configuration");
  ASSERT_EQ(discovery.status, 200);
  const Json doc = discovery.Json();
  // The issuer contains the port the server really listens on, so it is built at run time and not
  // written as a constant.
  const std::string issuer =
      "http://127.0.0.1:" + std::to_string(ServerUnderTest().Port()) + "/v1/oidc";
  EXPECT_EQ(doc["issuer"], issuer);
  EXPECT_EQ(doc["authorization_endpoint"], issuer + "/authorize");
  EXPECT_EQ(doc["token_endpoint"], issuer + "/token");
  EXPECT_EQ(doc["code_challenge_methods_supported"], Json::array({"S256"}));
  const Json jwks = Http().Get("/v1/oidc/jwks").Json();
  ASSERT_EQ(jwks["keys"].size(), 1u);
  EXPECT_EQ(jwks["keys"][0]["alg"], "ES256");
  EXPECT_FALSE(jwks["keys"][0].contains("d"));  // never the private part
}

TEST_P(DevOpenIdApi, ThePageNamesItselfAndKeepsTheRequestInItsForm) {
  Form request = AuthorizationRequest();
  // Copied raw into a quoted attribute, this state would close the attribute and open a script
  // element.
  request["state"] = "\"><script>alert(1)</script>";
  const HttpResult page = Http().Get("/v1/oidc/authorize?" + Encode(request));
  ASSERT_EQ(page.status, 200) << page.body;
  EXPECT_NE(page.contentType.find("text/html"), std::string::npos);
  EXPECT_NE(page.body.find("not Google"), std::string::npos);
  EXPECT_EQ(page.body.find("<script>"), std::string::npos);
  // Finding the escaped text shows that the state was kept. The check above would also pass if the
  // page had simply dropped it.
  EXPECT_NE(page.body.find("&quot;&gt;&lt;script&gt;"), std::string::npos);
}

TEST_P(DevOpenIdApi, ACodeWithTheRightVerifierBuysAnIdTokenTheBackendAccepts) {
  const HttpResult tokens = Exchange(Code(), kVerifier);
  ASSERT_EQ(tokens.status, 200) << tokens.body;
  EXPECT_EQ(tokens.Header("Cache-Control"), "no-store");
  const std::string idToken = tokens.Json()["id_token"];
  // The provider is spelled "Google" here and "google" further down; both spellings have to reach
  // the same provider.
  const HttpResult signedIn = Http().Post(
      "/v1/auth/provider",
      Json{{"provider", "Google"}, {"idToken", idToken}, {"nonce", "nonce-456"}}.dump());
  ASSERT_EQ(signedIn.status, 200) << signedIn.body;
  EXPECT_EQ(signedIn.Json()["displayName"], "Tess");
  EXPECT_EQ(signedIn.Json()["email"], "tess@example.com");
  // The same token with another nonce than the client sent is someone else's sign-in.
  const HttpResult replayed =
      Http().Post("/v1/auth/provider",
                  Json{{"provider", "google"}, {"idToken", idToken}, {"nonce", "other"}}.dump());
  EXPECT_EQ(replayed.Error(), "INVALID_ID_TOKEN");
  // A tampered signature is refused.
  std::string forged = idToken;
  // The ES256 signature is the last part of the token and takes 86 characters, so the twentieth
  // from the end lies inside it. The very last character is avoided because some of its bits carry
  // no data.
  char& inSignature = forged[forged.size() - 20];
  inSignature = inSignature == 'A' ? 'B' : 'A';
  EXPECT_EQ(Http()
                .Post("/v1/auth/provider", Json{{"provider", "google"}, {"idToken", forged}}.dump())
                .Error(),
            "INVALID_ID_TOKEN");
}

TEST_P(DevOpenIdApi, RefusesAnExchangeThatDiffersFromItsRequestAndSpendsTheCodeEitherWay) {
  struct Case {
    const char* name;
    const char* member;
    std::string value;
    const char* error;
  };
  // The first value has 43 characters, the shortest verifier PKCE permits, so it fails for not
  // matching and not for its length; "abc" covers the length.
  const std::vector<Case> cases = {
      {"wrongVerifier", "code_verifier", std::string(43, 'x'), "invalid_grant"},
      {"shortVerifier", "code_verifier", "abc", "invalid_grant"},
      {"otherRedirect", "redirect_uri", "http://127.0.0.1:1/callback", "invalid_grant"},
      {"otherClient", "client_id", "someone-else", "invalid_client"},
      {"otherGrant", "grant_type", "password", "unsupported_grant_type"},
  };
  for (const auto& c : cases) {
    // A new code for each case, because a refused exchange may already have spent the previous
    // one.
    const std::string code = Code();
    Form exchange = {{"grant_type", "authorization_code"},
                     {"code", code},
                     {"redirect_uri", kRedirect},
                     {"client_id", clientId_},
                     {"code_verifier", kVerifier}};
    exchange[c.member] = c.value;
    const HttpResult refused = PostForm("/v1/oidc/token", exchange);
    EXPECT_EQ(refused.status, 400) << c.name;
    EXPECT_EQ(refused.Error(), c.error) << c.name;
    // The second try is correct in every member, so its refusal can only mean that the failed
    // first try used the code up.
    if (std::string(c.error) == "invalid_grant") {
      EXPECT_EQ(Exchange(code, kVerifier).Error(), "invalid_grant") << c.name << ": not spent";
    }
  }
  const std::string good = Code();
  ASSERT_EQ(Exchange(good, kVerifier).status, 200);
  EXPECT_EQ(Exchange(good, kVerifier).Error(), "invalid_grant");  // one use only
}

TEST_P(DevOpenIdApi, RefusesBadAuthorizationRequests) {
  struct Case {
    const char* name;
    const char* member;
    std::string value;
    const char* expect;  // "page": refused on a page, else the error sent back to the client
  };
  const std::vector<Case> cases = {
      {"otherClient", "client_id", "someone-else", "page"},
      {"remoteRedirect", "redirect_uri", "https://evil.example/cb", "page"},
      {"loopbackLookalike", "redirect_uri", "http://127.0.0.1.evil.example:80/", "page"},
      {"noPkce", "code_challenge", "", "invalid_request"},
      {"plainPkce", "code_challenge_method", "plain", "invalid_request"},
      {"implicitFlow", "response_type", "token", "unsupported_response_type"},
      {"noOpenIdScope", "scope", "email", "invalid_scope"},
  };
  for (const auto& c : cases) {
    Form request = AuthorizationRequest();
    request[c.member] = c.value;
    const HttpResult page = Http().Get("/v1/oidc/authorize?" + Encode(request));
    if (std::string(c.expect) == "page") {
      EXPECT_EQ(page.status, 400) << c.name;
      EXPECT_EQ(page.Header("Location"), "") << c.name;
    } else {
      EXPECT_EQ(page.status, 303) << c.name;
      EXPECT_EQ(QueryOf(page.Header("Location"))["error"], c.expect) << c.name;
    }
  }
}

TEST_P(DevOpenIdApi, ACancelledPageSendsAccessDeniedBack) {
  const HttpResult answer = Decide(AuthorizationRequest(), "deny");
  ASSERT_EQ(answer.status, 303);
  Form back = QueryOf(answer.Header("Location"));
  EXPECT_EQ(back["error"], "access_denied");
  EXPECT_EQ(back["state"], "state-123");
  // Asked with count, since reading the member with [] would insert it.
  EXPECT_EQ(back.count("code"), 0u);
}

TEST_P(DevOpenIdApi, RefreshTokensWorkUntilRevoked) {
  const std::string refresh = Exchange(Code(), kVerifier).Json()["refresh_token"];
  // The same form is sent before and after the revocation, so that the revocation is what
  // separates the two answers.
  const Form grant = {
      {"grant_type", "refresh_token"}, {"refresh_token", refresh}, {"client_id", clientId_}};
  const HttpResult renewed = PostForm("/v1/oidc/token", grant);
  ASSERT_EQ(renewed.status, 200) << renewed.body;
  EXPECT_EQ(Http()
                .Post("/v1/auth/provider",
                      Json{{"provider", "google"}, {"idToken", renewed.Json()["id_token"]}}.dump())
                .status,
            200);
  ASSERT_EQ(PostForm("/v1/oidc/revoke", {{"token", refresh}}).status, 200);
  EXPECT_EQ(PostForm("/v1/oidc/token", grant).Error(), "invalid_grant");
}

TINTRIX_INSTANTIATE_FOR_STORES(DevOpenIdApi);

class DevOpenIdApiWhenOff : public DevOpenIdApi {
 protected:
  void Configure(Config& config) override {
    // The base version still has to run, or clientId_ would stay empty.
    DevOpenIdApi::Configure(config);
    config.auth.devProvider.enabled = false;
  }
};

// The authorization request is a valid one, so its 404 comes from the switched-off provider and
// not from a bad parameter.
TEST_P(DevOpenIdApiWhenOff, OffersNothing) {
  EXPECT_EQ(Http().Get("/v1/oidc/.well-known/openid-configuration").status, 404);
  EXPECT_EQ(Http().Get("/v1/oidc/authorize?" + Encode(AuthorizationRequest())).status, 404);
}

TINTRIX_INSTANTIATE_FOR_STORES(DevOpenIdApiWhenOff);

}  // namespace
}  // namespace tintrix::server::testing
