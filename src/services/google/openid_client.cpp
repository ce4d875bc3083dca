/*
 * Runs the OpenID Connect authorization code flow with PKCE, plus silent sign-in and revocation by
 * refresh token. Each operation first calls Discover for the provider's endpoints and keys. The
 * browser flow sends the player to the provider, waits on a LoopbackListener and trades the
 * returned code for tokens; both sign-ins end in RequestTokens, which has CheckIdToken judge the
 * ID token before a ProviderUser is returned. All HTTP goes through Fetch, and failures travel
 * back as FlowFailure values whose kind separates network trouble, refusal, cancellation and
 * configuration.
 */
#include "services/google/openid_client.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>

#include "services/google/id_token_check.h"
#include "services/google/loopback_listener.h"

namespace services::google {

namespace {

using Kind = FlowFailure::Kind;
using Parameters = std::vector<std::pair<std::string, std::string>>;

// Limits the whole transfer, connecting included; the connect limit below runs inside it.
constexpr long kRequestSeconds = 15;
constexpr long kConnectSeconds = 10;

FlowFailure Failure(Kind kind, std::string message) {
  return FlowFailure{kind, std::move(message)};
}

// Provider addresses must be https (verified), or plain http on this machine only.
bool IsAllowedAddress(const std::string& url) {
  static const std::regex loopback(R"(http://(127\.0\.0\.1|\[::1\]|localhost)(:[0-9]+)?(/.*)?)");
  return url.rfind("https://", 0) == 0 || std::regex_match(url, loopback);
}

std::string Escape(const std::string& text) {
  // curl allocates the result, and it has to be released with curl_free. A failed conversion gives
  // an empty text.
  std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size())), curl_free);
  return escaped ? escaped.get() : "";
}

std::string Unescape(const std::string& text) {
  // A plus sign means a space in form encoding and must be replaced before the percent decoding,
  // or an encoded plus would be lost: "a+b%2Bc" becomes "a b+c".
  std::string plus = text;
  for (char& c : plus) {
    if (c == '+') c = ' ';
  }
  int length = 0;
  std::unique_ptr<char, decltype(&curl_free)> plain(
      curl_easy_unescape(nullptr, plus.c_str(), static_cast<int>(plus.size()), &length), curl_free);
  // Built from the reported length, because decoded text may contain zero bytes.
  return plain ? std::string(plain.get(), static_cast<std::size_t>(length)) : "";
}

std::string Encode(const Parameters& parameters) {
  std::string out;
  // Serves for both the query of the browser address and the bodies of the POST requests; a name
  // "a" with the value "x y" becomes "a=x%20y".
  for (const auto& [name, value] : parameters) {
    if (!out.empty()) out += '&';
    out += Escape(name) + "=" + Escape(value);
  }
  return out;
}

std::map<std::string, std::string> QueryOf(const std::string& url) {
  std::map<std::string, std::string> out;
  const auto question = url.find('?');
  if (question == std::string::npos) return out;
  std::string rest = url.substr(question + 1);
  // A fragment is not part of the query and would otherwise stick to the last value.
  rest = rest.substr(0, rest.find('#'));
  // For "code=a&state=b", 14 characters long, the first pair ends at 6 and the second at 14; `at`
  // then becomes 15 and the loop stops. Empty pairs are skipped.
  for (std::size_t at = 0; at <= rest.size();) {
    const auto amp = std::min(rest.find('&', at), rest.size());
    const std::string pair = rest.substr(at, amp - at);
    const auto equals = pair.find('=');
    if (!pair.empty()) {
      // emplace keeps the first value when a name is repeated. A name without "=" gets an empty
      // value.
      out.emplace(Unescape(pair.substr(0, equals)),
                  equals == std::string::npos ? "" : Unescape(pair.substr(equals + 1)));
    }
    at = amp + 1;
  }
  return out;
}

