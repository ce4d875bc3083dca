#include "engine/event.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(EventTest, SameFunctionAddedTwiceIsCalledTwice) {
  Event<int> e;
  int sum = 0;
  auto add = [&](int v) { sum += v; };
  e.Add(add);
  e.Add(add);
  e.Invoke(5);
  EXPECT_EQ(sum, 10);
  EXPECT_EQ(e.ListenerCount(), 2);
}

TEST(EventTest, RemoveByHandleRemovesOnlyThatListener) {
  Event<> e;
  int a = 0, b = 0;
  const ListenerId ida = e.Add([&] { ++a; });
  e.Add([&] { ++b; });
  EXPECT_TRUE(e.Remove(ida));
  EXPECT_FALSE(e.Remove(ida));
  e.Invoke();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST(EventTest, ListenersChangedDuringARaiseTakeEffectSafely) {
  Event<> e;
  std::vector<std::string> calls;
  ListenerId second = 0;
  e.Add([&] {
    calls.push_back("first");
    e.Remove(second);                          // not called this time
    e.Add([&] { calls.push_back("added"); });  // first called next time
  });
  second = e.Add([&] { calls.push_back("second"); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTest, ListenerMayRemoveItselfWhileRunning) {
  Event<> e;
  int calls = 0;
  ListenerId self = 0;
  self = e.Add([&] {
    ++calls;
    e.Remove(self);
  });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(e.HasListeners());
}

TEST(UIEventTest, RemoveAllListenersKeepsSceneBoundOnes) {
  UIEvent<> click;
  std::vector<std::string> calls;
  click.AddPersistentListener([&] { calls.push_back("scene"); });
  click.AddListener([&] { calls.push_back("runtime"); });
  click.RemoveAllListeners();
  click.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene"}));
  EXPECT_EQ(click.RuntimeListenerCount(), 0);
}

// A control hidden by its own click still lets every listener of that click run, and only that one.
TEST(UIEventTest, ListenersRemovedDuringAClickStillHearThatClick) {
  UIEvent<> click;
  std::vector<std::string> calls;
  click.AddPersistentListener([&] {
    calls.push_back("scene");
    click.RemoveAllListeners();  // the panel hides
  });
  click.AddListener([&] { calls.push_back("sound"); });
  click.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "sound"}));
  EXPECT_EQ(click.RuntimeListenerCount(), 0);
  calls.clear();
  click.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene"}));
}

}  // namespace
}  // namespace engine
