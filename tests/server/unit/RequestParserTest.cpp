/*
 * Feeds raw HTTP/1.x bytes to the request parser and checks how it frames, refuses or waits for
 * them. Whole streams go through ParseRequestStream, which gives back the finished requests along
 * with failed and incomplete flags; the last test drives RequestParser itself, calling Take each
 * time Feed reports kComplete. All of them share the small limits below, so streams just at or
 * just over a limit stay short.
 */
#include <gtest/gtest.h>

#include <string>

#include "http/RequestParser.h"

namespace tintrix::server {
namespace {

HttpLimits SmallLimits() {
  HttpLimits limits;
  limits.maxHeaderBytes = 2048;
  limits.maxHeaderCount = 20;
  limits.maxBodyBytes = 1024;
  return limits;
}

// The index makes every header name distinct (X-Line-0, X-Line-1, ...), so the lines can't be
// taken for repeats of one header.
std::string Lines(const std::string& line, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += line + std::to_string(i) + ": x\r\n";
  return out;
}

struct Refusal {
  const char* name;
  std::string bytes;
  int status;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

class RequestParserRefuses : public ::testing::TestWithParam<Refusal> {};

// Each is refused from what has arrived so far: none of these streams is complete, so a
// parser that waited for the rest would report "incomplete" instead.
TEST_P(RequestParserRefuses, AsSoonAsTheFaultArrives) {
  const ParsedStream parsed = ParseRequestStream(GetParam().bytes, SmallLimits());
  EXPECT_TRUE(parsed.failed);
  EXPECT_EQ(parsed.failure.status, GetParam().status) << parsed.failure.message;
  EXPECT_TRUE(parsed.requests.empty());
}

// Chunk sizes are hexadecimal: 401 announces 1025 bytes, one over the limit, and must fail with
// only 100 of them sent. Two chunks of 200 (512 bytes each) reach exactly 1024, so it is the size
// line of the third, 1, that goes over. The 21 header lines break the count limit of 20 while
// staying well under 2048 bytes; the 3000-byte header breaks the size limit without its line ever
// ending.
INSTANTIATE_TEST_SUITE_P(
    Streams, RequestParserRefuses,
    ::testing::Values(
        Refusal{"lengthOverTheLimit", "POST /x HTTP/1.1\r\nContent-Length: 1025\r\n\r\n", 413},
        Refusal{
            "chunkOverTheLimit",
            "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n401\r\n" + std::string(100, 'a'),
            413},
        Refusal{"chunksAddingUpOverTheLimit",
                "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string("200\r\n") +
                    std::string(512, 'a') + "\r\n200\r\n" + std::string(512, 'a') + "\r\n1\r\n",
                413},
        Refusal{"tooManyHeaderLines", "GET /x HTTP/1.1\r\n" + Lines("X-Line-", 21) + "\r\n", 431},
        Refusal{"headerOverTheSize", "GET /x HTTP/1.1\r\nX-Big: " + std::string(3000, 'b'), 431},
        Refusal{"conflictingLengths",
                "POST /x HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nabc", 400},
        Refusal{"conflictingLengthList", "POST /x HTTP/1.1\r\nContent-Length: 5, 6\r\n\r\nabc",
                400},
        Refusal{"lengthAndChunked",
                "POST /x HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        Refusal{"codingOtherThanChunkedLast",
                "POST /x HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\nGET /y HTTP/1.1\r\n", 400},
        Refusal{"notHttp", "HELLO\r\n\r\n", 400},
        Refusal{"otherVersion", "GET /x HTTP/2.0\r\n\r\n", 400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestParser, SplitsPipelinedRequestsInOrder) {
  const ParsedStream parsed = ParseRequestStream(
      "GET /first HTTP/1.1\r\nHost: a\r\n\r\n"
      "POST /second HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello"
      "POST /third HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"
      "GET /fourth HTTP/1.1\r\nConnection: close\r\n\r\n"
      "GET /fif",
      SmallLimits());
  EXPECT_FALSE(parsed.failed);
  EXPECT_TRUE(parsed.incomplete);
  // Fatal on a mismatch, because the checks below index up to requests[3]. The cut-off "GET /fif"
  // must show up as incomplete, neither as a fifth request nor as a failure.
  ASSERT_EQ(parsed.requests.size(), 4u);
  EXPECT_EQ(parsed.requests[0].target, "/first");
  EXPECT_EQ(parsed.requests[0].request.Header("host"), "a");
  EXPECT_EQ(parsed.requests[1].request.body, "hello");
  EXPECT_EQ(parsed.requests[2].request.method, "POST");
  EXPECT_EQ(parsed.requests[2].request.body, "abcde");
  // HTTP/1.1 keeps the connection open unless told otherwise, so only the request with
  // "Connection: close" turns this off.
  EXPECT_TRUE(parsed.requests[2].keepAlive);
  EXPECT_EQ(parsed.requests[3].target, "/fourth");
  EXPECT_FALSE(parsed.requests[3].keepAlive);
}

// 1024 is the largest body SmallLimits allows; 1025 is refused above. Repeating Content-Length is
// accepted only because both values agree.
TEST(RequestParser, TakesABodyExactlyAtTheLimitAndRepeatedEqualLengths) {
  const std::string body(1024, 'z');
  const ParsedStream parsed = ParseRequestStream(
      "PUT /x HTTP/1.1\r\nContent-Length: 1024\r\nContent-Length: 1024\r\n\r\n" + body,
      SmallLimits());
  ASSERT_EQ(parsed.requests.size(), 1u);
  EXPECT_EQ(parsed.requests[0].request.body, body);
  EXPECT_FALSE(parsed.failed);
}

TEST(RequestParser, FedAByteAtATimeFramesTheSameRequest) {
  const std::string stream =
      "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nwxyz\r\n0\r\n\r\nGET /y "
      "HTTP/1.0\r\n\r\n";
  RequestParser parser(SmallLimits());
  std::string input;
  std::vector<std::string> bodies;
  for (const char c : stream) {
    input += c;
    // Checked after every byte, so a request reported too early, or twice, would change the list
    // compared at the end. Each entry is body plus target: "wxyz" and "/x" for the first, just
    // "/y" for the second, which has no body.
    if (parser.Feed(input) == RequestParser::State::kComplete) {
      std::string target;
      bool keepAlive = true;
      const Request request = parser.Take(target, keepAlive);
      bodies.push_back(request.body + target);
    }
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"wxyz/x", "/y"}));
}

}  // namespace
}  // namespace tintrix::server
