/*
 * Counts loans in free_ rather than open connections. Acquire waits for a loan and opens a
 * connection if no healthy one is idle; the Lease's destructor hands it back through Release. Both
 * ends meet at mutex_ and available_.
 */
#include "storage/ConnectionPool.h"

#include <utility>

namespace tintrix::server {

ConnectionPool::Lease::~Lease() {
  if (connection_) pool_->Release(std::move(connection_));
}

ConnectionPool::ConnectionPool(Factory factory, int size)
    : factory_(std::move(factory)), free_(size < 1 ? 1 : size) {}

ConnectionPool::Lease ConnectionPool::Acquire() {
  std::unique_ptr<Connection> connection;
  {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return free_ > 0; });
    // Claimed before the factory runs, so a slow opening holds no lock yet cannot take the pool
    // past its size.
    --free_;
    if (!idle_.empty()) {
      connection = std::move(idle_.back());
      idle_.pop_back();
    }
  }
  if (!connection || !connection->Healthy()) {
    try {
      connection = factory_();
    } catch (...) {
      std::lock_guard lock(mutex_);
      ++free_;
      available_.notify_one();
      throw;
    }
  }
  return Lease(*this, std::move(connection));
}

void ConnectionPool::Release(std::unique_ptr<Connection> connection) {
  std::lock_guard lock(mutex_);
  if (connection->Healthy()) idle_.push_back(std::move(connection));
  ++free_;
  available_.notify_one();
}

}  // namespace tintrix::server
