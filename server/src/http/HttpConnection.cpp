/*
 * Drives one client connection as a state machine on the socket's strand: readable bytes go into
 * pending_, the parser frames them, a worker produces the response, and the strand writes it.
 * After an answer the connection either returns to reading, starting with bytes already pending,
 * or shuts down its sending side and drains. No read is armed while a request is being handled or
 * answered, which keeps pipelined answers in order. Connection state is changed on the strand, so
 * workers post back to it, and queued handlers keep the object alive through shared_from_this.
 */
#include "http/HttpConnection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <future>

#include "http/ResponseBytes.h"

namespace tintrix::server {

namespace asio = boost::asio;

namespace {

constexpr std::size_t kReadPiece = 16 * 1024;
// A client's bytes taken in one turn before others get theirs.
constexpr std::size_t kReadPerTurn = 64 * 1024;
// After a refusal, how long the rest of the client's request is read and dropped, so that
// closing does not reset the connection before the client has read the answer.
constexpr auto kDrainTime = std::chrono::seconds(1);

}  // namespace

// The context is kept by reference and must outlive the connection.
HttpConnection::HttpConnection(Socket socket, std::string address, const ConnectionContext& context)
    : socket_(std::move(socket)),
      timer_(socket_.get_executor()),
      address_(std::move(address)),
      context_(context),
      parser_(context.limits) {}

void HttpConnection::Start() {
  // shared_from_this needs a shared_ptr owner, so this cannot be called from the constructor.
  asio::post(socket_.get_executor(), [self = shared_from_this()] {
    boost::system::error_code ignored;
    // OnReadable loops until read_some reports would_block; on a blocking socket that loop would
    // stall an I/O thread.
    self->socket_.non_blocking(true, ignored);
    self->socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    self->SetDeadline(Clock::now() +
                      std::chrono::seconds(self->context_.config.headerTimeoutSeconds));
    self->WaitForBytes();
  });
}

void HttpConnection::Stop() {
  asio::post(socket_.get_executor(), [self = shared_from_this()] {
    self->stopping_ = true;
    if (self->closed_) return;
    boost::system::error_code ignored;
    // Bytes waiting in the socket mean a request is already on its way, so such a connection gets
    // the grace below instead of closing.
    if (self->Idle() && self->socket_.available(ignored) == 0) return self->CloseNow();
    if (self->phase_ == Phase::kReading || self->phase_ == Phase::kDraining) {
      const auto grace =
          Clock::now() + std::chrono::seconds(self->context_.config.stopGraceSeconds);
      // The deadline is only ever shortened here: with a grace of 5 seconds, 30 seconds left
      // become 5, but 2 seconds left stay 2. Connections being handled or written are not touched,
      // as Answer and AfterAnswer look at stopping_ themselves.
      if (grace < self->timer_.expiry()) self->SetDeadline(grace);
    }
  });
}

void HttpConnection::Close() {
  asio::post(socket_.get_executor(), [self = shared_from_this()] { self->CloseNow(); });
}

bool HttpConnection::Idle() const {
  return phase_ == Phase::kReading && parser_.Current() == RequestParser::State::kWaiting &&
         pending_.empty();
}

void HttpConnection::CloseNow() {
  // Several paths can end up here, such as a deadline, a write error and Stop; the flag makes the
  // first one win, so the server is told once.
  if (closed_) return;
  closed_ = true;
  boost::system::error_code ignored;
  socket_.close(ignored);
  timer_.cancel();
  // Swapping with an empty string gives the memory back, which clear() need not do. A running
  // handler may keep this object alive for a while yet.
  std::string().swap(pending_);
  context_.closed(this);
}

void HttpConnection::SetDeadline(Clock::time_point deadline) {
  // Setting a new expiry cancels the earlier wait, whose handler then gets an error and returns.
  timer_.expires_at(deadline);
  timer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
    if (error || self->closed_) return;
    // An earlier wait may have fired and been queued just before the deadline moved; checking the
    // current expiry keeps it from closing the connection.
    if (self->timer_.expiry() <= Clock::now()) self->CloseNow();
  });
}

