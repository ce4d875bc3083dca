/*
 * Checks how Event, UIEvent and Subscription add, call and drop listeners. AddListener gives an id
 * that Remove takes, while Add gives a Subscription that removes its listener when it is
 * destroyed, reset or assigned over. Many of the tests change the listeners in the middle of a
 * raise, or end the event before its subscriptions, since those are the cases where a list in use
 * could go wrong. UIEvent adds persistent listeners, which RemoveAllListeners leaves in place.
 */
#include "engine/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(EventTest, SameFunctionAddedTwiceIsCalledTwice) {
  Event<int> e;
  int sum = 0;
  auto add = [&](int v) { sum += v; };
  // Listeners are not compared with each other, so both copies run: 5 + 5 = 10.
  e.AddListener(add);
  e.AddListener(add);
  e.Invoke(5);
  EXPECT_EQ(sum, 10);
  EXPECT_EQ(e.ListenerCount(), 2);
}

TEST(EventTest, RemoveByHandleRemovesOnlyThatListener) {
  Event<> e;
  int a = 0, b = 0;
  const ListenerId ida = e.AddListener([&] { ++a; });
  e.AddListener([&] { ++b; });
  EXPECT_TRUE(e.Remove(ida));
  // An id that was already removed is answered with false and changes nothing.
  EXPECT_FALSE(e.Remove(ida));
  e.Invoke();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST(EventTest, ListenersChangedDuringARaiseTakeEffectSafely) {
  Event<> e;
  std::vector<std::string> calls;
  // Captured by reference, because the first listener must be added, and so run, before the id of
  // the second exists.
  ListenerId second = 0;
  e.AddListener([&] {
    calls.push_back("first");
    e.Remove(second);                                  // not called this time
    e.AddListener([&] { calls.push_back("added"); });  // first called next time
  });
  second = e.AddListener([&] { calls.push_back("second"); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  // The listener added in the first raise runs now. This raise adds one more, which again has to
  // wait, so "added" appears once.
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTest, ListenerMayRemoveItselfWhileRunning) {
  Event<> e;
  int calls = 0;
  ListenerId self = 0;
  self = e.AddListener([&] {
    ++calls;
    e.Remove(self);
  });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(e.HasListeners());
}

TEST(SubscriptionTest, ListenerStaysWhileTheSubscriptionLivesAndGoesWithIt) {
  Event<int> e;
  int sum = 0;
  {
    const Subscription held = e.Add([&](int v) { sum += v; });
    e.Invoke(2);
  }
  e.Invoke(5);
  EXPECT_EQ(sum, 2);
  EXPECT_FALSE(e.HasListeners());
}

TEST(SubscriptionTest, AssigningOverRemovesTheOldListenerAndMovingKeepsIt) {
  Event<> e;
  std::vector<std::string> calls;
  Subscription moved;
  {
    Subscription sub = e.Add([&] { calls.push_back("old"); });
    // The old listener goes at the assignment, before any raise, so "old" is never recorded.
    sub = e.Add([&] { calls.push_back("new"); });
    moved = std::move(sub);
  }  // the moved-from one goes, removing nothing
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
  // Assigning an empty subscription is enough to remove the listener held until then.
  moved = Subscription();
  EXPECT_FALSE(e.HasListeners());
}

// Subscriptions kept in a growing list move with it and stay added, on events of any type.
TEST(SubscriptionTest, SubscriptionsMovedByAGrowingListStayAdded) {
  Event<int> numbers;
  UIEvent<> click;
  // No space is reserved, so the vector moves its elements as it grows to 20. A move that dropped
  // a listener would leave heard below 10 + 10.
  std::vector<Subscription> subs;
  int heard = 0;
  for (int i = 0; i < 10; ++i) {
    subs.push_back(numbers.Add([&](int) { ++heard; }));
    subs.push_back(click.Add([&] { ++heard; }));
  }
  numbers.Invoke(1);
  click.Invoke();
  EXPECT_EQ(heard, 20);
  subs.clear();
  EXPECT_FALSE(numbers.HasListeners());
  EXPECT_FALSE(click.HasListeners());
}

// The event goes first (a scene's control, a service at shutdown): the subscription must not
// touch it afterwards.
TEST(SubscriptionTest, EventDestroyedFirstLeavesSubscriptionsHarmless) {
  // Declared outside the block so that they outlive the event. Each is then used in another way:
  // reset, assigned an empty one, or connected to a new event.
  Subscription reset;
  Subscription destroyed;
  Subscription assigned;
  {
    Event<int> e;
    reset = e.Add([](int) {});
    destroyed = e.Add([](int) {});
    assigned = e.Add([](int) {});
    EXPECT_TRUE(reset.Connected());
  }
  EXPECT_FALSE(reset.Connected());
  reset.Reset();
  assigned = Subscription();
  // Goes before the subscriptions too, as locals are destroyed in reverse order, so destroyed ends
  // its life still tied to a dead event.
  Event<int> later;
  int calls = 0;
  destroyed = later.Add([&](int) { ++calls; });
  later.Invoke(0);
  EXPECT_EQ(calls, 1);
}

TEST(SubscriptionTest, ListenersMayDropTheirOwnOrAnotherSubscriptionDuringARaise) {
  Event<> e;
  std::vector<std::string> calls;
  Subscription first;
  Subscription second;
  Subscription third;
  first = e.Add([&] {
    calls.push_back("first");
    first.Reset();           // itself: still running, not called again
    third = Subscription();  // a later one: not called this time
  });
  second = e.Add([&] {
    calls.push_back("second");
    second.Reset();
  });
  third = e.Add([&] { calls.push_back("third"); });
  e.Invoke();
  // By now all three are gone, so the second raise adds nothing to the two calls of the first.
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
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
  // Differs from Remove during a raise of an Event, which silences a later listener at once: here
  // "sound" still hears the current click, though it is gone for the next one.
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
