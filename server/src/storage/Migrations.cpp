/*
 * Keeps the schema as numbered SQL scripts, one per dialect, and brings a database forward by
 * running those its schema_migrations table lacks. Migrate walks kMigrations in order: it looks up
 * the version, runs the dialect's script, records the row and commits, so a script and its record
 * stand or fall together. On PostgreSQL an advisory lock surrounds the whole walk. Afterwards the
 * highest recorded version is compared with LatestSchemaVersion, and a database that is ahead of
 * this list is refused.
 */
#include "storage/Migrations.h"

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "core/Logger.h"
#include "storage/StorageError.h"

namespace tintrix::server {
namespace {

// One schema step. The views point at string literals, which live as long as the program. Both
// dialects get a script even when one has nothing to change, as in version 2 for SQLite, because
// the version is recorded either way.
struct Migration {
  int version;
  std::string_view description;
  std::string_view sqlite;
  std::string_view postgres;
};

// Times are Unix milliseconds. Boards are numbered (boards.id) so that entries and their
// indexes carry a small integer rather than the 64-character key. Leaderboard entries carry
// sort_key (the score for boards
// ordered lowest first, its negation otherwise) so one index serves both orders; seq breaks
// ties (the earlier score ranks first). PostgreSQL draws seq from the sequence lb_seq, shared
// by all server processes; SQLite, with one server process per file, counts on from the
// largest seq stored. lb_log records every change of an entry's place, in
// commit order, for the in-memory rank index of every server process.
// SQLite keeps the tables with text keys WITHOUT ROWID: one B-tree per table instead of a
// table and a key index, so a write touches fewer pages.
constexpr std::string_view kSqliteV1 = R"sql(
CREATE TABLE users (
  uid TEXT PRIMARY KEY,
  email TEXT UNIQUE,
  password_hash TEXT,
  display_name TEXT,
  provider TEXT NOT NULL,
  created_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE identities (
  provider TEXT NOT NULL,
  subject TEXT NOT NULL,
  uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE,
  email TEXT,
  PRIMARY KEY (provider, subject)
) WITHOUT ROWID;
CREATE INDEX identities_uid ON identities(uid);
CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE,
  secret_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX sessions_uid ON sessions(uid);
CREATE TABLE nodes (
  uid TEXT PRIMARY KEY REFERENCES users(uid) ON DELETE CASCADE,
  body TEXT NOT NULL,
  updated_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE config_params (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL,
  updated_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE counters (
  name TEXT PRIMARY KEY,
  value INTEGER NOT NULL
);
INSERT INTO counters(name, value) VALUES ('lb_log_pruned', 0);
CREATE TABLE boards (
  id INTEGER PRIMARY KEY,
  key TEXT NOT NULL UNIQUE
);
CREATE TABLE lb_entries (
  board INTEGER NOT NULL,
  owner TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE,
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  extra TEXT NOT NULL,
  sort_key INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (board, owner)
) WITHOUT ROWID;
CREATE INDEX lb_entries_order ON lb_entries(board, sort_key, seq);
CREATE INDEX lb_entries_owner ON lb_entries(owner);
CREATE TABLE lb_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  board INTEGER NOT NULL,
  old_key INTEGER,
  old_seq INTEGER,
  new_key INTEGER,
  new_seq INTEGER
);
CREATE TRIGGER lb_entries_inserted AFTER INSERT ON lb_entries BEGIN
  INSERT INTO lb_log(board, old_key, old_seq, new_key, new_seq)
  VALUES (NEW.board, NULL, NULL, NEW.sort_key, NEW.seq);
END;
CREATE TRIGGER lb_entries_moved AFTER UPDATE OF sort_key, seq ON lb_entries
WHEN OLD.sort_key IS NOT NEW.sort_key OR OLD.seq IS NOT NEW.seq BEGIN
  INSERT INTO lb_log(board, old_key, old_seq, new_key, new_seq)
  VALUES (NEW.board, OLD.sort_key, OLD.seq, NEW.sort_key, NEW.seq);
END;
CREATE TRIGGER lb_entries_deleted AFTER DELETE ON lb_entries BEGIN
  INSERT INTO lb_log(board, old_key, old_seq, new_key, new_seq)
  VALUES (OLD.board, OLD.sort_key, OLD.seq, NULL, NULL);
END;
CREATE TABLE push_devices (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  token_hash TEXT NOT NULL UNIQUE,
  uid TEXT REFERENCES users(uid) ON DELETE SET NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX push_devices_uid ON push_devices(uid);
CREATE TABLE push_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  device_id INTEGER NOT NULL REFERENCES push_devices(id) ON DELETE CASCADE,
  sender TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  data TEXT NOT NULL,
  sent_at INTEGER NOT NULL
);
CREATE INDEX push_messages_device ON push_messages(device_id, id);
)sql";

// BIGINT stands where SQLite says INTEGER: PostgreSQL's INTEGER has 32 bits, too few for a time in
// milliseconds. One trigger function does the work of SQLite's three triggers and branches on
// TG_OP, since an insert has no OLD and a delete no NEW. Its RETURN NULL cancels nothing, because
// the result of an AFTER row trigger is ignored. IS DISTINCT FROM matches SQLite's IS NOT in
// treating two nulls as equal.
constexpr std::string_view kPostgresV1 = R"sql(
CREATE TABLE users (
  uid TEXT PRIMARY KEY,
  email TEXT UNIQUE,
  password_hash TEXT,
  display_name TEXT,
  provider TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE TABLE identities (
  provider TEXT NOT NULL,
  subject TEXT NOT NULL,
  uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE,
  email TEXT,
  PRIMARY KEY (provider, subject)
);
CREATE INDEX identities_uid ON identities(uid);
CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE,
  secret_hash TEXT NOT NULL,
  expires_at BIGINT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX sessions_uid ON sessions(uid);
CREATE TABLE nodes (
  uid TEXT PRIMARY KEY REFERENCES users(uid) ON DELETE CASCADE,
  body TEXT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE TABLE config_params (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE TABLE counters (
  name TEXT PRIMARY KEY,
  value BIGINT NOT NULL
);
INSERT INTO counters(name, value) VALUES ('lb_log_pruned', 0);
CREATE SEQUENCE lb_seq;
CREATE TABLE boards (
  id BIGSERIAL PRIMARY KEY,
  key TEXT NOT NULL UNIQUE
);
CREATE TABLE lb_entries (
  board BIGINT NOT NULL,
  owner TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE,
  name TEXT NOT NULL,
  score BIGINT NOT NULL,
  extra TEXT NOT NULL,
  sort_key BIGINT NOT NULL,
  seq BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (board, owner)
);
CREATE INDEX lb_entries_order ON lb_entries(board, sort_key, seq);
CREATE INDEX lb_entries_owner ON lb_entries(owner);
CREATE TABLE lb_log (
  id BIGSERIAL PRIMARY KEY,
  board BIGINT NOT NULL,
  old_key BIGINT,
  old_seq BIGINT,
  new_key BIGINT,
  new_seq BIGINT
);
CREATE FUNCTION lb_entries_log() RETURNS trigger LANGUAGE plpgsql AS $fn$
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO lb_log(board, old_key, old_seq, new_key, new_seq)
    VALUES (NEW.board, NULL, NULL, NEW.sort_key, NEW.seq);
  ELSIF TG_OP = 'UPDATE' THEN
    IF OLD.sort_key IS DISTINCT FROM NEW.sort_key OR OLD.seq IS DISTINCT FROM NEW.seq THEN
      INSERT INTO lb_log(board, old_key, old_seq, new_key, new_seq)
      VALUES (NEW.board, OLD.sort_key, OLD.seq, NEW.sort_key, NEW.seq);
    END IF;
  ELSE
    INSERT INTO lb_log(board, old_key, old_seq, new_key, new_seq)
    VALUES (OLD.board, OLD.sort_key, OLD.seq, NULL, NULL);
  END IF;
  RETURN NULL;
END
$fn$;
CREATE TRIGGER lb_entries_log AFTER INSERT OR UPDATE OR DELETE ON lb_entries
FOR EACH ROW EXECUTE FUNCTION lb_entries_log();
CREATE TABLE push_devices (
  id BIGSERIAL PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  uid TEXT REFERENCES users(uid) ON DELETE SET NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX push_devices_uid ON push_devices(uid);
CREATE TABLE push_messages (
  id BIGSERIAL PRIMARY KEY,
  device_id BIGINT NOT NULL REFERENCES push_devices(id) ON DELETE CASCADE,
  sender TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  data TEXT NOT NULL,
  sent_at BIGINT NOT NULL
);
CREATE INDEX push_messages_device ON push_messages(device_id, id);
)sql";

// PostgreSQL's rank indexes also mirror entry details (name, score, extra), so lb_log records
// a change of those as well, as a row whose old and new place are the same. SQLite's index
// reads details from its file and needs no such rows.
constexpr std::string_view kSqliteV2 = "SELECT 1;";
// Replacing the function is enough: the trigger made in version 1 stays attached and runs the new
// body. A player renamed at sort_key -500 and seq 7 now logs old (-500, 7) and new (-500, 7), so a
// detail change can be told from a move by comparing the pairs. An update that touches updated_at
// alone still logs nothing.
constexpr std::string_view kPostgresV2 = R"sql(
CREATE OR REPLACE FUNCTION lb_entries_log() RETURNS trigger LANGUAGE plpgsql AS $fn$
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO lb_log(board, old_key, old_seq, new_key, new_seq)
    VALUES (NEW.board, NULL, NULL, NEW.sort_key, NEW.seq);
  ELSIF TG_OP = 'UPDATE' THEN
    IF OLD.sort_key IS DISTINCT FROM NEW.sort_key OR OLD.seq IS DISTINCT FROM NEW.seq
       OR OLD.name IS DISTINCT FROM NEW.name OR OLD.extra IS DISTINCT FROM NEW.extra
       OR OLD.score IS DISTINCT FROM NEW.score THEN
      INSERT INTO lb_log(board, old_key, old_seq, new_key, new_seq)
      VALUES (NEW.board, OLD.sort_key, OLD.seq, NEW.sort_key, NEW.seq);
    END IF;
  ELSE
    INSERT INTO lb_log(board, old_key, old_seq, new_key, new_seq)
    VALUES (OLD.board, OLD.sort_key, OLD.seq, NULL, NULL);
  END IF;
  RETURN NULL;
END
$fn$;
)sql";

// A broadcast is one message row of a reserved device ('*' is no token's hash), which every
// device registered before it reads; each device remembers how far it has acknowledged.
constexpr std::string_view kSqliteV3 = R"sql(
ALTER TABLE push_devices ADD COLUMN since INTEGER NOT NULL DEFAULT 0;
ALTER TABLE push_devices ADD COLUMN acked INTEGER NOT NULL DEFAULT 0;
INSERT INTO push_devices(token_hash, uid, created_at) VALUES ('*', NULL, 0);
)sql";

// Existing devices get 0 in both columns through the defaults, which NOT NULL requires when the
// table already has rows. The reserved row takes its id from the table's sequence, so the id
// differs between databases and token_hash is what identifies it; the UNIQUE constraint keeps it
// to one row. Its uid is NULL, which the foreign key to users accepts.
constexpr std::string_view kPostgresV3 = R"sql(
ALTER TABLE push_devices ADD COLUMN since BIGINT NOT NULL DEFAULT 0;
ALTER TABLE push_devices ADD COLUMN acked BIGINT NOT NULL DEFAULT 0;
INSERT INTO push_devices(token_hash, uid, created_at) VALUES ('*', NULL, 0);
)sql";

// Versions must rise along the array: Migrate runs the steps in this order and LatestSchemaVersion
// takes the last one. New steps go at the end. Editing the script of a version that a database has
// already recorded changes nothing there, and would leave old and new databases with different
// schemas.
constexpr std::array kMigrations{
    Migration{1, "accounts, nodes, remote configuration, leaderboards, push", kSqliteV1,
              kPostgresV1},
    Migration{2, "leaderboard log rows for changed entry details", kSqliteV2, kPostgresV2},
    Migration{3, "push broadcasts stored once", kSqliteV3, kPostgresV3},
};

// Serialises migrations of several server processes starting at once.
constexpr std::string_view kPgMigrationLock = "SELECT pg_advisory_lock(7249001)";
// The number must equal the one in the lock statement, and the call must come from the same
// connection, because the lock belongs to the database session.
constexpr std::string_view kPgMigrationUnlock = "SELECT pg_advisory_unlock(7249001)";

}  // namespace

int LatestSchemaVersion() {
  return kMigrations.back().version;
}

// For a database at version 1, step 1 finds its row and commits without changes, then steps 2 and
// 3 run and are recorded. If step 3 throws, its transaction is undone, version 2 stays, and the
// next start resumes at step 3.
void Migrate(Connection& connection, const Logger& logger) {
  const bool postgres = connection.GetDialect() == Dialect::Postgres;
  // Taken before the table is created, since two sessions running CREATE TABLE IF NOT EXISTS
  // together can still collide. It is a session lock, so the commits and rollbacks below do not
  // release it.
  if (postgres) connection.ExecuteScript(kPgMigrationLock);
  try {
    connection.ExecuteScript(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
        "description TEXT NOT NULL, applied_at BIGINT NOT NULL)");
    for (const Migration& migration : kMigrations) {
      connection.BeginWrite();
      try {
        const Rows applied =
            connection.Query("SELECT version FROM schema_migrations WHERE version = $1",
                             {static_cast<std::int64_t>(migration.version)});
        if (applied.empty()) {
          connection.ExecuteScript(postgres ? migration.postgres : migration.sqlite);
          // Shares the script's transaction: a crash between the two leaves neither, where a
          // script without its record would run again and fail on tables that already exist.
          connection.Execute(
              "INSERT INTO schema_migrations(version, description, applied_at) "
              "VALUES ($1, $2, $3)",
              {static_cast<std::int64_t>(migration.version), std::string(migration.description),
               static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count())});
          logger.Info("database schema migrated to version " + std::to_string(migration.version));
        }
        // Also reached when the step was already applied; the transaction must end before the next
        // BeginWrite.
        connection.Commit();
      } catch (...) {
        // Drops whatever part of the script had run; rethrowing stops the loop, as later steps
        // build on this one.
        connection.Rollback();
        throw;
      }
    }
    const Rows newest = connection.Query("SELECT MAX(version) FROM schema_migrations");
    // With versions 1 to 4 recorded, the loop finds nothing to run and 4 > 3 throws here; with 3
    // as the highest, Migrate returns normally.
    if (!newest.empty() && newest[0].Int(0) > LatestSchemaVersion()) {
      throw StorageError("the database schema (version " + std::to_string(newest[0].Int(0)) +
                         ") is newer than this server understands; upgrade the server");
    }
  } catch (...) {
    // Ending a transaction does not free a session lock, so without this other server processes
    // would wait until this connection closes.
    if (postgres) connection.ExecuteScript(kPgMigrationUnlock);
    throw;
  }
  if (postgres) connection.ExecuteScript(kPgMigrationUnlock);
}

}  // namespace tintrix::server
