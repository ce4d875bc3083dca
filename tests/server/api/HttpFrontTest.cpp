/*
 * Exercises the server's HTTP layer with hand-written bytes, which an ordinary HTTP client would
 * not send. A small worker count and short deadlines are set before the server starts, so that a
 * few connections can crowd it and timeouts pass quickly. Derived fixtures adjust single limits
 * through Configure or add a table of requests. Most checks pair a badly behaved connection with a
 * bound on how soon it is answered or closed, and several ask whether a newcomer is still served
 * meanwhile.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/RawConnection.h"
#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

using namespace std::chrono_literals;

// The HTTP layer itself, seen from raw sockets: slow, crowded, oversized and malformed
// clients. The store plays no part here, so SQLite alone serves.
class HttpFront : public ::testing::Test {
 protected:
  // Order matters: the common limits are set first, Configure may then replace them, and the
  // server starts last with the result. Keep-alive is far longer than the tests' own waits, so it
  // does not close an idle connection before another limit does.
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(StoreKind::Sqlite);
    Config config = TestConfig(*database_);
    config.http.threads = 4;
    config.http.headerTimeoutSeconds = 1;
    config.http.readTimeoutSeconds = 2;
    config.http.keepAliveSeconds = 30;
    config.http.maxConnectionsPerAddress = 64;
    Configure(config);
    server_ = std::make_unique<TestServer>(*database_, std::move(config));
  }
  virtual void Configure(Config&) {}

  int Port() const { return server_->Port(); }
  // A request from a newcomer; 0 if no answer came.
  int Newcomer(const std::string& from = "127.0.0.1") {
    // The second argument is the client's own loopback address, which lets a test count against a
    // different per-address limit.
    RawConnection connection(Port(), from);
    connection.Send("GET /healthz HTTP/1.1\r\nHost: t\r\n\r\n");
    return connection.Read(3s).status;
  }

  // Declared before the server so that it is destroyed after it; the server is built on this
  // database.
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<TestServer> server_;
};

TEST_F(HttpFront, TricklingHeadersAreCutAtTheDeadlineAndStarveNobody) {
  // The text has 71 characters and no closing blank line. Since 25 of them are sent, the header is
  // still unfinished when the loop ends.
  const std::string header = "GET /healthz HTTP/1.1\r\nX-Slow: " + std::string(40, 's');
  std::vector<RawConnection> tricklers;
  // Sixteen slow clients against four workers: if each held a worker while it trickled, none would
  // be left.
  for (int i = 0; i < 16; ++i)
    tricklers.emplace_back(Port());
  bool answered = false;
  for (std::size_t byte = 0; byte < 25; ++byte) {  // 2.5 s, past the 1 s header deadline
    for (auto& trickler : tricklers)
      trickler.Send(header.substr(byte, 1));
    // About 0.3 s in, well before the 1 s deadline, so the slow connections are still open when
    // the newcomer asks.
    if (byte == 3) answered = Newcomer() == 200;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(answered) << "a newcomer waited behind the tricklers";
  for (auto& trickler : tricklers) {
    EXPECT_TRUE(trickler.ClosedWithin(1s)) << "a trickler outlived its header deadline";
  }
}

TEST_F(HttpFront, ATricklingBodyIsCutAtTheBodyDeadline) {
  RawConnection slow(Port());
  // Declares 1000 bytes, but at most 61 are ever sent, so the body cannot complete.
  slow.Send("PUT /v1/db/x HTTP/1.1\r\nContent-Length: 1000\r\n\r\n{");
  bool cut = false;
  for (int i = 0; i < 60 && !cut; ++i) {  // 6 s of trickle against a 2 s deadline
    slow.Send(" ");
    // The wait for the close also sets the pace, one byte about every 100 ms. A timeout that
    // restarted with each byte would never fire here; the deadline has to cover the whole body.
    cut = slow.ClosedWithin(100ms);
  }
  EXPECT_TRUE(cut);
}

TEST_F(HttpFront, IdleConnectionsFarBeyondTheWorkersDelayNobody) {
  std::vector<RawConnection> idle;
  for (int i = 0; i < 400; ++i) {
    idle.emplace_back(Port(), "127.0.0." + std::to_string(10 + i / 50));
    ASSERT_TRUE(idle.back().Connected());
  }
  // Half of them mid-request too: a header begun and left.
  for (std::size_t i = 0; i < idle.size(); i += 2)
    idle[i].Send("GET /heal");
  EXPECT_EQ(Newcomer(), 200);
}

class HttpFrontCapped : public HttpFront {
  void Configure(Config& config) override { config.http.maxConnectionsPerAddress = 8; }
};

TEST_F(HttpFrontCapped, ConnectionsPerAddressAreCappedAndReleased) {
  std::vector<RawConnection> held;
  for (int i = 0; i < 8; ++i)
    held.emplace_back(Port(), "127.0.0.3");
  // The ninth connection from an address that may hold eight.
  RawConnection over(Port(), "127.0.0.3");
  const RawAnswer refused = over.Read(3s);  // told at once, before it asks
  EXPECT_EQ(refused.status, 503);
  EXPECT_TRUE(over.ClosedWithin(1s));
  EXPECT_EQ(Newcomer("127.0.0.4"), 200) << "another address is not held to that cap";

  // Destroying the connection closes it, but the server notices a little later, so the freed place
  // is polled for about two seconds and not expected at once.
  held.pop_back();
  int status = 0;
  for (int attempt = 0; attempt < 40 && status != 200; ++attempt) {
    std::this_thread::sleep_for(50ms);
    status = Newcomer("127.0.0.3");
  }
  EXPECT_EQ(status, 200) << "a closed connection still counts against its address";
}

struct Oversized {
  const char* name;
  std::string head;
  std::string body;  // sent after the head; far less than the declared or chunked total
};

// Gives the test framework the case's name to print in place of the raw bytes of the struct.
void PrintTo(const Oversized& oversized, std::ostream* out) {
  *out << oversized.name;
}

class HttpFrontBodies : public HttpFront, public ::testing::WithParamInterface<Oversized> {};

// The answer comes while the client is still sending, whatever the transfer coding; a
// server that read to the end first would not answer at all here.
TEST_P(HttpFrontBodies, OverTheLimitAre413AsSoonAsThatIsKnown) {
  RawConnection client(Port());
  client.Send(GetParam().head);
  client.Send(GetParam().body);
  const RawAnswer answer = client.Read(3s);
  EXPECT_EQ(answer.status, 413);
  EXPECT_NE(answer.body.find("PAYLOAD_TOO_LARGE"), std::string::npos) << answer.body;
  // The rest of the body is still unread, so the connection cannot carry another request and must
  // be closed.
  EXPECT_EQ(answer.Header("Connection"), "close");
  EXPECT_TRUE(client.ClosedWithin(3s));
}

// Writes chunks in transfer-coding form: 1024 gives the size line "400", in hexadecimal. The
// closing zero-length chunk is left out, so the body never ends by itself.
std::string Chunks(int count, std::size_t size) {
  char line[32];
  std::snprintf(line, sizeof line, "%zx\r\n", size);
  std::string out;
  for (int i = 0; i < count; ++i)
    out += line + std::string(size, 'c') + "\r\n";
  return out;
}

// The same excess is announced in three ways. 10000000 in hexadecimal is 268435456, the length the
// first case declares, so two cases can be refused on a number alone; the chunked one exceeds the
// limit only by its sum, 80 times 1024 bytes.
INSTANTIATE_TEST_SUITE_P(
    Codings, HttpFrontBodies,
    ::testing::Values(
        Oversized{"declaredLength",
                  "POST /v1/auth/signout HTTP/1.1\r\nContent-Length: 268435456\r\n\r\n", "{"},
        Oversized{"chunked", "POST /v1/auth/signout HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
                  Chunks(80, 1024)},
        Oversized{"oneHugeChunk",
                  "POST /v1/auth/signout HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
                  "10000000\r\n" + std::string(1000, 'c')}),
    [](const auto& info) { return std::string(info.param.name); });

struct Malformed {
  const char* name;
  std::string request;
  int status;
};

void PrintTo(const Malformed& malformed, std::ostream* out) {
  *out << malformed.name;
}

class HttpFrontHeads : public HttpFront, public ::testing::WithParamInterface<Malformed> {};

TEST_P(HttpFrontHeads, AreRefusedWithTheirStatus) {
  RawConnection client(Port());
  client.Send(GetParam().request);
  EXPECT_EQ(client.Read(3s).status, GetParam().status);
  EXPECT_TRUE(client.ClosedWithin(3s));
}

// The closing blank line is left to the caller. For 5000 lines the result is 78890 bytes.
std::string HeaderLines(int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += "X-Line-" + std::to_string(i) + ": v\r\n";
  return out;
}

// Many short lines and one long line both overrun the header limits. In the last case the two
// lengths disagree on where the body ends: after "{}" by the first, ten bytes into the following
// GET by the second, so neither may be chosen.
INSTANTIATE_TEST_SUITE_P(
    Requests, HttpFrontHeads,
    ::testing::Values(
        Malformed{"thousandsOfHeaderLines",
                  "GET /healthz HTTP/1.1\r\n" + HeaderLines(5000) + "\r\n", 431},
        Malformed{"aHugeHeader",
                  "GET /healthz HTTP/1.1\r\nX-Big: " + std::string(64 * 1024, 'b') + "\r\n\r\n",
                  431},
        Malformed{"conflictingLengths",
                  "POST /v1/auth/anonymous HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: "
                  "12\r\n\r\n{}GET /x HTTP/1.1\r\n\r\n",
                  400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpFront, PipelinedRequestsAreAnsweredInOrderAndHeadSendsNoBody) {
  RawConnection client(Port());
  client.Send(
      "GET /healthz HTTP/1.1\r\n\r\n"
      "HEAD /healthz HTTP/1.1\r\n\r\n"
      "GET /v1/nothing HTTP/1.1\r\n\r\n"
      "POST /v1/auth/anonymous HTTP/1.1\r\nContent-Length: 0\r\n\r\n"
      "HEAD /v1/config HTTP/1.1\r\n\r\n"
      "GET /v1/config HTTP/1.1\r\n\r\n");
  const RawAnswer get = client.Read(3s);
  // The second argument is set for answers to HEAD, whose Content-Length describes a body that
  // does not follow.
  const RawAnswer head = client.Read(3s, true);
  EXPECT_EQ(get.status, 200);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.Header("Content-Length"), std::to_string(get.body.size()));
  EXPECT_EQ(head.Header("Content-Type"), "application/json");
  // Had HEAD carried a body, these would be read out of step.
  EXPECT_EQ(client.Read(3s).status, 404);
  const RawAnswer signedIn = client.Read(3s);
  EXPECT_EQ(signedIn.status, 200);
  EXPECT_NE(signedIn.body.find("idToken"), std::string::npos);
  const RawAnswer configHead = client.Read(3s, true);
  const RawAnswer config = client.Read(3s);
  EXPECT_EQ(configHead.status, 200);
  EXPECT_EQ(config.status, 200);
  EXPECT_EQ(configHead.Header("Content-Length"), std::to_string(config.body.size()));
}

// curl asks for this before any body over 1 KiB; without it, it waits a second each time.
TEST_F(HttpFront, ABodyAwaitingContinueIsInvitedThenServed) {
  RawConnection client(Port());
  client.Send(
      "POST /v1/auth/anonymous HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
  // The interim answer must come before a single body byte is sent; the final one follows on the
  // same connection.
  EXPECT_EQ(client.Read(3s).status, 100);
  client.Send("{}");
  const RawAnswer answer = client.Read(3s);
  EXPECT_EQ(answer.status, 200);
  EXPECT_NE(answer.body.find("idToken"), std::string::npos) << answer.body;
}

TEST_F(HttpFront, RangeIsNotAppliedToAnswers) {
  RawConnection client(Port());
  client.Send("GET /v1/config HTTP/1.1\r\n\r\n");
  const RawAnswer whole = client.Read(3s);
  ASSERT_EQ(whole.status, 200);
  // A single byte, many overlapping ranges and a suffix. Each is answered with the full body and
  // status 200, as if the header were absent.
  for (const char* range : {"bytes=0-0", "bytes=0-1,0-1,0-1,0-1,0-1,0-1", "bytes=-1"}) {
    client.Send(std::string("GET /v1/config HTTP/1.1\r\nRange: ") + range + "\r\n\r\n");
    const RawAnswer ranged = client.Read(3s);
    EXPECT_EQ(ranged.status, 200) << range;
    EXPECT_EQ(ranged.body, whole.body) << range;
    EXPECT_EQ(ranged.Header("Content-Range"), "") << range;
  }
}

class HttpFrontStopping : public HttpFront {
  // With a body deadline of 60 s, a cut within the test's 10 s can only come from the stop and its
  // grace of 1 s.
  void Configure(Config& config) override {
    config.http.readTimeoutSeconds = 60;
    config.http.stopGraceSeconds = 1;
  }
};

TEST_F(HttpFrontStopping, StopCutsASlowBodyAfterTheGrace) {
  RawConnection slow(Port());
  slow.Send("PUT /v1/db/x HTTP/1.1\r\nContent-Length: 1000\r\n\r\n{");
  RawConnection idle(Port());
  std::this_thread::sleep_for(200ms);  // the server has the slow one's head
  // Stopping runs on its own thread so that the test can keep feeding the slow body meanwhile.
  std::thread stopper([this] { server_->Stop(); });
  bool cut = false;
  for (int i = 0; i < 100 && !cut; ++i) {  // 10 s, far below the body deadline
    slow.Send(" ");
    cut = slow.ClosedWithin(100ms);
  }
  // A std::thread destroyed while still joinable ends the process, so it is joined before the
  // results are judged.
  stopper.join();
  EXPECT_TRUE(cut);
  EXPECT_TRUE(idle.ClosedWithin(1s));
}

}  // namespace
}  // namespace tintrix::server::testing