std::string Base64Url(const unsigned char* bytes, std::size_t size) {
  // Room for the padded form: 32 bytes need 4 * 11 = 44 characters, of which one "=" is cut below,
  // leaving 43. EVP_EncodeBlock also writes a closing zero, which lands on the string's own
  // terminator.
  std::string out(4 * ((size + 2) / 3), '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(size));
  out.resize(static_cast<std::size_t>(written));
  while (!out.empty() && out.back() == '=')
    out.pop_back();
  // The URL alphabet replaces the two characters that have a meaning of their own in addresses.
  for (char& c : out) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return out;
}

std::optional<std::string> RandomToken(std::size_t bytes) {
  std::vector<unsigned char> random(bytes);
  // No fallback when the generator fails: the caller gives up the sign-in instead of using
  // predictable values.
  if (RAND_bytes(random.data(), static_cast<int>(bytes)) != 1) return std::nullopt;
  return Base64Url(random.data(), random.size());
}

// The PKCE challenge hashes the verifier's characters as sent, not the random bytes behind them,
// because the provider repeats the calculation on the text it receives.
std::string S256(const std::string& verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  return Base64Url(digest, sizeof digest);
}

struct HttpAnswer {
  long status = 0;  // 0: no answer
  std::string body;
  std::string error;
};

size_t Collect(char* data, size_t size, size_t count, void* out) {
  auto* body = static_cast<std::string*>(out);
  // Returning less than was offered makes curl abort the transfer, so Fetch reports an oversized
  // answer with status 0, like a lost connection.
  if (body->size() + size * count > 1024 * 1024) return 0;  // nothing a provider sends is this big
  body->append(data, size * count);
  return size * count;
}

// One request, certificate and host name verified, no redirects followed.
HttpAnswer Fetch(const std::string& url, const std::string* form = nullptr) {
  HttpAnswer answer;
  if (!IsAllowedAddress(url)) {
    answer.error = "refused to reach " + url + " (https only)";
    return answer;
  }
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    answer.error = "out of memory";
    return answer;
  }
  curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers,
                                                                         curl_slist_free_all);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
  // A redirect could lead to an address that IsAllowedAddress has not seen. A 302 therefore comes
  // back as the status, and callers expecting 200 treat it as a failure.
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for its timeouts, which is not workable in a program with
  // several threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kRequestSeconds);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer.body);
  // Setting the fields turns the request into a POST. curl does not copy the text, so `form` must
  // live until the transfer is done.
  if (form != nullptr) curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, form->c_str());
  const CURLcode result = curl_easy_perform(curl.get());
  // The status is left at 0 here, which callers read as "no answer"; the body may hold a part of
  // one.
  if (result != CURLE_OK) {
    answer.error = curl_easy_strerror(result);
    return answer;
  }
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

struct Endpoints {
  std::string authorization;
  std::string token;
  std::string revocation;
  std::string jwks;  // the document itself, fetched with the discovery
};

