/*
 * Pins down when service tasks deliver their outcome and how the shared backend session reports
 * its state. Continuations are queued when a task ends and run from the engine's Step, so the
 * tests step frames by hand and look at the effects before and after.
 */
#include "services/service_task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "services/backend_session.h"

namespace services {
namespace {

class ServiceTaskTest : public ::testing::Test {
 protected:
  // Each test gets its own engine, which has to exist before the tasks and the session are used.
  ServiceTaskTest() : engine_(engine::Engine::Options{}) {}
  engine::Engine engine_;
};

TEST_F(ServiceTaskTest, ContinuationsRunInALaterFrameNeverInsideTheFinishingCall) {
  ServiceTask<int> task;
  std::vector<std::string> seen;
  task.ContinueWith(
      [&](const ServiceTask<int>& t) { seen.push_back("a" + std::to_string(t.Result())); });
  task.SetResult(7);
  EXPECT_TRUE(seen.empty());
  engine_.Step(0.01);
  EXPECT_EQ(seen, std::vector<std::string>{"a7"});
  // Added after the end: still a later frame.
  task.ContinueWith([&](const ServiceTask<int>&) { seen.push_back("b"); });
  // The task has already ended, yet adding a continuation must not call it on the spot.
  EXPECT_EQ(seen.size(), 1u);
  engine_.Step(0.01);
  EXPECT_EQ(seen, (std::vector<std::string>{"a7", "b"}));
}

TEST_F(ServiceTaskTest, ATaskEndsOnceAndKeepsItsFirstOutcome) {
  ServiceTask<> task;
  // The first call settles the task; the result and the cancellation after it must leave the fault
  // and its inner errors untouched.
  task.SetFaulted("boom", {{17, "NetworkError", "no route"}});
  task.SetResult({});
  task.SetCanceled();
  EXPECT_TRUE(task.IsFaulted());
  EXPECT_EQ(task.Error(), "boom");
  ASSERT_EQ(task.InnerErrors().size(), 1u);
  EXPECT_EQ(task.InnerErrors()[0].name, "NetworkError");
  int calls = 0;
  // The sum shows both count and state: one faulted run gives 1, a repeat in the second frame 2,
  // any other outcome at least 100.
  task.ContinueWith([&](const ServiceTask<>& t) { calls += t.IsFaulted() ? 1 : 100; });
  engine_.Step(0.01);
  engine_.Step(0.01);
  EXPECT_EQ(calls, 1);
}

TEST_F(ServiceTaskTest, SessionNormalisesTheAddressAndAnnouncesChanges) {
  BackendSession& session = BackendSession::Get();
  EXPECT_EQ(session.availability(), BackendSession::Availability::Starting);
  int changes = 0;
  const engine::Subscription counting = session.changed.Add([&] { ++changes; });
  session.SetOnline("http://127.0.0.1:8080//");
  session.SetCredentials("u1", "tok");
  EXPECT_EQ(session.baseUrl(), "http://127.0.0.1:8080");
  EXPECT_TRUE(session.signedIn());
  session.SetOffline();
  EXPECT_TRUE(session.baseUrl().empty());
  // One announcement each for SetOnline, SetCredentials and SetOffline.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(&BackendSession::Get(), &session);
}

}  // namespace
}  // namespace services
