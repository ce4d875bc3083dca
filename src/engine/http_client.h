#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

class MainThreadQueue;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 10;
};

struct HttpResponse {
  // As the platform's web request reports it: protocol errors are answers with status >= 400.
  enum class Result { InProgress, Success, ConnectionError, ProtocolError };
  Result result = Result::InProgress;
  long status = 0;
  std::string body;
  std::string error;
  bool ok() const { return result == Result::Success; }
};

// A request in flight. `done` flips on the main thread, when the response is delivered.
class HttpOperation {
 public:
  bool isDone() const { return done_; }
  const HttpResponse& response() const { return response_; }

 private:
  friend class HttpClient;
  HttpRequest request_;
  HttpResponse response_;
  bool done_ = false;
  std::function<void(const HttpResponse&)> onDone_;
};

// HTTP on worker threads (libcurl). Results come back through the main-thread queue, so callers
// only ever see them on the main thread.
class HttpClient {
 public:
  HttpClient(MainThreadQueue& mainThread, int workers = 4);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::shared_ptr<HttpOperation> Send(HttpRequest request,
                                      std::function<void(const HttpResponse&)> onDone = nullptr);
  // Requests not yet answered by a worker.
  int inFlight() const { return inFlight_.load(); }
  // Blocks until the workers have answered everything sent so far (headless runs use this to keep
  // network latency out of game time). Returns false if `maxSeconds` passed first.
  bool WaitForWorkers(double maxSeconds);

 private:
  void WorkerLoop();
  void Perform(HttpOperation& op);

  MainThreadQueue& mainThread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::shared_ptr<HttpOperation>> queue_;
  std::atomic<int> inFlight_{0};
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
};

}  // namespace engine
