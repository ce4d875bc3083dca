#include "storage/Store.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <utility>

#include "core/ApiError.h"
#include "core/Logger.h"
#include "storage/Migrations.h"
#include "storage/PgConnection.h"
#include "storage/SqliteConnection.h"
#include "storage/StorageError.h"

namespace tintrix::server {
namespace {

// Every process writing leaderboard entries holds this lock until its commit, so lb_log ids
// are handed out in commit order and a reader that has seen id N has seen all before it.
constexpr std::string_view kPgBoardLock = "SELECT pg_advisory_xact_lock(7249002)";

constexpr int kWriterCheckpointEvery = 64;

}  // namespace

std::unique_ptr<Store> Store::Open(const DatabaseUrl& url, const StoreOptions& options,
                                   const Logger& logger) {
  auto store = std::make_unique<Store>(Key{}, url, options, logger);
  store->writer_ = store->Connect(true);
  if (url.dialect == Dialect::Sqlite) {
    // One server process per SQLite file: its writer numbers leaderboard scores on its own.
    // (flock does not touch the POSIX locks SQLite itself takes on the file.)
    store->sqliteLock_ = ::open(url.target.c_str(), O_RDONLY | O_CLOEXEC);
    if (store->sqliteLock_ < 0 || ::flock(store->sqliteLock_, LOCK_EX | LOCK_NB) != 0) {
      throw StorageError("another server is using " + url.target +
                         "; an SQLite database serves one server process (use PostgreSQL to "
                         "run several)");
    }
  }
  Migrate(*store->writer_, logger);
  if (url.dialect == Dialect::Sqlite) store->writer_->ExecuteScript("PRAGMA wal_autocheckpoint=0");
  store->thread_ = std::thread([raw = store.get()] { raw->WriterLoop(); });
  store->acker_ = std::thread([raw = store.get()] { raw->AcknowledgeLoop(); });
  if (url.dialect == Dialect::Sqlite) {
    store->checkpointer_ = std::thread([raw = store.get()] { raw->CheckpointLoop(); });
  }
  return store;
}

Store::Store(Key, DatabaseUrl url, const StoreOptions& options, const Logger& logger)
    : url_(std::move(url)),
      options_(options),
      logger_(logger),
      readers_([this] { return Connect(false); }, options.readConnections) {}

Store::~Store() {
  Stop();
  if (sqliteWal_ >= 0) ::close(sqliteWal_);
  if (sqliteLock_ >= 0) ::close(sqliteLock_);
}

std::unique_ptr<Connection> Store::Connect(bool writer) const {
  if (url_.dialect == Dialect::Postgres)
    return std::make_unique<PgConnection>(url_.target, logger_);
  return std::make_unique<SqliteConnection>(
      url_.target, writer ? SqliteConnection::Mode::ReadWrite : SqliteConnection::Mode::ReadOnly);
}

void Store::SetBoardHooks(BoardHooks hooks) {
  std::lock_guard lock(mutex_);
  boardHooks_ = std::move(hooks);
}

void Store::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  queued_.notify_all();
  checkpointWake_.notify_all();
  if (thread_.joinable()) thread_.join();
  {
    std::lock_guard lock(ackMutex_);
    ackStopping_ = true;
  }
  ackReady_.notify_all();
  if (acker_.joinable()) acker_.join();
  if (checkpointer_.joinable()) checkpointer_.join();
}

void Store::CheckpointLoop() {
  pthread_setname_np(pthread_self(), "tintrix-ckpt");
  std::unique_ptr<Connection> connection;
  std::uint64_t checkpointed = 0;
  while (true) {
    {
      std::unique_lock lock(mutex_);
      checkpointWake_.wait_for(lock, std::chrono::milliseconds(200), [&] { return stopping_; });
      if (stopping_) return;  // closing the last connection checkpoints
    }
    const std::uint64_t commits = commits_.load();
    if (commits == checkpointed) continue;
    try {
      if (!connection) connection = Connect(true);
      // PASSIVE copies what it can without waiting for, or blocking, the writer or readers.
      connection->Query("PRAGMA wal_checkpoint(PASSIVE)");
      checkpointed = commits;
    } catch (const std::exception& error) {
      logger_.Warning(std::string("WAL checkpoint failed: ") + error.what());
    }
  }
}

void Store::Submit(std::unique_ptr<Job> job) {
  std::future<void> done = job->done.get_future();
  {
    std::lock_guard lock(mutex_);
    if (stopping_) throw StorageError("the server is shutting down");
    queue_.push_back(std::move(job));
  }
  queued_.notify_one();
  done.get();  // rethrows the job's failure
}

void Store::WriteBatchable(BatchableWrite& write, bool touchesBoards) {
  auto job = std::make_unique<Job>();
  job->batchable = &write;
  job->touchesBoards = touchesBoards;
  Submit(std::move(job));
}

