/*
 * Runs blocking libcurl transfers on a fixed set of threads. Send queues an operation and wakes a
 * worker, which performs it without holding the lock, posts its completion to the main-thread
 * queue and only then lowers inFlight_. mutex_ guards the queue and pairs with both condition
 * variables. Destruction sets stopping_, which ends waiting workers and aborts running transfers;
 * operations still queued are dropped without a callback.
 */
#include "engine/http_client.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

#include "engine/main_thread_queue.h"

namespace engine {

namespace {
std::once_flag curlInit;

// libcurl may deliver a body in many pieces, so each is appended. Returning a count other than the
// bytes offered would make libcurl fail the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// A nonzero return makes libcurl abort the transfer, so the destructor's join need not wait for
// the full timeout.
int AbortWhenStopping(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}
}  // namespace

HttpClient::HttpClient(MainThreadQueue& mainThread, int workers) : mainThread_(mainThread) {
  // Global setup runs once per process, however many clients exist, and before this client's
  // workers can use libcurl.
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  for (int i = 0; i < workers; ++i)
    workers_.emplace_back([this] { WorkerLoop(); });
}

HttpClient::~HttpClient() {
  {
    // Under the lock, so that a worker between its check and its wait cannot miss the wake-up.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_)
    t.join();
}

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request,
                                                std::function<void(const HttpResponse&)> onDone) {
  auto op = std::make_shared<HttpOperation>();
  op->request_ = std::move(request);
  op->onDone_ = std::move(onDone);
  // Counted before it is queued, so a fast worker cannot lower the count first and WaitForWorkers
  // cannot see zero while this request is pending.
  ++inFlight_;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(op);
  }
  wake_.notify_one();
  return op;
}

// True means the completions have been posted, not that their callbacks have run; those still need
// the main-thread queue to be processed.
bool HttpClient::WaitForWorkers(double maxSeconds) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                        [this] { return inFlight_.load() == 0; });
}

void HttpClient::WorkerLoop() {
  for (;;) {
    std::shared_ptr<HttpOperation> op;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Checked before the queue, so stopping wins over remaining work.
      if (stopping_) return;
      op = std::move(queue_.front());
      queue_.pop_front();
    }
    Perform(*op);
    // Delivery happens on the main thread; the operation keeps itself alive until then.
    mainThread_.Post([op] {
      op->done_ = true;
      if (op->onDone_) op->onDone_(op->response_);
    });
    {
      // Changing the count under the lock keeps WaitForWorkers from missing the notification
      // between its check and its wait.
      std::lock_guard lock(mutex_);
      --inFlight_;
    }
    idle_.notify_all();
  }
}

void HttpClient::Perform(HttpOperation& op) {
  HttpResponse& r = op.response_;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    r.result = HttpResponse::Result::ConnectionError;
    r.error = "Could not start a web request";
    return;
  }
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : op.request_.headers) {
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }
  // Seconds become whole milliseconds, so 2.5 gives 2500. The same limit applies to connecting and
  // to the whole transfer.
  const auto timeoutMs = static_cast<long>(op.request_.timeoutSeconds * 1000);
  curl_easy_setopt(curl, CURLOPT_URL, op.request_.url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, op.request_.method.c_str());
  if (op.request_.method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (!op.request_.body.empty() || op.request_.method == "POST" || op.request_.method == "PUT" ||
      op.request_.method == "PATCH") {
    // libcurl keeps this pointer rather than copying the body, so the operation's string must stay
    // unchanged until the transfer ends. The explicit size allows zero bytes inside the body.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, op.request_.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(op.request_.body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // Keeps libcurl from using signals for timeouts, which is unsuitable with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Servers are verified, never trusted as they say (libcurl's default, made explicit).
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
  // Progress callbacks are off by default; without this line AbortWhenStopping would not run.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
  const CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK) {
    r.result = HttpResponse::Result::ConnectionError;
    r.error = curl_easy_strerror(code);
  } else {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    // A 404 keeps its body and status but becomes a ProtocolError. Failures before this branch
    // leave status at 0.
    if (r.status >= 400) {
      r.result = HttpResponse::Result::ProtocolError;
      r.error = "HTTP/1.1 " + std::to_string(r.status);
    } else {
      r.result = HttpResponse::Result::Success;
    }
  }
  // The handle refers to this list without copying it, so it is freed only after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}

}  // namespace engine
