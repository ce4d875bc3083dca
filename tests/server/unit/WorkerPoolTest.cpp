#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "core/WorkerPool.h"

namespace tintrix::server {
namespace {

// Slow work beyond the queue is refused at once instead of piling up.
TEST(WorkerPool, RefusesWorkBeyondItsQueueWhileBusy) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  std::atomic<int> done{0};
  {
    WorkerPool pool(1, 1);
    ASSERT_TRUE(pool.TryPost([&] {
      started.set_value();
      released.wait();
      ++done;
    }));
    started.get_future().wait();  // the only thread is busy now
    EXPECT_TRUE(pool.TryPost([&] { ++done; }));
    EXPECT_FALSE(pool.TryPost([&] { ++done; }));
    release.set_value();
  }  // the destructor finishes what was queued
  EXPECT_EQ(done.load(), 2);
}

}  // namespace
}  // namespace tintrix::server
