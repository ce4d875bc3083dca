#include "storage/Store.h"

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

}  // namespace

std::unique_ptr<Store> Store::Open(const DatabaseUrl& url, const StoreOptions& options,
                                   const Logger& logger) {
  auto store = std::make_unique<Store>(Key{}, url, options, logger);
  store->writer_ = store->Connect(true);
  Migrate(*store->writer_, logger);
  store->thread_ = std::thread([raw = store.get()] { raw->WriterLoop(); });
  return store;
}

Store::Store(Key, DatabaseUrl url, const StoreOptions& options, const Logger& logger)
    : url_(std::move(url)),
      options_(options),
      logger_(logger),
      readers_([this] { return Connect(false); }, options.readConnections) {}

Store::~Store() {
  Stop();
}

std::unique_ptr<Connection> Store::Connect(bool writer) const {
  if (url_.dialect == Dialect::Postgres)
    return std::make_unique<PgConnection>(url_.target, logger_);
  return std::make_unique<SqliteConnection>(
      url_.target, writer ? SqliteConnection::Mode::ReadWrite : SqliteConnection::Mode::ReadOnly);
}

void Store::SetBoardCommitHook(CommitHook hook) {
  std::lock_guard lock(mutex_);
  boardHook_ = std::move(hook);
}

void Store::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  queued_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Store::Submit(std::function<void(Connection&)> run, bool touchesBoards) {
  auto job = std::make_unique<Job>();
  job->run = std::move(run);
  job->touchesBoards = touchesBoards;
  std::future<void> done = job->done.get_future();
  {
    std::lock_guard lock(mutex_);
    if (stopping_) throw StorageError("the server is shutting down");
    queue_.push_back(std::move(job));
  }
  queued_.notify_one();
  done.get();  // rethrows the job's failure
}

void Store::WriterLoop() {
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

bool Store::RunBatch(std::vector<Job*>& jobs) {
  bool boards = false;
  for (Job* job : jobs) {
    job->rejection = nullptr;
    boards = boards || job->touchesBoards;
  }
  Connection& connection = Writer();
  connection.BeginWrite();
  try {
    if (boards && connection.GetDialect() == Dialect::Postgres) connection.Query(kPgBoardLock);
    for (Job* job : jobs) {
      try {
        job->run(connection);
      } catch (const ApiError&) {
        job->rejection = std::current_exception();
      }
    }
    connection.Commit();
  } catch (...) {
    RollbackQuietly(connection);
    throw;
  }
  if (boards) {
    CommitHook hook;
    {
      std::lock_guard lock(mutex_);
      hook = boardHook_;
    }
    if (hook) {
      try {
        hook(connection);
      } catch (const std::exception& error) {
        logger_.Warning(std::string("leaderboard index update failed: ") + error.what());
      }
    }
  }
  return true;
}

void Store::ProcessBatch(std::vector<std::unique_ptr<Job>>& batch) {
  std::vector<Job*> jobs;
  jobs.reserve(batch.size());
  for (auto& job : batch)
    jobs.push_back(job.get());
  try {
    RunBatch(jobs);
    for (Job* job : jobs) {
      if (job->rejection) {
        job->done.set_exception(job->rejection);
      } else {
        job->done.set_value();
      }
    }
    return;
  } catch (const std::exception& error) {
    if (jobs.size() == 1) {
      logger_.Warning(std::string("database write failed: ") + error.what());
      jobs[0]->done.set_exception(std::current_exception());
      return;
    }
    logger_.Warning(std::string("database batch failed, retrying its writes one by one: ") +
                    error.what());
  }
  for (Job* job : jobs) {
    std::vector<Job*> single{job};
    try {
      RunBatch(single);
      if (job->rejection) {
        job->done.set_exception(job->rejection);
      } else {
        job->done.set_value();
      }
    } catch (const std::exception& error) {
      logger_.Warning(std::string("database write failed: ") + error.what());
      job->done.set_exception(std::current_exception());
    }
  }
}

}  // namespace tintrix::server
