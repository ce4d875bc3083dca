#include "services/google/openid_client.h"

#include <iddawc.h>

#include <memory>
#include <mutex>

#include "services/google/loopback_listener.h"

namespace services::google {

namespace {

// An iddawc session, cleaned when it goes out of scope.
class Session {
 public:
  Session() { ok_ = i_init_session(&session_) == I_OK; }
  ~Session() { i_clean_session(&session_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool ok() const { return ok_; }
  _i_session* get() { return &session_; }
  std::string Text(i_option option) {
    const char* value = i_get_str_parameter(&session_, option);
    return value != nullptr ? value : "";
  }
  // The provider's error answer, when it gave one.
  std::string ProviderError(const std::string& fallback) {
    std::string error = Text(I_OPT_ERROR);
    const std::string description = Text(I_OPT_ERROR_DESCRIPTION);
    if (!description.empty()) error += (error.empty() ? "" : ": ") + description;
    return error.empty() ? fallback : fallback + " (" + error + ")";
  }

 private:
  _i_session session_{};
  bool ok_ = false;
};

FlowFailure Failure(FlowFailure::Kind kind, std::string message) {
  return FlowFailure{kind, std::move(message)};
}

std::string Claim(json_t* payload, const char* name) {
  const char* value = json_string_value(json_object_get(payload, name));
  return value != nullptr ? value : "";
}

// Reads the provider's discovery document (with its keys) into the session.
std::optional<FlowFailure> Discover(Session& session, const ProviderSettings& settings,
                                    unsigned responseType) {
  if (!session.ok()) return Failure(FlowFailure::Kind::Failed, "out of memory");
  if (settings.issuer.empty() || settings.clientId.empty()) {
    return Failure(FlowFailure::Kind::Configuration, "no provider or client id is configured");
  }
  const std::string discovery = settings.issuer + "/.well-known/openid-configuration";
  const unsigned tokenMethod =
      settings.clientSecret.empty() ? I_TOKEN_AUTH_METHOD_NONE : I_TOKEN_AUTH_METHOD_SECRET_POST;
  if (i_set_parameter_list(session.get(), I_OPT_RESPONSE_TYPE, responseType,
                           I_OPT_OPENID_CONFIG_ENDPOINT, discovery.c_str(), I_OPT_CLIENT_ID,
                           settings.clientId.c_str(), I_OPT_TOKEN_METHOD, tokenMethod,
                           I_OPT_REMOTE_CERT_FLAG,
                           I_REMOTE_HOST_VERIFY_PEER | I_REMOTE_HOST_VERIFY_HOSTNAME |
                               I_REMOTE_PROXY_VERIFY_PEER | I_REMOTE_PROXY_VERIFY_HOSTNAME,
                           I_OPT_NONE) != I_OK ||
      (!settings.clientSecret.empty() &&
       i_set_str_parameter(session.get(), I_OPT_CLIENT_SECRET, settings.clientSecret.c_str()) !=
           I_OK)) {
    return Failure(FlowFailure::Kind::Failed, "the sign-in request could not be prepared");
  }
  if (i_get_openid_config(session.get()) != I_OK) {
    return Failure(FlowFailure::Kind::Network,
                   "the provider's discovery document could not be read from " + discovery);
  }
  return std::nullopt;
}

// The token endpoint's answer, with its ID token verified.
FlowResult RunTokenRequest(Session& session, const ProviderSettings& settings) {
  const int result = i_run_token_request(session.get());
  if (result != I_OK) {
    return Failure(result == I_ERROR_UNAUTHORIZED || result == I_ERROR_PARAM
                       ? FlowFailure::Kind::Failed
                       : FlowFailure::Kind::Network,
                   session.ProviderError("the provider refused the token request"));
  }
  if (session.Text(I_OPT_ID_TOKEN).empty()) {
    return Failure(FlowFailure::Kind::Failed, "the provider sent no ID token");
  }
  // Signature (the provider's published keys), issuer, audience, expiry and the nonce sent.
  if (i_verify_id_token(session.get()) != I_OK || session.get()->id_token_payload == nullptr) {
    return Failure(FlowFailure::Kind::Failed, "the provider's ID token did not verify");
  }
  json_t* claims = session.get()->id_token_payload;
  ProviderUser user;
  user.subject = Claim(claims, "sub");
  if (user.subject.empty()) return Failure(FlowFailure::Kind::Failed, "the ID token names no one");
  if (json_is_true(json_object_get(claims, "email_verified")) &&
      settings.scope.find("email") != std::string::npos) {
    user.email = Claim(claims, "email");
  }
  user.name = Claim(claims, "name");
  user.idToken = session.Text(I_OPT_ID_TOKEN);
  user.refreshToken = session.Text(I_OPT_REFRESH_TOKEN);
  return user;
}

}  // namespace

void OpenIdClient::InitializeLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { i_global_init(); });
}

FlowResult OpenIdClient::SignInThroughBrowser(
    const std::function<void(const std::string&)>& openBrowser,
    std::chrono::steady_clock::time_point deadline,
    const std::function<bool()>& stopRequested) const {
  std::string listenError;
  LoopbackListener listener(listenError);
  if (!listener.IsOpen()) return Failure(FlowFailure::Kind::Failed, listenError);
  Session session;
  if (auto failure = Discover(session, settings_, I_RESPONSE_TYPE_CODE)) return *failure;
  const std::string redirectUri = listener.RedirectUri();
  if (i_set_parameter_list(session.get(), I_OPT_REDIRECT_URI, redirectUri.c_str(), I_OPT_SCOPE,
                           settings_.scope.c_str(), I_OPT_STATE_GENERATE, 32u, I_OPT_NONCE_GENERATE,
                           32u, I_OPT_PKCE_CODE_VERIFIER_GENERATE, 64u, I_OPT_PKCE_METHOD,
                           I_PKCE_METHOD_S256, I_OPT_NONE) != I_OK ||
      i_build_auth_url_get(session.get()) != I_OK) {
    return Failure(FlowFailure::Kind::Failed, "the sign-in address could not be built");
  }
  openBrowser(session.Text(I_OPT_REDIRECT_TO));
  const auto redirect = listener.AwaitRedirect(deadline, stopRequested);
  if (!redirect) return Failure(FlowFailure::Kind::Canceled, "the sign-in was not completed");
  // Checks the state against ours and takes the code (or the provider's error).
  const std::string expectedState = session.Text(I_OPT_STATE);
  const bool parsed =
      i_set_str_parameter(session.get(), I_OPT_REDIRECT_TO, redirect->c_str()) == I_OK &&
      i_parse_redirect_to(session.get()) == I_OK;
  if (session.Text(I_OPT_ERROR) == "access_denied") {
    return Failure(FlowFailure::Kind::Canceled, "the player declined the sign-in");
  }
  if (!parsed || !session.Text(I_OPT_ERROR).empty()) {
    return Failure(FlowFailure::Kind::Failed,
                   session.ProviderError("the provider's answer was refused"));
  }
  if (session.Text(I_OPT_STATE) != expectedState || session.Text(I_OPT_CODE).empty()) {
    return Failure(FlowFailure::Kind::Failed, "the provider's answer does not match the request");
  }
  if (i_set_response_type(session.get(), I_RESPONSE_TYPE_CODE) != I_OK) {
    return Failure(FlowFailure::Kind::Failed, "the token request could not be prepared");
  }
  return RunTokenRequest(session, settings_);
}

FlowResult OpenIdClient::SignInWithRefreshToken(const std::string& refreshToken) const {
  Session session;
  if (auto failure = Discover(session, settings_, I_RESPONSE_TYPE_REFRESH_TOKEN)) return *failure;
  if (i_set_str_parameter(session.get(), I_OPT_REFRESH_TOKEN, refreshToken.c_str()) != I_OK) {
    return Failure(FlowFailure::Kind::Failed, "the token request could not be prepared");
  }
  FlowResult result = RunTokenRequest(session, settings_);
  if (auto* user = std::get_if<ProviderUser>(&result); user && user->refreshToken.empty()) {
    user->refreshToken = refreshToken;  // providers that do not rotate keep the old one valid
  }
  return result;
}

std::string OpenIdClient::Revoke(const std::string& token) const {
  Session session;
  if (auto failure = Discover(session, settings_, I_RESPONSE_TYPE_NONE)) return failure->message;
  if (session.Text(I_OPT_REVOCATION_ENDPOINT).empty()) return {};
  if (i_set_str_parameter(session.get(), I_OPT_TOKEN_TARGET, token.c_str()) != I_OK ||
      i_set_str_parameter(session.get(), I_OPT_TOKEN_TARGET_TYPE_HINT, "refresh_token") != I_OK ||
      i_revoke_token(session.get(), I_INTROSPECT_REVOKE_AUTH_NONE) != I_OK) {
    return session.ProviderError("the provider did not revoke the token");
  }
  return {};
}

}  // namespace services::google
