/*
 * Follows a server-sent event stream on its own thread and reports changes of a connected flag to
 * the main thread. Loop opens the stream with libcurl and reconnects when it ends; Receive splits
 * the data into lines and passes each state to Report, which drops repeats.
 */
#include "services/connection_watch.h"

#include <curl/curl.h>

#include <chrono>

#include "engine/main_thread_queue.h"

namespace services {

struct ConnectionWatchCallbacks {
  static size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* watch = static_cast<ConnectionWatch*>(user);
    watch->pending_.append(data, size * count);
    // A chunk may end anywhere, so an unfinished line stays in pending_: "data: tr" waits until
    // "ue" and a newline arrive. Lines without the "data:" prefix are skipped.
    for (std::size_t end; (end = watch->pending_.find('\n')) != std::string::npos;) {
      const std::string line = watch->pending_.substr(0, end);
      watch->pending_.erase(0, end + 1);
      if (line.rfind("data:", 0) != 0) continue;
      const bool connected = line.find("true") != std::string::npos;
      watch->Report(connected);
    }
    return size * count;
  }
  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return makes libcurl abort the transfer, which lets the destructor end a stream
    // that would otherwise stay open.
    return static_cast<ConnectionWatch*>(user)->stopping_.load() ? 1 : 0;
  }
};

ConnectionWatch::ConnectionWatch(engine::MainThreadQueue& mainThread, std::string url,
                                 std::function<void(bool)> onChange)
    : mainThread_(mainThread), url_(std::move(url)), onChange_(std::move(onChange)) {
  thread_ = std::thread([this] { Loop(); });
}

ConnectionWatch::~ConnectionWatch() {
  stopping_ = true;
  thread_.join();
}

void ConnectionWatch::Report(bool connected) {
  // The first state is always reported, since last_ means nothing until then.
  if (reported_ && last_ == connected) return;
  reported_ = true;
  last_ = connected;
  // Captures a copy of the callback and not the watch, so the posted work does not depend on this
  // object still existing.
  mainThread_.Post([onChange = onChange_, connected] { onChange(connected); });
}

void ConnectionWatch::Loop() {
  while (!stopping_) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return;
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/event-stream");
    // Drops a partial line left by the previous connection, which would otherwise be joined to the
    // new stream's first line.
    pending_.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together with the limit of one byte per second, this ends a stream that has gone silent for
    // kSilenceSeconds, so a dead connection leads to a reconnect.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kSilenceSeconds);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ConnectionWatchCallbacks::Receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ConnectionWatchCallbacks::Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (stopping_) return;
    // However the transfer ended, the stream is gone, so the state becomes disconnected until a
    // new one says otherwise.
    Report(false);
    // Waits in steps of 100 ms, ten per second of delay, so that the destructor's join is not held
    // up for the whole pause.
    for (int i = 0; i < kReconnectSeconds * 10 && !stopping_; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace services
