#include "LoadRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tintrix::server::bench {

LoadResult RunLoad(const std::string& name, int connections, double seconds, Requester& requester) {
  using Clock = std::chrono::steady_clock;
  std::atomic<bool> stop{false};
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
  std::vector<std::int64_t> failures(static_cast<std::size_t>(connections), 0);
  std::vector<std::thread> threads;
  const auto started = Clock::now();
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      auto& mine = latencies[static_cast<std::size_t>(c)];
      mine.reserve(200000);
      for (std::uint64_t i = 0; !stop.load(std::memory_order_relaxed); ++i) {
        const auto before = Clock::now();
        const int status = requester.Send(c, i);
        const auto after = Clock::now();
        if (status < 200 || status >= 300) ++failures[static_cast<std::size_t>(c)];
        mine.push_back(std::chrono::duration<double, std::milli>(after - before).count());
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& thread : threads)
    thread.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

  std::vector<double> all;
  LoadResult result;
  result.name = name;
  for (std::size_t c = 0; c < latencies.size(); ++c) {
    all.insert(all.end(), latencies[c].begin(), latencies[c].end());
    result.failures += failures[c];
  }
  result.requests = static_cast<std::int64_t>(all.size());
  result.seconds = elapsed;
  if (!all.empty()) {
    auto at = [&](double q) {
      const auto index = static_cast<std::size_t>(q * static_cast<double>(all.size() - 1));
      std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(index), all.end());
      return all[index];
    };
    result.p50Millis = at(0.50);
    result.p99Millis = at(0.99);
  }
  return result;
}

}  // namespace tintrix::server::bench
