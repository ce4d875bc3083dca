#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "storage/BatchableWrite.h"
#include "storage/Connection.h"
#include "storage/ConnectionPool.h"
#include "storage/DatabaseUrl.h"

namespace tintrix::server {

class Logger;

struct StoreOptions {
  int readConnections = 8;
  int maxBatch = 512;
};

// The database behind one interface for SQLite and PostgreSQL.
//
// Writes go through one writer thread that groups whatever is queued into one transaction
// (group commit); callers block until that transaction is committed and on disk, so every
// acknowledged write is durable, and concurrent writers share one sync. On PostgreSQL the
// commit waits for the server's WAL flush. On SQLite the commit returns at once and another
// thread syncs the WAL file before it answers the batch's callers, so the writer already runs
// the next transaction while the disk works, and one sync may cover several batches. A write job
// may throw ApiError only before it changed anything; that rejects the job alone. Any other failure
// rolls the batch back and its jobs are retried one by one, so one bad job cannot fail its
// neighbours. Jobs may run more than once and must have no effect outside the connection.
class Store {
 public:
  // Run on the writer thread for each batch with leaderboard jobs: beforeCommit last inside
  // its transaction (a failure there fails the transaction), afterCommit once it committed,
  // before the jobs are acknowledged.
  struct BoardHooks {
    std::function<void(Connection&)> beforeCommit;
    std::function<void(Connection&)> afterCommit;
  };

  static std::unique_ptr<Store> Open(const DatabaseUrl& url, const StoreOptions& options,
                                     const Logger& logger);

 private:
  struct Key {};

 public:
  Store(Key, DatabaseUrl url, const StoreOptions& options, const Logger& logger);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  Dialect GetDialect() const { return url_.dialect; }
  const DatabaseUrl& Url() const { return url_; }

  void SetBoardHooks(BoardHooks hooks);

  // Runs fn on a reader connection (autocommit statements).
  template <class F>
  auto Read(F&& fn) -> std::invoke_result_t<F&, Connection&> {
    auto lease = readers_.Acquire();
    return fn(lease.Get());
  }

  // Runs fn on a reader connection inside one snapshot.
  template <class F>
  auto ReadSnapshot(F&& fn) -> std::invoke_result_t<F&, Connection&> {
    auto lease = readers_.Acquire();
    Connection& connection = lease.Get();
    connection.BeginSnapshot();
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<F&, Connection&>>) {
        fn(connection);
        connection.Commit();
      } else {
        auto result = fn(connection);
        connection.Commit();
        return result;
      }
    } catch (...) {
      RollbackQuietly(connection);
      throw;
    }
  }

  // Runs fn in the writer's next transaction and returns once it is committed.
  // touchesBoards: the job may change leaderboard entries (directly or by cascade).
  template <class F>
  auto Write(F&& fn, bool touchesBoards = false) -> std::invoke_result_t<F&, Connection&> {
    using Result = std::invoke_result_t<F&, Connection&>;
    auto job = std::make_unique<Job>();
    job->touchesBoards = touchesBoards;
    if constexpr (std::is_void_v<Result>) {
      job->run = [&fn](Connection& c) { fn(c); };
      Submit(std::move(job));
    } else {
      std::optional<Result> result;
      job->run = [&fn, &result](Connection& c) { result = fn(c); };
      Submit(std::move(job));
      return std::move(*result);
    }
  }

  // Runs `write` in the writer's next transaction, together with neighbouring writes of its
  // kind, and returns once it is committed; rethrows its rejection.
  void WriteBatchable(BatchableWrite& write, bool touchesBoards = false);

  // Finishes queued writes, then stops the writer. Later writes fail.
  void Stop();

 private:
  struct Job {
    std::function<void(Connection&)> run;  // or:
    BatchableWrite* batchable = nullptr;
    bool touchesBoards = false;
    std::promise<void> done;
    std::exception_ptr failure;  // the outcome, when not success
  };

  std::unique_ptr<Connection> Connect(bool writer) const;
  void Submit(std::unique_ptr<Job> job);
  void WriterLoop();
  void AcknowledgeLoop();
  void CheckpointLoop();
  // One transaction for all jobs; throws when it did not commit.
  void RunBatch(const std::vector<Job*>& jobs);
  // Runs the batch, retrying its jobs one by one if it failed; records each job's outcome.
  void ProcessBatch(std::vector<std::unique_ptr<Job>>& jobs);
  Connection& Writer();
  static void RollbackQuietly(Connection& connection);

  DatabaseUrl url_;
  StoreOptions options_;
  int sqliteLock_ = -1;  // SQLite: held for the life of the store
  int sqliteWal_ = -1;   // SQLite: the WAL file, synced before acknowledging
  const Logger& logger_;
  ConnectionPool readers_;
  std::unique_ptr<Connection> writer_;
  BoardHooks boardHooks_;

  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::unique_ptr<Job>> queue_;
  bool stopping_ = false;
  std::thread thread_;

  // Committed batches whose callers are still to be woken, in commit order.
  std::mutex ackMutex_;
  std::condition_variable ackReady_;
  std::deque<std::vector<std::unique_ptr<Job>>> acks_;
  bool ackStopping_ = false;
  std::thread acker_;

  // SQLite: WAL checkpoints run here rather than inside the writer's commits.
  std::atomic<std::uint64_t> commits_{0};
  int batchesSinceCheckpoint_ = 0;          // writer thread only
  std::condition_variable checkpointWake_;  // with mutex_; only Stop() signals it
  std::thread checkpointer_;
};

}  // namespace tintrix::server
