/*
 * Checks the engine's HTTP service against a real httplib server run by the fixture on its own
 * thread. A request is answered by a worker but delivered only when the engine steps, so a test
 * sends, calls AwaitWorkers, and then runs Frames before it reads the response.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "engine_fixture.h"

namespace engine::testing {
namespace {

// A small web server on loopback, on a free port.
class HttpTest : public EngineTest {
 protected:
  HttpTest() {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("hello", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      r.set_content("late", "text/plain");
    });
    // Binding here, before the thread starts, makes port_ known to the tests. The loop below then
    // holds them back until the server is running.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HttpTest() override {
    // stop makes listen_after_bind return, so that join can end. Without the join, destroying a
    // running std::thread would terminate the program.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::shared_ptr<HttpOperation> Get(const std::string& url, double timeout = 5) {
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = timeout;
    return engine_.http().Send(r);
  }
  // A failed ASSERT leaves only this helper; the calling test goes on.
  void AwaitWorkers() { ASSERT_TRUE(engine_.http().WaitForWorkers(10)); }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(HttpTest, AnswerArrivesOnTheMainThreadInTheNextFrame) {
  auto op = Get(Url("/ok"));
  AwaitWorkers();
  EXPECT_FALSE(op->isDone());  // answered by the worker, not yet delivered
  Frames(1);
  ASSERT_TRUE(op->isDone());
  EXPECT_TRUE(op->response().ok());
  EXPECT_EQ(op->response().status, 200);
  EXPECT_EQ(op->response().body, "hello");
}

TEST_F(HttpTest, ErrorsAreToldApart) {
  auto missing = Get(Url("/missing"));
  auto refused = Get("http://127.0.0.1:1/nothing");
  // The 0.3 s limit runs out well before the 1.5 s the route sleeps.
  auto slow = Get(Url("/slow"), 0.3);
  AwaitWorkers();
  Frames(1);
  EXPECT_EQ(missing->response().result, HttpResponse::Result::ProtocolError);
  EXPECT_EQ(missing->response().status, 404);
  EXPECT_EQ(refused->response().result, HttpResponse::Result::ConnectionError);
  EXPECT_FALSE(refused->response().error.empty());
  EXPECT_EQ(slow->response().result, HttpResponse::Result::ConnectionError);
  // A timeout shares its result with a refused connection, so only the error text tells them
  // apart. "imeout" matches with either a capital or a small t.
  EXPECT_NE(slow->response().error.find("imeout"), std::string::npos) << slow->response().error;
}

TEST_F(HttpTest, CallbackRunsOnceWithTheAnswer) {
  int calls = 0;
  HttpRequest r;
  r.url = Url("/ok");
  engine_.http().Send(r, [&](const HttpResponse& resp) {
    ++calls;
    EXPECT_EQ(resp.body, "hello");
  });
  AwaitWorkers();
  // Further frames after the delivery would show a callback that ran again.
  Frames(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(HttpTest, ReachabilityCanBeForcedBySettings) {
  engine_.platform().reachabilityMode = Platform::ReachabilityMode::NotReachable;
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  engine_.platform().reachabilityMode = Platform::ReachabilityMode::Reachable;
  // Only excludes NotReachable, so the test does not depend on which kind of network is reported.
  EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
}

}  // namespace
}  // namespace engine::testing