// Missing members and members of another type read as empty, so callers need to test only for
// emptiness.
std::string Text(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The provider's discovery document and keys.
std::variant<Endpoints, FlowFailure> Discover(const ProviderSettings& settings) {
  if (settings.issuer.empty() || settings.clientId.empty()) {
    return Failure(Kind::Configuration, "no provider or client id is configured");
  }
  // The issuer is joined as written and later compared with the document's own character by
  // character, so a trailing slash makes a difference.
  const std::string address = settings.issuer + "/.well-known/openid-configuration";
  const HttpAnswer answer = Fetch(address);
  if (answer.status != 200) {
    // Status 0 means nothing was received and counts as a network problem; a status other than 200
    // is the provider's own failure.
    return Failure(answer.status == 0 ? Kind::Network : Kind::Failed,
                   "the provider's discovery document could not be read from " + address +
                       (answer.error.empty() ? "" : ": " + answer.error));
  }
  const auto doc = nlohmann::json::parse(answer.body, nullptr, false);
  if (!doc.is_object()) return Failure(Kind::Failed, "the discovery document is not JSON");
  // A provider speaks only for its own issuer.
  if (Text(doc, "issuer") != settings.issuer) {
    return Failure(Kind::Failed, "the discovery document names another issuer");
  }
  Endpoints endpoints{Text(doc, "authorization_endpoint"), Text(doc, "token_endpoint"),
                      Text(doc, "revocation_endpoint"), ""};
  const std::string jwksUri = Text(doc, "jwks_uri");
  // The revocation endpoint is left out because it is optional: Revoke copes with an empty one,
  // and Fetch checks its address when it is used.
  for (const std::string* url : std::initializer_list<const std::string*>{
           &endpoints.authorization, &endpoints.token, &jwksUri}) {
    if (url->empty() || !IsAllowedAddress(*url)) {
      return Failure(Kind::Failed, "the discovery document lacks a usable endpoint");
    }
  }
  const HttpAnswer keys = Fetch(jwksUri);
  if (keys.status != 200) {
    return Failure(keys.status == 0 ? Kind::Network : Kind::Failed,
                   "the provider's keys could not be read");
  }
  endpoints.jwks = keys.body;
  return endpoints;
}

// Sends a token request and checks the ID token in the answer.
FlowResult RequestTokens(const ProviderSettings& settings, const Endpoints& endpoints,
                         Parameters form, const std::string& nonce) {
  // `form` is a private copy, so the client's identification can be added here for both grant
  // types.
  form.emplace_back("client_id", settings.clientId);
  if (!settings.clientSecret.empty()) form.emplace_back("client_secret", settings.clientSecret);
  const std::string body = Encode(form);
  const HttpAnswer answer = Fetch(endpoints.token, &body);
  // Parsed before the status is looked at, because a refusal usually explains itself in JSON too:
  // error "invalid_grant" with description "Expired" yields "(invalid_grant: Expired)".
  const auto json = nlohmann::json::parse(answer.body, nullptr, false);
  if (answer.status != 200 || !json.is_object()) {
    if (answer.status == 0) return Failure(Kind::Network, "the token endpoint did not answer");
    std::string reason = json.is_object() ? Text(json, "error") : "";
    const std::string description = json.is_object() ? Text(json, "error_description") : "";
    if (!description.empty()) reason += ": " + description;
    return Failure(Kind::Failed, "the provider refused the token request" +
                                     (reason.empty() ? "" : " (" + reason + ")"));
  }
  const std::string idToken = Text(json, "id_token");
  if (idToken.empty()) return Failure(Kind::Failed, "the provider sent no ID token");
  // Google signs some tokens with its issuer spelled without the scheme.
  const std::string alias =
      settings.issuer == "https://accounts.google.com" ? "accounts.google.com" : "";
  // The braces fill IdTokenExpectations by position. Four of the fields are strings, so a swapped
  // pair would still compile and make the checks compare the wrong values.
  const auto checked = CheckIdToken(idToken, endpoints.jwks,
                                    {settings.issuer, alias, settings.clientId, nonce,
                                     static_cast<std::int64_t>(std::time(nullptr))});
  if (const auto* reason = std::get_if<std::string>(&checked)) {
    return Failure(Kind::Failed, "the provider's ID token was refused: " + *reason);
  }
  const auto& claims = std::get<IdTokenClaims>(checked);
  ProviderUser user;
  user.subject = claims.subject;
  // The address is passed on only when the configured scope asked for it, even if the token
  // carries one.
  if (settings.scope.find("email") != std::string::npos) user.email = claims.email;
  user.name = claims.name;
  user.idToken = idToken;
  // Empty when the provider sent none; SignInWithRefreshToken fills the gap, the browser flow
  // leaves it empty.
  user.refreshToken = Text(json, "refresh_token");
  return user;
}

}  // namespace

