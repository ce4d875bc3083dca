/*
 * Cuts a connection's bytes into HTTP requests with a Beast parser that lives for one message.
 * Feed creates that parser when bytes arrive, advances the state through header and body, and
 * stops at kComplete or kFailed. Take must follow kComplete: it moves the request out and drops
 * the parser, which lets Feed go on with the next one. ParseRequestStream runs this cycle over a
 * complete byte string.
 */
#include "http/RequestParser.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <iterator>
#include <optional>

namespace tintrix::server {

namespace http = boost::beast::http;

class RequestParser::Beast {
 public:
  std::optional<http::request_parser<http::string_body>> parser;
};

RequestParser::RequestParser(const HttpLimits& limits)
    : limits_(limits), beast_(std::make_unique<Beast>()) {}

RequestParser::~RequestParser() = default;

void RequestParser::Fail(int status, std::string code, std::string message) {
  state_ = State::kFailed;
  failure_ = {status, std::move(code), std::move(message)};
}

// Runs once per request, as soon as the header is complete and before a body is waited for. A
// refusal here sets kFailed, which Feed tests before it can report completion.
void RequestParser::CheckHeader() {
  const auto& parser = *beast_->parser;
  const auto& head = parser.get();
  if (static_cast<std::size_t>(std::distance(head.begin(), head.end())) > limits_.maxHeaderCount) {
    return Fail(431, "HEADERS_TOO_LARGE", "The request has too many header fields.");
  }
  // A coding other than chunked last leaves the body's end unknown: what follows could be
  // read as another request.
  if (head.find(http::field::transfer_encoding) != head.end() && !parser.chunked()) {
    return Fail(400, "BAD_REQUEST", "The request's transfer coding is not supported.");
  }
}

RequestParser::State RequestParser::Feed(std::string& input) {
  // Consumed bytes are dropped once at the end: erasing after every piece (a chunk, say) would
  // move the rest of a long pipelined input again and again.
  std::size_t consumed = 0;
  // With a request complete or failed, another Feed consumes nothing. Completion is left through
  // Take.
  while (state_ != State::kComplete && state_ != State::kFailed && consumed < input.size()) {
    // The limits are set on each new parser before it sees a byte, since they do not carry over
    // from the previous request.
    if (!beast_->parser) {
      auto& parser = beast_->parser.emplace();
      parser.header_limit(static_cast<std::uint32_t>(limits_.maxHeaderBytes));
      parser.body_limit(limits_.maxBodyBytes);
      state_ = State::kHeader;
    }
    auto& parser = *beast_->parser;
    boost::system::error_code error;
    const std::size_t used =
        parser.put(boost::asio::buffer(input.data() + consumed, input.size() - consumed), error);
    consumed += used;
    // The header is still partial. The unused bytes stay in the input, and the next call offers
    // them again together with what has arrived since.
    if (error == http::error::need_more) break;
    if (error == http::error::header_limit) {
      Fail(431, "HEADERS_TOO_LARGE", "The request's header is too large.");
    } else if (error == http::error::body_limit) {
      Fail(413, "PAYLOAD_TOO_LARGE", "The request body is too large.");
    } else if (error == http::error::bad_content_length) {
      Fail(400, "BAD_REQUEST", "The request's Content-Length is missing, repeated or malformed.");
    } else if (error) {
      Fail(400, "BAD_REQUEST", "The request could not be read.");
    } else if (parser.is_header_done() && state_ == State::kHeader) {
      // Beast stops after the header by default, so body bytes are read in a later pass of the
      // loop. A request without a body passes through kBody and becomes kComplete in this same
      // pass.
      state_ = State::kBody;
      CheckHeader();
    }
    if (state_ != State::kFailed && parser.is_done()) state_ = State::kComplete;
    // A pass that used no bytes and reached no end would repeat forever on the same input.
    if (used == 0 && state_ != State::kComplete && state_ != State::kFailed) break;
  }
  input.erase(0, consumed);
  return state_;
}

// Beast writes the version as major times ten plus minor, so 11 is HTTP/1.1; an older client's
// Expect is ignored.
bool RequestParser::ExpectsContinue() const {
  if (state_ != State::kBody || !beast_->parser) return false;
  const auto& head = beast_->parser->get();
  const auto expect = head.find(http::field::expect);
  return head.version() >= 11 && expect != head.end() &&
         boost::beast::iequals(expect->value(), "100-continue");
}

// Requires kComplete, because the parser is dereferenced unchecked. The method, headers and body
// are filled in; the target goes out undecoded through its own parameter.
Request RequestParser::Take(std::string& target, bool& keepAlive) {
  auto& parser = *beast_->parser;
  auto& message = parser.get();
  Request request;
  request.method = std::string(message.method_string());
  target = std::string(message.target());
  for (const auto& field : message) {
    request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }
  request.body = std::move(message.body());
  // Has to be read before the reset below, which destroys the message as well.
  keepAlive = parser.keep_alive();
  beast_->parser.reset();
  state_ = State::kWaiting;
  return request;
}

ParsedStream ParseRequestStream(std::string_view bytes, const HttpLimits& limits) {
  ParsedStream stream;
  RequestParser parser(limits);
  std::string input(bytes);
  while (true) {
    const auto state = parser.Feed(input);
    if (state == RequestParser::State::kComplete) {
      ParsedStream::Entry entry;
      entry.request = parser.Take(entry.target, entry.keepAlive);
      stream.requests.push_back(std::move(entry));
      continue;
    }
    if (state == RequestParser::State::kFailed) {
      stream.failed = true;
      stream.failure = parser.Failure();
    } else {
      // Ending in kWaiting with nothing left over means the bytes stopped exactly between two
      // requests.
      stream.incomplete = state != RequestParser::State::kWaiting || !input.empty();
    }
    return stream;
  }
}

}  // namespace tintrix::server
