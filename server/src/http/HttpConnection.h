#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "http/Request.h"
#include "http/RequestParser.h"
#include "http/Response.h"
#include "tintrix/server/Config.h"

namespace tintrix::server {

// What every connection shares with the server that accepted it.
struct ConnectionContext {
  HttpConfig config;
  HttpLimits limits;
  // Runs on a worker: answers one request (its raw target given apart).
  std::function<Response(Request&, const std::string& target)> serve;
  boost::asio::thread_pool& workers;
  // Called once, on the connection's strand, when it closes.
  std::function<void(const void* connection)> closed;
};

// One client connection: reads on its strand without a thread of its own, frames requests
// with RequestParser, hands each to a worker and writes the answers in order. Every phase
// has a deadline: the header, the body, writing, and waiting idle between requests.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  using Socket = boost::asio::ip::tcp::socket;
  HttpConnection(Socket socket, std::string address, const ConnectionContext& context);

  // Both post to the connection's strand; safe from any thread.
  void Start();
  // The server is stopping: an idle connection closes now, one mid-request gets the grace.
  void Stop();
  void Close();

 private:
  using Clock = std::chrono::steady_clock;
  enum class Phase { kReading, kHandling, kWriting, kDraining };

  void WaitForBytes();
  void OnReadable(const boost::system::error_code& error);
  void Process();
  void Dispatch();
  void Answer(const Response& response);
  void AfterAnswer();
  void Refuse(const ParseFailure& failure);
  void Drain();
  void StreamOnWorker(Response& response);
  bool WriteFromWorker(std::string bytes);
  void SetDeadline(Clock::time_point deadline);
  void CloseNow();
  bool Idle() const;

  Socket socket_;
  boost::asio::steady_timer timer_;
  std::string address_;
  const ConnectionContext& context_;
  RequestParser parser_;
  std::string pending_;  // bytes read and not yet framed (a partial header, a pipelined request)
  Phase phase_ = Phase::kReading;
  bool fresh_ = true;  // no request answered yet: the header deadline runs from the accept
  bool sawBody_ = false;
  bool peerDone_ = false;  // the client sent EOF
  bool keepAlive_ = true;
  bool head_ = false;
  bool stopping_ = false;
  bool closed_ = false;
  int answered_ = 0;
};

}  // namespace tintrix::server
