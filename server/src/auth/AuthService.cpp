/*
 * Signs users in and keeps their sessions. Each sign-in is throttled first, then its input is
 * checked, and only then does a write job create the session, so slow or failing work stays out of
 * the write. StartSession fills in the descriptive part of the answer and AddSession stores the
 * session and adds both tokens. Refresh replaces the secret of an existing session instead of
 * adding one. Access tokens are checked without reading the store, while refresh tokens are
 * compared with the stored hash.
 */
#include "auth/AuthService.h"

#include <algorithm>
#include <cctype>
#include <variant>

#include "auth/DevOpenIdProvider.h"
#include "auth/EmailRules.h"
#include "auth/UserRepository.h"
#include "core/ApiError.h"
#include "core/Clock.h"
#include "core/Logger.h"
#include "crypto/Base64Url.h"
#include "crypto/DevIdTokenIssuer.h"
#include "crypto/IdTokenVerifier.h"
#include "crypto/PasswordHasher.h"
#include "crypto/Random.h"
#include "http/JsonBody.h"
#include "http/Request.h"
#include "storage/Store.h"

namespace tintrix::server {
namespace {

// A field counts as missing when it is absent, null or empty.
std::optional<std::string> Field(const nlohmann::ordered_json& body, const char* name,
                                 const char* invalidCode) {
  const auto found = body.find(name);
  if (found == body.end() || found->is_null()) return std::nullopt;
  // A wrong type is told apart from a missing value: for the e-mail, 5 gives INVALID_EMAIL while
  // "" gives MISSING_EMAIL.
  if (!found->is_string()) {
    throw ApiError::BadRequest(invalidCode, std::string("\"") + name + "\" must be a string.");
  }
  std::string value = found->get<std::string>();
  if (value.empty()) return std::nullopt;
  return value;
}

struct Credentials {
  std::string email;
  std::string password;
};

// Finishes with the e-mail before looking at the password, which fixes the order of errors
// promised in the header. The e-mail is returned normalized, so registration and sign-in look up
// the same form; the password is left exactly as sent.
Credentials ReadCredentials(const nlohmann::ordered_json& body) {
  RequireObject(body);
  const auto email = Field(body, "email", "INVALID_EMAIL");
  if (!email) throw ApiError::BadRequest("MISSING_EMAIL", "An e-mail address is required.");
  if (!IsValidEmail(*email)) {
    throw ApiError::BadRequest("INVALID_EMAIL", "The e-mail address is badly formatted.");
  }
  const auto password = Field(body, "password", "INVALID_ARGUMENT");
  if (!password) throw ApiError::BadRequest("MISSING_PASSWORD", "A password is required.");
  return {NormalizeEmail(*email), *password};
}

std::string LowerCase(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 127 become where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The e-mail to count attempts against, whatever shape the body has.
std::string EmailOf(const nlohmann::ordered_json& body) {
  // Runs before validation and must not throw, so that a malformed request still counts as an
  // attempt. An empty result leaves only the address limit in force.
  if (!body.is_object()) return {};
  const auto found = body.find("email");
  return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

constexpr const char* kInvalidRefresh = "INVALID_REFRESH_TOKEN";

struct RefreshToken {
  std::string sessionId;
  std::string secret;
};

// Takes a token of the form sessionId.secret apart at the first dot. "ab.cd" gives "ab" and "cd";
// "ab", ".cd" and "ab." are refused, as is anything over 256 bytes, before the store is asked.
std::optional<RefreshToken> SplitRefreshToken(const std::string& token) {
  const auto dot = token.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= token.size() || token.size() > 256) {
    return std::nullopt;
  }
  return RefreshToken{token.substr(0, dot), token.substr(dot + 1)};
}

}  // namespace

// An empty e-mail or display name is written as null, so clients find the same keys in every
// answer.
nlohmann::ordered_json SignIn::ToJson() const {
  nlohmann::ordered_json out;
  out["uid"] = uid;
  out["idToken"] = idToken;
  out["refreshToken"] = refreshToken;
  out["expiresIn"] = expiresIn;
  out["provider"] = provider;
  out["email"] = email.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(email);
  out["displayName"] =
      displayName.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(displayName);
  out["isNew"] = isNew;
  return out;
}

// Copies the configuration but keeps references to the other services, and a plain pointer to the
// issuer, so all of those must outlive this object. A null issuer turns the development provider
// off.
AuthService::AuthService(Store& store, const AuthConfig& config, const AccessTokens& tokens,
                         PasswordHasher& hasher, const IdTokenVerifier& google,
                         const DevIdTokenIssuer* devIssuer, const Logger& logger)
    : store_(store),
      config_(config),
      tokens_(tokens),
      hasher_(hasher),
      google_(google),
      devIssuer_(devIssuer),
      logger_(logger),
      perAddress_(config.rateLimit.perAddressPerMinute),
      perEmail_(config.rateLimit.perEmailPerMinute) {
  if (devIssuer_ != nullptr) {
    devProvider_ = std::make_unique<DevOpenIdProvider>(*devIssuer_, config.google.audience);
  }
}

// Defined here because the header only forward-declares DevOpenIdProvider, and unique_ptr needs
// the complete type to delete it.
AuthService::~AuthService() = default;

// The address is checked first, and a refusal there skips the e-mail limiter, so such attempts do
// not count against the e-mail. Normalizing makes different spellings of one address share a
// count. The limiter that refuses sets retryAfter.
void AuthService::Throttle(const std::string& address, const std::string& email) {
  int retryAfter = 0;
  if (!perAddress_.Allow(address, retryAfter) ||
      (!email.empty() && !perEmail_.Allow(NormalizeEmail(email), retryAfter))) {
    throw ApiError::TooManyRequests(
        "TOO_MANY_ATTEMPTS_TRY_LATER",
        "Too many sign-in attempts; try again in " + std::to_string(retryAfter) + " seconds.",
        retryAfter);
  }
}

// Leaves idToken and refreshToken empty: the caller must go on to AddSession, or set them itself
// as Refresh does.
SignIn AuthService::StartSession(const std::string& uid, const std::string& provider,
                                 const std::string& email, const std::string& displayName,
                                 bool isNew) {
  // Called inside a write job: the session row and the user it belongs to commit together.
  SignIn signIn;
  signIn.uid = uid;
  signIn.provider = provider;
  signIn.email = email;
  signIn.displayName = displayName;
  signIn.isNew = isNew;
  signIn.expiresIn = tokens_.LifetimeSeconds();
  return signIn;
}

namespace {

// Adds a session for `uid` and fills in the tokens. False when the account no longer exists.
bool AddSession(Connection& db, SignIn& signIn, const AccessTokens& tokens,
                std::int64_t refreshSeconds) {
  const std::int64_t now = NowSeconds();
  const std::string sessionId = RandomToken(16);
  const std::string secret = RandomToken(32);
  // Selecting from users makes the existence check and the insert one statement: if the account
  // was deleted meanwhile, no row matches, the count is 0 and no session is left without a user.
  const std::int64_t changed = db.Execute(
      "INSERT INTO sessions(id, uid, secret_hash, expires_at, created_at) "
      "SELECT $1, uid, $2, $3, $4 FROM users WHERE uid = $5",
      {sessionId, Sha256Hex(secret), now + refreshSeconds, now, signIn.uid});
  if (changed != 1) return false;
  signIn.idToken = tokens.Issue(signIn.uid, sessionId, now);
  // The plain secret leaves only in this answer; the table holds its hash, so a lost refresh token
  // cannot be read back. The access token carries the same session id.
  signIn.refreshToken = sessionId + "." + secret;
  return true;
}

[[noreturn]] void UserGone() {
  throw ApiError::Unauthorized("USER_NOT_FOUND", "The account no longer exists.");
}

}  // namespace

SignIn AuthService::SignInAnonymously(const std::string& address) {
  Throttle(address, "");
  return store_.Write([&](Connection& db) {
    UserRecord user;
    user.uid = RandomUid();
    user.provider = "anonymous";
    user.createdAt = NowSeconds();
    // The row holds only values generated here, so a refused insert is not the caller's mistake;
    // the 503 invites another try.
    if (!users::Insert(db, user)) throw ApiError(503, "UNAVAILABLE", "Try again.");
    SignIn signIn = StartSession(user.uid, user.provider, "", "", true);
    if (!AddSession(db, signIn, tokens_, config_.refreshTokenSeconds)) UserGone();
    return signIn;
  });
}

SignIn AuthService::Register(const nlohmann::ordered_json& body, const std::string& address) {
  Throttle(address, EmailOf(body));
  const Credentials credentials = ReadCredentials(body);
  // Counts code points, not bytes: five Cyrillic letters take 10 bytes in UTF-8 but are still too
  // short.
  if (CodePointCount(credentials.password) < 6) {
    throw ApiError::BadRequest("WEAK_PASSWORD", "The password must have at least 6 characters.");
  }
  auto emailTaken = [&] {
    return ApiError(409, "EMAIL_EXISTS",
                    "The e-mail address is already in use by another account.");
  };
  // An early answer that spares the cost of hashing for a taken address. It is not the deciding
  // check, since another registration can take the address before the write below.
  if (store_.Read([&](Connection& db) { return users::FindByEmail(db, credentials.email); })) {
    throw emailTaken();
  }
  // Hashed before the write job starts, so that the deliberately slow work does not hold up other
  // writes.
  const std::string hash = hasher_.Hash(credentials.password);
  return store_.Write([&](Connection& db) {
    UserRecord user;
    user.uid = RandomUid();
    user.email = credentials.email;
    user.passwordHash = hash;
    user.provider = "password";
    user.createdAt = NowSeconds();
    // This insert decides: of two registrations that both passed the read above, the later one
    // fails here and gets the same EMAIL_EXISTS.
    if (!users::Insert(db, user)) throw emailTaken();
    SignIn signIn = StartSession(user.uid, user.provider, user.email, "", true);
    if (!AddSession(db, signIn, tokens_, config_.refreshTokenSeconds)) UserGone();
    return signIn;
  });
}

SignIn AuthService::SignInWithPassword(const nlohmann::ordered_json& body,
                                       const std::string& address) {
  Throttle(address, EmailOf(body));
  const Credentials credentials = ReadCredentials(body);
  const auto user =
      store_.Read([&](Connection& db) { return users::FindByEmail(db, credentials.email); });
  if (!user) {
    throw ApiError::NotFound("EMAIL_NOT_FOUND", "There is no account with that e-mail address.");
  }
  // Verified between the read and the write, for the same reason as hashing in Register. The
  // account may be deleted in that gap, which AddSession notices.
  if (!hasher_.Verify(user->passwordHash, credentials.password)) {
    throw ApiError::Unauthorized("INVALID_PASSWORD", "The password is wrong.");
  }
  return store_.Write([&](Connection& db) {
    SignIn signIn = StartSession(user->uid, user->provider, user->email, user->displayName, false);
    if (!AddSession(db, signIn, tokens_, config_.refreshTokenSeconds)) UserGone();
    return signIn;
  });
}

SignIn AuthService::SignInWithProvider(const nlohmann::ordered_json& body,
                                       const std::string& address) {
  // No e-mail is known until the token has been verified, so only the address is limited.
  Throttle(address, "");
  RequireObject(body);
  // Lower-casing accepts "Google", and it also fixes the spelling under which the identity is
  // stored and found later.
  const std::string provider = LowerCase(OptionalString(body, "provider"));
  if (provider == "facebook") {
    // No Facebook app is configured on this server, so no Facebook token can be checked.
    throw ApiError::BadRequest("PROVIDER_NOT_CONFIGURED",
                               "Facebook sign-in is not configured on this server.");
  }
  if (provider != "google") {
    throw ApiError::BadRequest("UNSUPPORTED_PROVIDER", "Supported providers: \"google\".");
  }
  const std::string idToken = OptionalString(body, "idToken");
  if (idToken.empty()) throw ApiError::BadRequest("MISSING_ID_TOKEN", "An ID token is required.");
  const auto verified = google_.Verify(idToken, NowSeconds());
  // The verifier returns a variant: a string is the reason for refusal, otherwise it holds the
  // identity. Testing for the string first makes the std::get below valid.
  if (const auto* reason = std::get_if<std::string>(&verified)) {
    throw ApiError::Unauthorized("INVALID_ID_TOKEN", "The ID token was refused: " + *reason + ".");
  }
  const auto& identity = std::get<ProviderIdentity>(verified);
  const std::string nonce = OptionalString(body, "nonce");
  if (!nonce.empty() && !SecureEquals(nonce, identity.nonce)) {
    throw ApiError::Unauthorized("INVALID_ID_TOKEN",
                                 "The ID token was refused: the nonce does not match.");
  }
  return store_.Write([&](Connection& db) {
    bool isNew = false;
    // Accounts are matched by provider and subject alone. The e-mail in the token plays no part,
    // so a changed address still leads to the same account.
    auto uid = users::FindIdentity(db, provider, identity.subject);
    if (!uid) {
      UserRecord user;
      // user.email stays unset; the token's address goes into the identity row instead, as null
      // when the token has none.
      user.uid = RandomUid();
      user.displayName = identity.name;
      user.provider = provider;
      user.createdAt = NowSeconds();
      if (!users::Insert(db, user)) throw ApiError(503, "UNAVAILABLE", "Try again.");
      // The user row goes in first because the identity refers to its uid. If the provider and
      // subject are already linked, the conflict clause makes the count 0 instead of raising an
      // error.
      const std::int64_t linked = db.Execute(
          "INSERT INTO identities(provider, subject, uid, email) VALUES ($1, $2, $3, $4) "
          "ON CONFLICT DO NOTHING",
          {provider, identity.subject, user.uid,
           identity.email.empty() ? Value(std::monostate{}) : Value(identity.email)});
      if (linked == 1) {
        uid = user.uid;
        isNew = true;
      } else {
        // Another server process linked this identity first.
        users::Delete(db, user.uid);
        uid = users::FindIdentity(db, provider, identity.subject);
      }
    }
    // Stored values take precedence over the token's, so a returning user sees the account's own
    // display name.
    const auto user = users::FindByUid(db, *uid);
    SignIn signIn = StartSession(*uid, provider, user ? user->email : identity.email,
                                 user ? user->displayName : identity.name, isNew);
    if (!AddSession(db, signIn, tokens_, config_.refreshTokenSeconds)) UserGone();
    return signIn;
  });
}

SignIn AuthService::Refresh(const nlohmann::ordered_json& body) {
  RequireObject(body);
  const std::string token = OptionalString(body, "refreshToken");
  if (token.empty()) {
    throw ApiError::BadRequest("MISSING_REFRESH_TOKEN", "A refresh token is required.");
  }
  const auto parts = SplitRefreshToken(token);
  // Every refusal from here on gives the same answer, whether the token is malformed, unknown,
  // expired or already used.
  auto refused = [] {
    return ApiError::Unauthorized(kInvalidRefresh, "The refresh token is invalid or expired.");
  };
  if (!parts) throw refused();
  return store_.Write([&](Connection& db) {
    const auto session = users::FindSession(db, parts->sessionId);
    const std::int64_t now = NowSeconds();
    // The expiry second itself is too late: a session with expiresAt 1000 is refused when now is
    // 1000.
    if (!session || !SecureEquals(session->secretHash, Sha256Hex(parts->secret)) ||
        session->expiresAt <= now) {
      throw refused();
    }
    const auto user = users::FindByUid(db, session->uid);
    if (!user) throw refused();
    const std::string secret = RandomToken(32);
    // The session keeps its id while its secret and expiry change. With now at 1000 and
    // refreshTokenSeconds at 600, it is good until 1600, so regular use keeps it alive. The old
    // hash goes along with the new one, and a false result refuses the token.
    if (!users::RotateSession(db, parts->sessionId, session->secretHash, Sha256Hex(secret),
                              now + config_.refreshTokenSeconds)) {
      throw refused();
    }
    SignIn signIn = StartSession(user->uid, user->provider, user->email, user->displayName, false);
    // AddSession is not used here because it would insert a second session; the new tokens carry
    // the existing id.
    signIn.idToken = tokens_.Issue(user->uid, parts->sessionId, now);
    signIn.refreshToken = parts->sessionId + "." + secret;
    return signIn;
  });
}

// A token that is missing, malformed, unknown or has the wrong secret is passed over silently, so
// signing out twice succeeds. Expiry is not checked, because removing an expired session does no
// harm.
void AuthService::SignOut(const nlohmann::ordered_json& body) {
  RequireObject(body);
  const auto parts = SplitRefreshToken(OptionalString(body, "refreshToken"));
  if (!parts) return;
  store_.Write([&](Connection& db) {
    const auto session = users::FindSession(db, parts->sessionId);
    if (session && SecureEquals(session->secretHash, Sha256Hex(parts->secret))) {
      users::DeleteSession(db, parts->sessionId);
    }
  });
}

// Looks at the token alone and reads no store, so the account may be gone by now. Callers that
// need it must handle that, as Account does with USER_NOT_FOUND.
AccessClaims AuthService::Authenticate(const Request& request) const {
  const std::string token = request.BearerToken();
  if (token.empty()) {
    throw ApiError::Unauthorized("MISSING_TOKEN",
                                 "Sign in first: send \"Authorization: Bearer <idToken>\".");
  }
  const VerifiedAccess verified = tokens_.Verify(token, NowSeconds());
  // Tested before the general failure so that clients can tell when a refresh will help from when
  // they must sign in again.
  if (verified.failure == TokenFailure::Expired) {
    throw ApiError::Unauthorized("TOKEN_EXPIRED", "The access token has expired; refresh it.");
  }
  if (!verified.claims)
    throw ApiError::Unauthorized("INVALID_TOKEN", "The access token is invalid.");
  return *verified.claims;
}

std::optional<AccessClaims> AuthService::AuthenticateIfPresent(const Request& request) const {
  // Only an absent or empty header means an anonymous caller. A header with a bad or expired token
  // still throws, so a client learns of it instead of being treated as signed out.
  if (request.Header("Authorization").empty()) return std::nullopt;
  return Authenticate(request);
}

nlohmann::ordered_json AuthService::Account(const std::string& uid) {
  const auto user = store_.Read([&](Connection& db) { return users::FindByUid(db, uid); });
  if (!user) throw ApiError::NotFound("USER_NOT_FOUND", "The account no longer exists.");
  nlohmann::ordered_json out;
  out["uid"] = user->uid;
  out["provider"] = user->provider;
  out["email"] =
      user->email.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(user->email);
  out["displayName"] = user->displayName.empty() ? nlohmann::ordered_json(nullptr)
                                                 : nlohmann::ordered_json(user->displayName);
  out["createdAt"] = user->createdAt;
  return out;
}

void AuthService::DeleteAccount(const std::string& uid) {
  store_.Write(
      [&](Connection& db) {
        if (!users::Delete(db, uid)) {
          throw ApiError::NotFound("USER_NOT_FOUND", "The account no longer exists.");
        }
      },
      true);
  // Reached only when the write succeeded, since an unknown uid throws inside the job. The message
  // leaves the uid out.
  logger_.Info("account deleted");
}

nlohmann::ordered_json AuthService::IssueDevIdToken(const nlohmann::ordered_json& body) const {
  // Gives the answer of an unknown path, and guards the pointer used below for callers that do not
  // come through the routes.
  if (devIssuer_ == nullptr) throw ApiError::NotFound("NOT_FOUND", "No such endpoint.");
  RequireObject(body);
  const std::string subject = OptionalString(body, "subject");
  if (subject.empty() || subject.size() > 255 || !IsPrintableUtf8(subject)) {
    throw ApiError::BadRequest("INVALID_ARGUMENT", "\"subject\" must be 1 to 255 characters.");
  }
  const std::string email = OptionalString(body, "email");
  if (!email.empty() && !IsValidEmail(email)) {
    throw ApiError::BadRequest("INVALID_EMAIL", "The e-mail address is badly formatted.");
  }
  const std::string name = OptionalString(body, "name");
  if (name.size() > 255 || !IsPrintableUtf8(name)) {
    throw ApiError::BadRequest("INVALID_ARGUMENT", "\"name\" must be at most 255 characters.");
  }
  nlohmann::ordered_json out;
  out["idToken"] = devIssuer_->Issue(subject, email, name, config_.google.audience, NowSeconds());
  return out;
}

// Housekeeping only: Refresh already refuses expired sessions, so correctness does not depend on
// when or how often this runs. It logs only when something was removed.
void AuthService::DeleteExpiredSessions() {
  const std::int64_t removed =
      store_.Write([](Connection& db) { return users::DeleteExpiredSessions(db, NowSeconds()); });
  if (removed > 0) logger_.Info("removed " + std::to_string(removed) + " expired sessions");
}

}  // namespace tintrix::server
