#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "storage/Connection.h"

namespace tintrix::server {

struct UserRecord {
  std::string uid;
  std::string email;  // password accounts: the sign-in address; provider accounts: the provider's
  std::string passwordHash;
  std::string displayName;
  std::string provider;  // "anonymous", "password" or "google"
  std::int64_t createdAt = 0;
};

struct SessionRecord {
  std::string uid;
  std::string secretHash;
  std::int64_t expiresAt = 0;
};

// The SQL of accounts, identities and sessions.
namespace users {

// False when the e-mail (or, improbably, the uid) is taken.
bool Insert(Connection& db, const UserRecord& user);
std::optional<UserRecord> FindByEmail(Connection& db, const std::string& email);
std::optional<UserRecord> FindByUid(Connection& db, const std::string& uid);
bool Delete(Connection& db, const std::string& uid);

std::optional<std::string> FindIdentity(Connection& db, const std::string& provider,
                                        const std::string& subject);
void InsertIdentity(Connection& db, const std::string& provider, const std::string& subject,
                    const std::string& uid, const std::string& email);

void InsertSession(Connection& db, const std::string& id, const SessionRecord& session,
                   std::int64_t now);
std::optional<SessionRecord> FindSession(Connection& db, const std::string& id);
// Replaces the secret only if it is still `oldHash`, so a refresh token works once.
bool RotateSession(Connection& db, const std::string& id, const std::string& oldHash,
                   const std::string& newHash, std::int64_t expiresAt);
void DeleteSession(Connection& db, const std::string& id);
std::int64_t DeleteExpiredSessions(Connection& db, std::int64_t now);

}  // namespace users
}  // namespace tintrix::server