void HttpConnection::WaitForBytes() {
  if (closed_) return;
  // Waiting for readability rather than reading into a buffer: an idle connection holds no
  // read buffer at all.
  socket_.async_wait(Socket::wait_read,
                     [self = shared_from_this()](const boost::system::error_code& error) {
                       self->OnReadable(error);
                     });
}

void HttpConnection::OnReadable(const boost::system::error_code& error) {
  if (closed_) return;
  if (error) return CloseNow();
  char piece[kReadPiece];
  std::size_t taken = 0;
  while (taken < kReadPerTurn) {
    boost::system::error_code readError;
    const std::size_t n = socket_.read_some(asio::buffer(piece), readError);
    if (readError == asio::error::would_block || readError == asio::error::try_again) break;
    // End of file and other errors only set a flag, so bytes read before them are still processed.
    // A client that sends its request and closes its sending side can still get an answer.
    if (readError) {
      peerDone_ = true;
      break;
    }
    if (phase_ != Phase::kDraining) pending_.append(piece, n);
    taken += n;
  }
  if (phase_ == Phase::kDraining) return peerDone_ ? CloseNow() : WaitForBytes();
  Process();
}

void HttpConnection::Process() {
  // Taken before Feed, which may move the parser on; the comparison below shows whether these
  // bytes began a new request.
  const bool wasWaiting = parser_.Current() == RequestParser::State::kWaiting;
  const auto state = parser_.Feed(pending_);
  // A slow client between reads holds only what is still unframed, not the last read's buffer.
  if (pending_.empty() && pending_.capacity() > kReadPiece) std::string().swap(pending_);
  const auto now = Clock::now();
  if (wasWaiting && !fresh_ && state != RequestParser::State::kWaiting) {
    // A kept-alive connection's next request: its header deadline runs from its first byte.
    SetDeadline(now + std::chrono::seconds(context_.config.headerTimeoutSeconds));
  }
  // The flag sets the body deadline once per request, so a client trickling bytes cannot keep
  // pushing it back.
  if (state == RequestParser::State::kBody && !sawBody_) {
    sawBody_ = true;
    SetDeadline(now + std::chrono::seconds(context_.config.readTimeoutSeconds));
    if (parser_.ExpectsContinue() && pending_.empty()) {
      // Every earlier answer is written by now, so these few bytes fit the socket's buffer.
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      boost::system::error_code ignored;
      socket_.send(asio::buffer(kContinue.data(), kContinue.size()), 0, ignored);
    }
  }
  switch (state) {
    case RequestParser::State::kFailed:
      return Refuse(parser_.Failure());
    case RequestParser::State::kComplete:
      return Dispatch();
    default:
      // The request is incomplete and nothing more can arrive.
      if (peerDone_) return CloseNow();
      return WaitForBytes();
  }
}

void HttpConnection::Dispatch() {
  phase_ = Phase::kHandling;
  // The read deadline must not run on while the handler works; Answer sets a new one for writing.
  timer_.cancel();
  auto target = std::make_shared<std::string>();
  bool keepAlive = false;
  auto request = std::make_shared<Request>(parser_.Take(*target, keepAlive));
  request->remoteAddress = address_;
  sawBody_ = false;
  head_ = request->method == "HEAD";
  // With a maximum of 100, the counter reaches 100 on the hundredth request, the comparison fails
  // and that answer is the last.
  keepAlive_ = keepAlive && !peerDone_ && ++answered_ < context_.config.keepAliveMaxRequests;
  asio::post(context_.workers, [self = shared_from_this(), request, target] {
    auto response = std::make_shared<Response>(self->context_.serve(*request, *target));
    if (response->stream) {
      self->StreamOnWorker(*response);
      return;
    }
    asio::post(self->socket_.get_executor(), [self, response] { self->Answer(*response); });
  });
}

