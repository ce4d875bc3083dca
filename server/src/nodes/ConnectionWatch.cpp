/*
 * Keeps event streams open and repeats a signal on them until the client goes or the server stops.
 * Open takes a slot in open_ and returns a response whose stream callback runs the loop and then
 * frees the slot; Stop sets the flag that ends the loops.
 */
#include "nodes/ConnectionWatch.h"

namespace tintrix::server {

ConnectionWatch::ConnectionWatch(int heartbeatSeconds, int maxStreams)
    : heartbeat_(heartbeatSeconds), maxStreams_(maxStreams) {}

Response ConnectionWatch::Open() {
  // Each stream holds a server thread, so only some of them may watch.
  if (open_.fetch_add(1) >= maxStreams_) {
    open_.fetch_sub(1);
    return Response::Error(503, "UNAVAILABLE", "Too many open connection watches.");
  }
  Response response;
  response.contentType = "text/event-stream";
  response.headers.emplace_back("Cache-Control", "no-store");
  response.stream = [this](const Response::Write& write) {
    Run(write);
    open_.fetch_sub(1);
  };
  return response;
}

void ConnectionWatch::Run(const Response::Write& write) {
  if (!write("event: connected\ndata: true\n\n")) return;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (wake_.wait_for(lock, heartbeat_, [&] { return stopping_; })) break;
    // The write runs without the lock, so a slow client holds up neither Stop nor the other
    // streams.
    lock.unlock();
    const bool alive = write("event: connected\ndata: true\n\n");
    lock.lock();
    if (!alive) return;
  }
  lock.unlock();
  write("event: connected\ndata: false\n\n");
}

void ConnectionWatch::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

}  // namespace tintrix::server
