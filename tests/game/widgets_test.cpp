/*
 * Runs the text, counting and floating-message widgets without the game around them and checks
 * what they show frame by frame. Each test builds its objects in a bare engine, starts an
 * animation and steps time by hand, so results depend on frame counts and not on a real clock.
 * Most of the rules concern overlap: what a new request does to one that is still running.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "presentation/counting.h"
#include "presentation/floating_message.h"
#include "presentation/text_animate.h"

namespace tintrix::testing {
namespace {

// The widgets on their own, on a bare engine.
class WidgetsTest : public ::testing::Test {
 protected:
  // Tweens are installed in the engine before any widget is created, so the animations have
  // something to run them.
  WidgetsTest() : engine_(TestOptions()) { tween::Install(engine_); }
  // A frame is a fixed 0.01 s, so 30 frames are 0.3 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      engine_.Step(0.01);
  }
  engine::Text& Label(const std::string& text) {
    engine::GameObject& o = engine_.world().CreateObject("Label");
    o.transform().SetFixed({0, 0}, {600, 120});
    auto& t = o.AddComponent<engine::Text>();
    t.SetText(text);
    return t;
  }
  engine::Engine engine_;
};

TEST_F(WidgetsTest, TextAnimationOnAnInactiveLabelChangesNothing) {
  engine::Text& t = Label("old");
  auto& anim = t.gameObject().AddComponent<TextAnimate>();
  t.gameObject().SetActive(false);
  // A request made while the label is inactive is dropped, not kept for later: the old text is
  // still there 0.3 s after the label comes back.
  anim.TextAnimation("new", 0, std::nullopt, nullptr);
  t.gameObject().SetActive(true);
  Frames(30);
  EXPECT_EQ(t.text(), "old");
}

// A new request cancels the waiting one together with its callback. Code that relies on the
// callback must therefore expect it not to come when another text follows.
TEST_F(WidgetsTest, OnlyTheLaterOfTwoAnimationsInAFramePlays) {
  engine::Text& t = Label("");
  auto& anim = t.gameObject().AddComponent<TextAnimate>();
  std::vector<std::string> done;
  anim.TextAnimation("first", 0, std::nullopt, [&](bool) { done.push_back("first"); });
  anim.TextAnimation("second", 0, engine::Color{1, 0, 0, 1},
                     [&](bool) { done.push_back("second"); });
  EXPECT_EQ(t.text(), "");  // a delay of 0 still waits for a later frame
  Frames(30);
  EXPECT_EQ(t.text(), "second");
  EXPECT_EQ(done, (std::vector<std::string>{"second"}));
  EXPECT_EQ(t.color, (engine::Color{1, 0, 0, 1}));
}

TEST_F(WidgetsTest, PopupSwellsAndSettlesBackToItsScale) {
  engine::Text& t = Label("");
  auto& anim = t.gameObject().AddComponent<TextAnimate>();
  anim.TextAnimation("Meaning", 0, std::nullopt, nullptr);
  // At 0.11 s the label is near the top of its swell, above 1.2 times its size, and by 0.26 s it
  // is back at 1.
  Frames(11);
  EXPECT_GT(t.transform().localScale.x, 1.2f);
  Frames(15);
  EXPECT_NEAR(t.transform().localScale.x, 1.0f, 1e-4);
}

TEST_F(WidgetsTest, CountingStepsWithGroupingAndJumpsWithout) {
  engine::Text& t = Label("");
  auto& count = t.gameObject().AddComponent<Counting>();
  count.originalFontSize = 48;
  count.JustUpdateText(1000, false);
  std::set<std::string> shown;
  count.StartTextCounting(1200, false);
  // The text is collected on each frame, because the intermediate values are gone once the count
  // has ended.
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    shown.insert(t.text());
  }
  EXPECT_EQ(t.text(), "1,200");
  EXPECT_TRUE(shown.count("1,100") > 0 || shown.count("1,102") > 0 || shown.size() > 10);
  EXPECT_EQ(count.Value(), 1200);
  EXPECT_FLOAT_EQ(t.fontSize(), 48);
  // Setting the same value directly drops the separator, so 1,200 becomes 1200.
  count.JustUpdateText(1200, false);
  EXPECT_EQ(t.text(), "1200");
}

// The step is a thirtieth of the gap in whole numbers, but at least 1. A gap of 5 goes up by ones.
// A gap of 100 goes up by 3, so 33 steps reach 99 and the 34th is cut short to land on 100.
TEST_F(WidgetsTest, CountingTakesOneStepPerThirtiethAndStepsOfAThirtiethOfTheGap) {
  engine::Text& t = Label("");
  auto& count = t.gameObject().AddComponent<Counting>();
  count.JustUpdateText(0, false);
  count.UpdateText(5);  // no swell: count at once
  std::vector<std::string> seen{t.text()};
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    if (seen.back() != t.text()) seen.push_back(t.text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  count.JustUpdateText(0, false);
  count.UpdateText(100);
  // Starts at 1 because the first step is taken inside the call, before any frame has passed.
  int steps = 1;
  std::string last = t.text();
  EXPECT_EQ(last, "3");
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    if (t.text() != last) {
      last = t.text();
      ++steps;
    }
  }
  EXPECT_EQ(steps, 34);
  EXPECT_EQ(last, "100");
}

TEST_F(WidgetsTest, RestartingACountGoesOnFromTheValueAtRestWithoutASecondSwell) {
  engine::Text& t = Label("");
  auto& count = t.gameObject().AddComponent<Counting>();
  count.originalFontSize = 40;
  count.JustUpdateText(0, false);
  count.StartTextCounting(60, false);
  Frames(30);
  // The enlarged size is kept for comparison: swelling again from here would exceed it, and
  // repeated restarts would make the text grow.
  const float swollen = t.fontSize();
  EXPECT_GT(swollen, 40);
  count.StartTextCounting(90, false);  // during the count
  Frames(1);
  EXPECT_LE(t.fontSize(), swollen + 1e-3);
  Frames(200);
  EXPECT_EQ(count.Value(), 90);
  EXPECT_EQ(t.text(), "90");
}

// Parts that are zero are left out, so 3600 is just "1h", while 3725 splits into 3600 + 120 + 5.
// Zero itself still gives "0s" and not an empty text.
TEST(CountingFormat, DurationsWithBlanks) {
  for (auto [seconds, text] :
       {std::pair{59, "59s"}, {3600, "1h"}, {3725, "1h 2m 5s"}, {60, "1m"}, {0, "0s"}}) {
    EXPECT_EQ(Counting::FormatTime(seconds), text);
  }
}

TEST_F(WidgetsTest, SecondFloatingMessageReplacesTheFirstFromTheStart) {
  FloatingMessage* floater = nullptr;
  engine::GameObject* pop = nullptr;
  engine::Text* text = nullptr;
  {
    engine::World::BuildScope scope(engine_.world());  // wired before Awake, as a scene is
    engine::GameObject& holder = engine_.world().CreateObject("Floater");
    pop = &engine_.world().CreateObject("Pop", &holder);
    pop->AddComponent<engine::CanvasGroup>();
    text = &pop->AddComponent<engine::Text>();
    floater = &holder.AddComponent<FloatingMessage>();
    floater->FloatTransform = pop;
    floater->messageTextUI = text;
  }
  floater->ShowMessage("Watch Out !!", engine::Color::White());
  Frames(100);
  // The first message has run for 1 s here. If its ending were not cancelled, it would hide the
  // second one halfway through, before the check at 1.5 s.
  floater->ShowMessage("Missed !", engine::Color::White());
  EXPECT_EQ(text->text(), "Missed !");
  Frames(150);
  EXPECT_TRUE(pop->activeSelf());  // 1.5 s into its own 2 s
  Frames(60);
  EXPECT_FALSE(pop->activeSelf());
  EXPECT_FLOAT_EQ(pop->GetComponent<engine::CanvasGroup>()->alpha, 0);
}

}  // namespace
}  // namespace tintrix::testing