void Store::WriterLoop() {
  pthread_setname_np(pthread_self(), "tintrix-writer");
  while (true) {
    std::vector<std::unique_ptr<Job>> batch;
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything queued is done
      while (!queue_.empty() && batch.size() < static_cast<std::size_t>(options_.maxBatch)) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    ProcessBatch(batch);
    if (url_.dialect == Dialect::Sqlite && ++batchesSinceCheckpoint_ >= kWriterCheckpointEvery) {
      // The checkpoint thread copies the WAL into the database meanwhile, but it never
      // finishes while new frames keep coming; finishing here, between transactions, lets
      // the next one start the WAL over, which keeps it small.
      batchesSinceCheckpoint_ = 0;
      try {
        Writer().Query("PRAGMA wal_checkpoint(PASSIVE)");
      } catch (const std::exception& error) {
        logger_.Warning(std::string("WAL checkpoint failed: ") + error.what());
      }
    }
    // Waking the callers costs a system call each; another thread does it while this one
    // starts the next transaction.
    {
      std::lock_guard lock(ackMutex_);
      acks_.push_back(std::move(batch));
    }
    ackReady_.notify_one();
  }
}

void Store::AcknowledgeLoop() {
  pthread_setname_np(pthread_self(), "tintrix-ack");
  while (true) {
    std::deque<std::vector<std::unique_ptr<Job>>> batches;
    {
      std::unique_lock lock(ackMutex_);
      ackReady_.wait(lock, [&] { return ackStopping_ || !acks_.empty(); });
      if (acks_.empty()) return;
      batches.swap(acks_);
    }
    // Every batch taken here has committed; one sync makes all of them durable.
    std::exception_ptr unsynced;
    if (url_.dialect == Dialect::Sqlite) {
      if (sqliteWal_ < 0) sqliteWal_ = ::open((url_.target + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
      if (sqliteWal_ >= 0 && ::fdatasync(sqliteWal_) != 0) {
        logger_.Error("cannot sync the database's WAL file; writes are not acknowledged");
        unsynced = std::make_exception_ptr(StorageError("the database could not sync to disk"));
      }
    }
    for (auto& batch : batches) {
      for (auto& job : batch) {
        if (job->failure) {
          job->done.set_exception(job->failure);
        } else if (unsynced) {
          job->done.set_exception(unsynced);
        } else {
          job->done.set_value();
        }
      }
    }
  }
}

Connection& Store::Writer() {
  if (!writer_ || !writer_->Healthy()) {
    writer_.reset();
    writer_ = Connect(true);
  }
  return *writer_;
}

void Store::RollbackQuietly(Connection& connection) {
  try {
    connection.Rollback();
  } catch (...) {
    // The connection is gone or no transaction is open; nothing to undo.
  }
}

void Store::RunBatch(const std::vector<Job*>& jobs) {
  bool boards = false;
  for (Job* job : jobs) {
    job->failure = nullptr;
    boards = boards || job->touchesBoards;
  }
  // Rejections of batchable writes are read once the batch has committed.
  const auto collectRejections = [&] {
    for (Job* job : jobs) {
      if (job->batchable != nullptr && job->batchable->Rejection()) {
        job->failure = job->batchable->Rejection();
      }
    }
  };
  BoardHooks hooks;
  if (boards) {
    std::lock_guard lock(mutex_);
    hooks = boardHooks_;
  }
  Connection& connection = Writer();
  try {
    // On PostgreSQL, BEGIN and the lock wait to travel with the batch's first statement.
    connection.BeginWrite();
    if (boards && connection.GetDialect() == Dialect::Postgres) {
      connection.QueryLater(kPgBoardLock, std::span<const Value>(), nullptr);
    }
    for (std::size_t i = 0; i < jobs.size();) {
      Job* job = jobs[i];
      if (job->batchable == nullptr) {
        try {
          job->run(connection);
        } catch (const ApiError&) {
          job->failure = std::current_exception();  // rejected before it changed anything
        }
        ++i;
        continue;
      }
      std::vector<BatchableWrite*> group;
      for (; i < jobs.size() && jobs[i]->batchable != nullptr &&
             jobs[i]->batchable->Kind() == job->batchable->Kind();
           ++i) {
        jobs[i]->batchable->ClearRejection();
        group.push_back(jobs[i]->batchable);
      }
      job->batchable->RunTogether(connection, group);
    }
    if (hooks.beforeCommit) hooks.beforeCommit(connection);
    connection.Commit();
    ++commits_;
  } catch (...) {
    RollbackQuietly(connection);
    throw;
  }
  collectRejections();
  if (!hooks.afterCommit) return;
  try {
    hooks.afterCommit(connection);
  } catch (const std::exception& error) {
    logger_.Warning(std::string("leaderboard index update failed: ") + error.what());
  }
}

void Store::ProcessBatch(std::vector<std::unique_ptr<Job>>& batch) {
  std::vector<Job*> jobs;
  jobs.reserve(batch.size());
  for (auto& job : batch)
    jobs.push_back(job.get());
  try {
    RunBatch(jobs);
    return;
  } catch (const std::exception& error) {
    if (jobs.size() == 1) {
      logger_.Warning(std::string("database write failed: ") + error.what());
      jobs[0]->failure = std::current_exception();
      return;
    }
    logger_.Warning(std::string("database batch failed, retrying its writes one by one: ") +
                    error.what());
  }
  for (Job* job : jobs) {
    try {
      RunBatch({job});
    } catch (const std::exception& error) {
      logger_.Warning(std::string("database write failed: ") + error.what());
      job->failure = std::current_exception();
    }
  }
}

}  // namespace tintrix::server