void OpenIdClient::InitializeLibrary() {
  // curl's global setup should run once, before other threads use the library; the methods below
  // do not call this themselves.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Blocks the calling thread. `stopRequested` and `deadline` are consulted only while waiting for
// the browser, so a stop during discovery takes effect after its requests, at most two of 15
// seconds each.
FlowResult OpenIdClient::SignInThroughBrowser(
    const std::function<void(const std::string&)>& openBrowser,
    std::chrono::steady_clock::time_point deadline,
    const std::function<bool()>& stopRequested) const {
  std::string listenError;
  // Opened first because the redirect address contains its port, and because it must already
  // listen when the browser comes back.
  LoopbackListener listener(listenError);
  if (!listener.IsOpen()) return Failure(Kind::Failed, listenError);
  auto discovered = Discover(settings_);
  if (const auto* failure = std::get_if<FlowFailure>(&discovered)) return *failure;
  const auto& endpoints = std::get<Endpoints>(discovered);
  // Three independent values: `state` ties the redirect to this attempt, `nonce` ties the ID token
  // to it, and `verifier` shows the token endpoint that the code is redeemed by whoever started
  // the flow.
  const auto state = RandomToken(32);
  const auto nonce = RandomToken(32);
  const auto verifier = RandomToken(48);  // 64 characters of the unreserved set
  if (!state || !nonce || !verifier) return Failure(Kind::Failed, "no randomness available");
  const std::string redirectUri = listener.RedirectUri();
  // The endpoint may already carry a query of its own, which has to be extended and not started
  // again.
  const char separator = endpoints.authorization.find('?') == std::string::npos ? '?' : '&';
  openBrowser(endpoints.authorization + separator +
              Encode({{"response_type", "code"},
                      {"client_id", settings_.clientId},
                      {"redirect_uri", redirectUri},
                      {"scope", settings_.scope},
                      {"state", *state},
                      {"nonce", *nonce},
                      {"code_challenge", S256(*verifier)},
                      {"code_challenge_method", "S256"}}));
  // Nullopt covers both the deadline and a stop request, so either one is reported as a
  // cancellation.
  const auto redirect = listener.AwaitRedirect(deadline, stopRequested);
  if (!redirect) return Failure(Kind::Canceled, "the sign-in was not completed");
  auto answer = QueryOf(*redirect);
  // Compared before the error or the code is looked at, so a stray request cannot pass for the
  // player's refusal. A missing name reads as empty through operator[], and an empty state never
  // equals the generated one.
  if (answer["state"] != *state) {
    return Failure(Kind::Failed, "the provider's answer does not belong to this sign-in");
  }
  // Declining is the player's choice and counts as canceled; other errors, or an answer without a
  // code, are failures.
  if (answer["error"] == "access_denied") {
    return Failure(Kind::Canceled, "the player declined the sign-in");
  }
  if (!answer["error"].empty() || answer["code"].empty()) {
    return Failure(Kind::Failed, "the provider refused the sign-in (" + answer["error"] + ")");
  }
  // The redirect address must equal the one in the browser request, or the provider rejects the
  // code. The verifier leaves the process only now; before, just its hash was sent.
  return RequestTokens(settings_, endpoints,
                       {{"grant_type", "authorization_code"},
                        {"code", answer["code"]},
                        {"redirect_uri", redirectUri},
                        {"code_verifier", *verifier}},
                       *nonce);
}

FlowResult OpenIdClient::SignInWithRefreshToken(const std::string& refreshToken) const {
  auto discovered = Discover(settings_);
  if (const auto* failure = std::get_if<FlowFailure>(&discovered)) return *failure;
  // The empty nonce tells CheckIdToken to expect none, as no browser request preceded this one.
  FlowResult result =
      RequestTokens(settings_, std::get<Endpoints>(discovered),
                    {{"grant_type", "refresh_token"}, {"refresh_token", refreshToken}}, "");
  if (auto* user = std::get_if<ProviderUser>(&result); user && user->refreshToken.empty()) {
    user->refreshToken = refreshToken;  // providers that do not rotate keep the old one valid
  }
  return result;
}

std::string OpenIdClient::Revoke(const std::string& token) const {
  auto discovered = Discover(settings_);
  if (const auto* failure = std::get_if<FlowFailure>(&discovered)) return failure->message;
  const auto& endpoints = std::get<Endpoints>(discovered);
  // Without a revocation endpoint there is nothing to ask for, and the empty result reads the same
  // as success.
  if (endpoints.revocation.empty()) return {};
  const std::string body = Encode(
      {{"token", token}, {"token_type_hint", "refresh_token"}, {"client_id", settings_.clientId}});
  const HttpAnswer answer = Fetch(endpoints.revocation, &body);
  // Callers get an empty text for success and a message otherwise.
  return answer.status == 200 ? std::string() : "the provider did not revoke the token";
}

}  // namespace services::google
