/*
 * Tests the storage layer directly, without HTTP: jobs passed to Write and Read run against a
 * fresh database for each test. Many threads write at once to check that a write is visible once
 * Write returns, and that a failing job neither leaves rows behind nor harms its neighbours. Other
 * tests cover bound values, migrations on reopening, exclusive use of an SQLite file, writes after
 * Stop and file permissions. Most of the checks count rows in config_params by name prefix, so
 * each kind of job writes names with its own prefix.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "core/ApiError.h"
#include "core/Logger.h"
#include "storage/Migrations.h"
#include "storage/StorageError.h"
#include "storage/Store.h"
#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

class StoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    TINTRIX_REQUIRE_STORE(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
    store_ = Open();
  }
  // Uses the URL of the fixture's database on each call, so a second call reaches the same data as
  // store_ does. The reopening and second-store tests depend on that.
  std::unique_ptr<Store> Open() {
    return Store::Open(*DatabaseUrl::Parse(database_->Url()), {4, 64}, logger_);
  }
  // The prefix becomes part of a LIKE pattern, so it must hold no % or _, which would act as
  // wildcards.
  std::int64_t CountParams(const std::string& prefix) {
    return store_->Read([&](Connection& db) {
      return db.Query("SELECT COUNT(*) FROM config_params WHERE name LIKE $1", {prefix + "%"})[0]
          .Int(0);
    });
  }
  // Takes the caller's connection instead of calling Write itself, so the row belongs to the job
  // that is running and disappears if that job fails.
  void Insert(Connection& db, const std::string& name) {
    db.Execute("INSERT INTO config_params(name, value, updated_at) VALUES ($1, 'v', 0)", {name});
  }

  // Members are destroyed in reverse order: the store closes first, then its database goes, and
  // the logger outlives both.
  Logger logger_{[](LogLevel, std::string_view) {}};
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, ConcurrentWritesAllCommitAndAreReadableOnceAcknowledged) {
  std::vector<std::thread> threads;
  std::atomic<int> unseen{0};
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        const std::string name = "w" + std::to_string(t) + "_" + std::to_string(i);
        // The name is unique per thread and iteration, such as w3_17, so no insert can collide and
        // all 640 must succeed.
        store_->Write([&](Connection& db) { Insert(db, name); });
        const bool visible = store_->Read([&](Connection& db) {
          return !db.Query("SELECT 1 FROM config_params WHERE name = $1", {name}).empty();
        });
        // Counted rather than asserted inside the thread; the main thread checks the total after
        // the joins.
        if (!visible) ++unseen;
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(CountParams("w"), 16 * 40);
  EXPECT_EQ(unseen.load(), 0);
}

// Good, rejected and failing jobs interleave across batches: only the good ones stay, a job
// that failed half-way leaves nothing, and each caller learns its own outcome.
TEST_P(StoreTest, OneBadJobDoesNotTakeItsBatchDown) {
  std::vector<std::thread> threads;
  std::atomic<int> rejected{0};
  std::atomic<int> failed{0};
  for (int t = 0; t < 12; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        const std::string suffix = std::to_string(t) + "_" + std::to_string(i);
        try {
          store_->Write([&](Connection& db) {
            // Spreads the outcomes evenly: 12 threads times 20 jobs is 240, and each remainder of
            // t + i comes up 80 times. For t = 0, job 0 is good, job 1 is rejected and job 2
            // fails.
            switch ((t + i) % 3) {
              case 0:
                Insert(db, "good" + suffix);
                break;
              case 1:
                throw ApiError::BadRequest("NOPE", "rejected before any change");
              default:
                // This insert succeeds before the next statement fails, so only a rollback of the
                // job can remove the row.
                Insert(db, "partial" + suffix);
                db.Execute("INSERT INTO no_such_table VALUES (1)");
            }
          });
        } catch (const ApiError&) {
          // The exception thrown inside the job must reach the thread that called Write with its
          // type intact, or the two counters would not come out at 80 each.
          ++rejected;
        } catch (const StorageError&) {
          ++failed;
        }
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(CountParams("good"), 80);
  EXPECT_EQ(CountParams("partial"), 0);
  EXPECT_EQ(rejected.load(), 80);
  EXPECT_EQ(failed.load(), 80);
}

// A statement may wait for a later round trip (on PostgreSQL, until the commit) and fail
// only there: its job fails alone, and the rows of the others still reach them.
TEST_P(StoreTest, AWaitingStatementThatFailsFailsOnlyItsOwnJob) {
  // Commits the name first, so that each later insert of "taken" breaks the uniqueness of the name
  // column.
  store_->Write([&](Connection& db) { Insert(db, "taken"); });
  std::vector<std::thread> threads;
  std::atomic<int> delivered{0};
  std::atomic<int> failed{0};
  for (int t = 0; t < 12; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        // Over 12 threads of 10 jobs, t + i is divisible by 4 in 30 cases, which leaves 90 inserts
        // with fresh names.
        const bool duplicate = (t + i) % 4 == 0;
        const std::string name =
            duplicate ? "taken" : "later" + std::to_string(t) + "_" + std::to_string(i);
        std::string returned;
        try {
          store_->Write([&](Connection& db) {
            // The callback fills this variable by reference, possibly as late as the commit.
            // Clearing it at the start of the job keeps a value from an earlier run of the lambda
            // out of the comparison.
            returned.clear();
            db.QueryLater(
                "INSERT INTO config_params(name, value, updated_at) VALUES ($1, 'v', 0) "
                "RETURNING name",
                {name}, [&](Rows rows) { returned = rows.at(0).Text(0); });
          });
          // Read only after Write has returned, since the rows need not have arrived when the
          // job's own code ends.
          if (returned == name) ++delivered;
        } catch (const StorageError&) {
          ++failed;
        }
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  // The row named "taken" does not match this prefix, so only the fresh names are counted.
  EXPECT_EQ(CountParams("later"), 90);
  EXPECT_EQ(delivered.load(), 90);
  EXPECT_EQ(failed.load(), 30);
}

TEST_P(StoreTest, ValuesTravelAsBoundParametersUnchanged) {
  // The extremes of a 64-bit integer, a fraction, quotes, SQL text, multi-byte UTF-8 and null:
  // values that rounding, escaping or re-encoding would alter.
  const std::vector<Value> values = {std::int64_t{INT64_MIN},
                                     std::int64_t{INT64_MAX},
                                     0.25,
                                     std::string("it's \"quoted\""),
                                     std::string("'; DROP TABLE users; --"),
                                     std::string("\xc3\xa9\xf0\x9f\x8e\xa8"),
                                     std::monostate{}};
  store_->Write([&](Connection& db) {
    db.ExecuteScript("CREATE TABLE probe (i BIGINT, t TEXT, r DOUBLE PRECISION)");
    for (const Value& value : values) {
      const bool text = std::holds_alternative<std::string>(value);
      const bool real = std::holds_alternative<double>(value);
      // Each value goes into the column of its type and the other two get null. The monostate
      // entry is neither text nor real, so it lands in i as null and its row is null throughout.
      db.Execute("INSERT INTO probe(i, t, r) VALUES ($1, $2, $3)",
                 {text || real ? Value{} : value, text ? value : Value{}, real ? value : Value{}});
    }
  });
  const Rows rows =
      store_->Read([](Connection& db) { return db.Query("SELECT i, t, r FROM probe"); });
  ASSERT_EQ(rows.size(), values.size());
  EXPECT_EQ(rows[0].Int(0), INT64_MIN);
  EXPECT_EQ(rows[1].Int(0), INT64_MAX);
  EXPECT_DOUBLE_EQ(rows[2].Real(2), 0.25);
  EXPECT_EQ(rows[3].Text(1), "it's \"quoted\"");
  EXPECT_EQ(rows[4].Text(1), "'; DROP TABLE users; --");
  EXPECT_EQ(rows[5].Text(1), "\xc3\xa9\xf0\x9f\x8e\xa8");
  EXPECT_TRUE(rows[6].IsNull(0) && rows[6].IsNull(1) && rows[6].IsNull(2));
  // Had the quoted DROP TABLE run as SQL, this query would fail for want of the table.
  EXPECT_EQ(
      store_->Read([](Connection& db) { return db.Query("SELECT COUNT(*) FROM users"); })[0].Int(0),
      0);
}

TEST_P(StoreTest, ReopeningMigratesNothingTwice) {
  // The old store has to be gone before Open, because an SQLite file accepts one store at a time.
  store_->Stop();
  store_.reset();
  store_ = Open();
  const Rows rows = store_->Read([](Connection& db) {
    return db.Query("SELECT version FROM schema_migrations ORDER BY version");
  });
  // Versions must run from 1 without gaps or repeats: row 0 holds 1, row 1 holds 2, up to the
  // latest. A migration recorded twice would add a row.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(LatestSchemaVersion()));
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].Int(0), static_cast<std::int64_t>(i + 1));
}

// An SQLite file serves one server process; PostgreSQL serves several.
TEST_P(StoreTest, ASecondStoreOnTheSameSqliteFileIsRefused) {
  // The store opened in SetUp is still alive and holds the file, which is what the second Open
  // runs into.
  if (GetParam() == StoreKind::Sqlite) {
    try {
      Open();
      FAIL() << "a second store opened the same SQLite file";
    } catch (const StorageError& error) {
      EXPECT_NE(std::string(error.what()).find("another server"), std::string::npos);
    }
  } else {
    EXPECT_NO_THROW(Open());
  }
}

TEST_P(StoreTest, WritesAfterStopFailInsteadOfHanging) {
  store_->Stop();
  // The job is empty, so the exception can only come from the stopped store.
  EXPECT_THROW(store_->Write([](Connection&) {}), StorageError);
}

TINTRIX_INSTANTIATE_FOR_STORES(StoreTest);

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  // The result below is masked to 0777, so this value matches no real mode and a missing file
  // fails the comparison with 0600.
  if (::stat(path.c_str(), &info) != 0) return 07777;  // missing
  return info.st_mode & 0777;
}

// The database holds password hashes: it and its companions are the owner's alone, whether
// the server creates the file or finds one an older version left readable.
TEST(SqliteFiles, TheDatabaseAndItsCompanionsAreOwnerOnly) {
  const Logger quiet([](LogLevel, std::string_view) {});
  // With this mask a file created with mode 0666 ends up as 0644, readable by others, so a result
  // of 0600 cannot be owed to the environment. The mask belongs to the whole process and is put
  // back at the end.
  const mode_t previousMask = ::umask(022);
  for (const bool preexisting : {false, true}) {
    TempDir dir;
    const std::string path = dir.File("db.sqlite3");
    if (preexisting) {
      ::close(::open(path.c_str(), O_WRONLY | O_CREAT, 0644));
      ::close(::open((path + "-wal").c_str(), O_WRONLY | O_CREAT, 0644));
      // Confirms the starting point; without it the second round could pass on a file that was
      // private from the outset.
      ASSERT_EQ(ModeOf(path), 0644u);
    }
    auto store = Store::Open(*DatabaseUrl::Parse("sqlite:" + path), {2, 8}, quiet);
    // A write brings the -wal and -shm files into use. The store stays open during the checks
    // because SQLite normally deletes both when the last connection closes.
    store->Write([](Connection& db) {
      db.Execute("INSERT INTO config_params(name, value, updated_at) VALUES ('a', 'b', 0)");
    });
    for (const char* suffix : {"", "-wal", "-shm"}) {
      EXPECT_EQ(ModeOf(path + suffix), 0600u) << suffix << (preexisting ? " (preexisting)" : "");
    }
  }
  ::umask(previousMask);
}

}  // namespace
}  // namespace tintrix::server::testing
