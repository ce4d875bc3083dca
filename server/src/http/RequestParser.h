#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "http/Request.h"

namespace tintrix::server {

struct HttpLimits {
  std::size_t maxHeaderBytes = 16 * 1024;
  std::size_t maxHeaderCount = 100;
  std::size_t maxBodyBytes = 64 * 1024;
};

// Why a request could not be read: the answer to send before closing the connection.
struct ParseFailure {
  int status = 400;
  std::string code;
  std::string message;
};

// Frames one request at a time out of a connection's bytes: the head, then the body in
// whichever transfer coding, each within its limit. Knows nothing of sockets or time.
class RequestParser {
 public:
  enum class State { kWaiting, kHeader, kBody, kComplete, kFailed };

  explicit RequestParser(const HttpLimits& limits);
  ~RequestParser();
  RequestParser(const RequestParser&) = delete;
  RequestParser& operator=(const RequestParser&) = delete;

  // Consumes what it can from the front of `input`, stopping at the end of one request;
  // the rest (a pipelined request) stays in `input`. Bytes it cannot use yet stay too.
  State Feed(std::string& input);
  State Current() const { return state_; }
  const ParseFailure& Failure() const { return failure_; }
  // In kBody: the client waits for "100 Continue" before it sends the body.
  bool ExpectsContinue() const;

  // After kComplete: the request (method, raw target in `path`, headers, body), and whether
  // the client keeps the connection. The parser is then ready for the next request.
  Request Take(std::string& target, bool& keepAlive);

 private:
  class Beast;
  void Fail(int status, std::string code, std::string message);
  void CheckHeader();

  HttpLimits limits_;
  std::unique_ptr<Beast> beast_;
  State state_ = State::kWaiting;
  ParseFailure failure_;
};

// A byte stream split into the requests it holds, in order, as a connection would read it.
struct ParsedStream {
  struct Entry {
    Request request;
    std::string target;
    bool keepAlive = false;
  };
  std::vector<Entry> requests;
  bool failed = false;  // `failure` ended the stream
  ParseFailure failure;
  bool incomplete = false;  // the stream ended inside a request
};
ParsedStream ParseRequestStream(std::string_view bytes, const HttpLimits& limits);

}  // namespace tintrix::server
