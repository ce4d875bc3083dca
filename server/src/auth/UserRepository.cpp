/*
 * Reads and writes the accounts, their provider identities and their sessions through SQL with
 * bound parameters. Each function works on the connection it is given and starts no transaction,
 * so a caller that needs several steps to hold together must provide one.
 */
#include "auth/UserRepository.h"

namespace tintrix::server::users {
namespace {

// Stores a missing value as NULL. A unique column accepts many NULLs but only one empty string, so
// accounts without an e-mail do not collide.
Value OrNull(const std::string& text) {
  if (text.empty()) return std::monostate{};
  return text;
}

// Columns are read by position and must stay in the order of kUserColumns.
UserRecord ReadUser(const Row& row) {
  UserRecord user;
  user.uid = row.Text(0);
  user.email = row.Text(1);
  user.passwordHash = row.Text(2);
  user.displayName = row.Text(3);
  user.provider = row.Text(4);
  user.createdAt = row.Int(5);
  return user;
}

// The space at the end separates the table name from the WHERE clause the finders append.
constexpr const char* kUserColumns =
    "SELECT uid, email, password_hash, display_name, provider, created_at FROM users ";

}  // namespace

// A conflict inserts no row and raises no error, so the count of changed rows, 1 or 0, tells the
// outcome.
bool Insert(Connection& db, const UserRecord& user) {
  return db.Execute(
             "INSERT INTO users(uid, email, password_hash, display_name, provider, created_at) "
             "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING",
             {user.uid, OrNull(user.email), OrNull(user.passwordHash), OrNull(user.displayName),
              user.provider, user.createdAt}) == 1;
}

// The address is compared as given, so callers must pass it in the form in which it was stored.
std::optional<UserRecord> FindByEmail(Connection& db, const std::string& email) {
  const Rows rows = db.Query(std::string(kUserColumns) + "WHERE email = $1", {email});
  if (rows.empty()) return std::nullopt;
  return ReadUser(rows[0]);
}

std::optional<UserRecord> FindByUid(Connection& db, const std::string& uid) {
  const Rows rows = db.Query(std::string(kUserColumns) + "WHERE uid = $1", {uid});
  if (rows.empty()) return std::nullopt;
  UserRecord user = ReadUser(rows[0]);
  // An account without an address of its own shows the one from a linked identity. FindByEmail
  // does not look there, so such an address does not find the account.
  if (user.email.empty()) {
    const Rows identity =
        db.Query("SELECT email FROM identities WHERE uid = $1 AND email IS NOT NULL", {uid});
    if (!identity.empty()) user.email = identity[0].Text(0);
  }
  return user;
}

bool Delete(Connection& db, const std::string& uid) {
  return db.Execute("DELETE FROM users WHERE uid = $1", {uid}) == 1;
}

std::optional<std::string> FindIdentity(Connection& db, const std::string& provider,
                                        const std::string& subject) {
  const Rows rows = db.Query("SELECT uid FROM identities WHERE provider = $1 AND subject = $2",
                             {provider, subject});
  if (rows.empty()) return std::nullopt;
  return rows[0].Text(0);
}

void InsertIdentity(Connection& db, const std::string& provider, const std::string& subject,
                    const std::string& uid, const std::string& email) {
  db.Execute("INSERT INTO identities(provider, subject, uid, email) VALUES ($1, $2, $3, $4)",
             {provider, subject, uid, OrNull(email)});
}

void InsertSession(Connection& db, const std::string& id, const SessionRecord& session,
                   std::int64_t now) {
  db.Execute(
      "INSERT INTO sessions(id, uid, secret_hash, expires_at, created_at) "
      "VALUES ($1, $2, $3, $4, $5)",
      {id, session.uid, session.secretHash, session.expiresAt, now});
}

// Expired sessions are returned too; the caller has to compare expiresAt with the time.
std::optional<SessionRecord> FindSession(Connection& db, const std::string& id) {
  const Rows rows =
      db.Query("SELECT uid, secret_hash, expires_at FROM sessions WHERE id = $1", {id});
  if (rows.empty()) return std::nullopt;
  return SessionRecord{rows[0].Text(0), rows[0].Text(1), rows[0].Int(2)};
}

// The test of the old hash and the update are one statement, so when two requests present the same
// secret, one changes the row and the other gets false.
bool RotateSession(Connection& db, const std::string& id, const std::string& oldHash,
                   const std::string& newHash, std::int64_t expiresAt) {
  return db.Execute(
             "UPDATE sessions SET secret_hash = $1, expires_at = $2 "
             "WHERE id = $3 AND secret_hash = $4",
             {newHash, expiresAt, id, oldHash}) == 1;
}

void DeleteSession(Connection& db, const std::string& id) {
  db.Execute("DELETE FROM sessions WHERE id = $1", {id});
}

// A session whose expiry equals now is removed as well. Returns how many were deleted.
std::int64_t DeleteExpiredSessions(Connection& db, std::int64_t now) {
  return db.Execute("DELETE FROM sessions WHERE expires_at <= $1", {now});
}

}  // namespace tintrix::server::users