void HttpConnection::Answer(const Response& response) {
  if (closed_) return;
  phase_ = Phase::kWriting;
  if (stopping_) keepAlive_ = false;
  // async_write only refers to the bytes, so the completion handler shares ownership of them until
  // the write ends.
  auto bytes = std::make_shared<std::string>(ResponseBytes(response, keepAlive_, head_));
  SetDeadline(Clock::now() + std::chrono::seconds(context_.config.readTimeoutSeconds));
  asio::async_write(
      socket_, asio::buffer(*bytes),
      [self = shared_from_this(), bytes](const boost::system::error_code& error, std::size_t) {
        if (error) return self->CloseNow();
        self->AfterAnswer();
      });
}

void HttpConnection::AfterAnswer() {
  if (closed_) return;
  if (!keepAlive_ || stopping_) {
    // Whatever else the client sent is read and dropped while the answer reaches it.
    boost::system::error_code ignored;
    socket_.shutdown(Socket::shutdown_send, ignored);
    return Drain();
  }
  fresh_ = false;
  phase_ = Phase::kReading;
  SetDeadline(Clock::now() + std::chrono::seconds(context_.config.keepAliveSeconds));
  if (!pending_.empty()) return Process();  // a pipelined request, answered in turn
  std::string().swap(pending_);
  WaitForBytes();
}

void HttpConnection::Refuse(const ParseFailure& failure) {
  keepAlive_ = false;
  // head_ may still be set from the previous request, and would then suppress the error's body.
  head_ = false;
  std::string().swap(pending_);
  Answer(Response::Error(failure.status, failure.code, failure.message));
}

void HttpConnection::Drain() {
  phase_ = Phase::kDraining;
  std::string().swap(pending_);
  // Set once: OnReadable does not extend it while draining, so a client that keeps sending is
  // still cut off after kDrainTime.
  SetDeadline(Clock::now() + kDrainTime);
  WaitForBytes();
}

// Runs on a worker, whose lambda in Dispatch holds the connection alive, so the plain this
// captured below stays valid.
void HttpConnection::StreamOnWorker(Response& response) {
  bool alive = WriteFromWorker(ResponseHead(response, false));
  if (alive && !head_) {
    // Empty pieces are skipped because a zero-length chunk ends a chunked body; the one after the
    // stream does that on purpose.
    response.stream(
        [this](std::string_view piece) { return piece.empty() || WriteFromWorker(Chunk(piece)); });
    WriteFromWorker(Chunk({}));
  } else {
    // The stream still runs, told at once that nobody listens, so it can release what it holds.
    response.stream([](std::string_view) { return false; });
  }
  asio::post(socket_.get_executor(), [self = shared_from_this()] {
    self->keepAlive_ = false;
    self->AfterAnswer();
  });
}

// Must not be called on the strand: it blocks until a write finishes there, and would be waiting
// for itself. Each call has its own time limit, so a long stream may go on as long as the client
// keeps reading.
bool HttpConnection::WriteFromWorker(std::string bytes) {
  auto done = std::make_shared<std::promise<bool>>();
  auto future = done->get_future();
  // Shared with the write handler, because after a timeout this function returns while the write
  // may still refer to the bytes.
  auto data = std::make_shared<std::string>(std::move(bytes));
  asio::post(socket_.get_executor(), [self = shared_from_this(), data, done] {
    if (self->closed_) return done->set_value(false);
    self->phase_ = Phase::kWriting;
    asio::async_write(self->socket_, asio::buffer(*data),
                      [data, done](const boost::system::error_code& error, std::size_t) {
                        done->set_value(!error);
                      });
  });
  if (future.wait_for(std::chrono::seconds(context_.config.readTimeoutSeconds)) !=
      std::future_status::ready) {
    Close();  // a client that stopped reading
    return false;
  }
  try {
    return future.get();
  } catch (const std::future_error&) {
    return false;
  }
}

}  // namespace tintrix::server
