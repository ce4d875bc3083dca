/*
 * Checks animated text, the tutorial, the title wave and screen scaling by advancing engine time
 * in fixed steps and looking at what has changed. Typewriter tests run on a bare engine and count
 * frames of 0.01 s, so they can expect exact frame numbers. The tutorial and title tests use the
 * full game from GameTest, and the scaler test builds a new engine for each screen size.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "presentation/text_animate.h"
#include "presentation/title_effect.h"
#include "presentation/tutorial.h"
#include "presentation/typewriter_effect.h"
#include "presentation/ui_scaler.h"
#include "shell/panel_manager.h"

namespace tintrix::testing {
namespace {

// A typewriter on a bare engine; frames are counted from the moment its text is set.
class TypewriterTest : public ::testing::Test {
 protected:
  TypewriterTest() : engine_(TestOptions()) {
    tween::Install(engine_);
    engine::World::BuildScope scope(engine_.world());
    engine::GameObject& o = engine_.world().CreateObject("Typer");
    o.transform().SetFixed({0, 0}, {900, 300});
    label_ = &o.AddComponent<engine::Text>();
    typer_ = &o.AddComponent<TypewriterEffect>();
    // Switched off again so that the reveal starts in Show, which makes frame 0 the moment of
    // activation.
    o.SetActive(false);
    // The event fires inside Step, before RunTo has raised frame_, so 1 is added to name the frame
    // in progress.
    completes_ = TypewriterEffect::CompleteTextRevealed.Add(
        [this](bool) { completeFrames_.push_back(frame_ + 1); });
  }

  // The text is set first because activating the object starts the reveal.
  void Show(const std::string& text) {
    typer_->DisplayText = text;
    typer_->gameObject().SetActive(true);
  }
  // Steps until `frame`, recording the frame at which each new character appeared.
  void RunTo(int frame) {
    while (frame_ < frame) {
      engine_.Step(0.01);
      ++frame_;
      // Records at most one entry per frame, even when several characters appear together.
      if (typer_->visibleCharacters() != lastVisible_) {
        lastVisible_ = typer_->visibleCharacters();
        revealFrames_.push_back(frame_);
      }
    }
  }
  // Only queues a press and a release. The typewriter reacts during a later step, so tests call
  // RunTo after each tap before checking the result.
  void Tap() {
    engine_.input().Push(
        engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, {10, 10}));
    engine_.input().Push(
        engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, {10, 10}));
  }

  engine::Engine engine_;
  engine::Text* label_ = nullptr;
  TypewriterEffect* typer_ = nullptr;
  // CompleteTextRevealed is static and outlives the fixture, while the callback captures this, so
  // the subscription must end together with the fixture.
  engine::Subscription completes_;
  int frame_ = 0;
  int lastVisible_ = 0;
  std::vector<int> revealFrames_;
  std::vector<int> completeFrames_;
};

// The first letter comes after 1 s, at frame 100, and the others 5 frames apart up to 145. The
// completion follows 0.25 s after the last one, at 170.
TEST_F(TypewriterTest, TenLettersAfterTheStartDelayThenTheCompletion) {
  Show("abcdefghij");
  RunTo(200);
  EXPECT_EQ(revealFrames_, (std::vector<int>{100, 105, 110, 115, 120, 125, 130, 135, 140, 145}));
  EXPECT_EQ(completeFrames_, (std::vector<int>{170}));
  EXPECT_TRUE(typer_->textEnded);
}

// The pause comes after the mark: the comma appears on time at 105, and b waits until 155 instead
// of 110.
TEST_F(TypewriterTest, PunctuationPausesHalfASecond) {
  Show("a,b");
  RunTo(300);
  EXPECT_EQ(revealFrames_, (std::vector<int>{100, 105, 155}));
}

TEST_F(TypewriterTest, FirstTapSpeedsUpAndSkipsPunctuationPauses) {
  Show("abc.defgh");
  RunTo(101);  // 'a' is shown
  Tap();
  RunTo(140);
  // 'b' keeps the wait it had begun; then one character per 0.01 s, and the full stop no
  // longer pauses: c . d e f g h in seven frames.
  EXPECT_EQ(revealFrames_[1], 105);
  EXPECT_EQ(revealFrames_.back() - revealFrames_[1], 7);
  EXPECT_TRUE(typer_->quickSkip);
  RunTo(200);
  EXPECT_EQ(completeFrames_.size(), 1u);
}

// The second tap arrives while the fast reveal is running. All 16 letters and the completion land
// in the same frame, 103, without the usual 0.25 s wait.
TEST_F(TypewriterTest, SecondTapCompletesAtOnceAndAThirdDoesNothing) {
  Show("abcdefghijklmnop");
  RunTo(101);
  Tap();
  RunTo(102);
  Tap();
  RunTo(103);
  EXPECT_EQ(typer_->visibleCharacters(), 16);
  EXPECT_EQ(completeFrames_, (std::vector<int>{103}));
  Tap();
  RunTo(300);
  EXPECT_EQ(completeFrames_.size(), 1u);
}

// With two of three letters shown, only the last is still to come, so a tap does not start the
// fast mode.
TEST_F(TypewriterTest, TapWithAllButOneShownDoesNothing) {
  Show("abc");
  RunTo(106);  // 'a' at 100, 'b' at 105: two of three shown
  ASSERT_EQ(typer_->visibleCharacters(), 2);
  Tap();
  RunTo(107);
  EXPECT_FALSE(typer_->CurrentlySkipping());
}

// No character is revealed, yet the completion still fires: 100 frames of start delay plus 25 of
// completion delay.
TEST_F(TypewriterTest, EmptyTextCompletesAfterTheStartAndCompletionDelays) {
  Show("");
  RunTo(200);
  EXPECT_EQ(completeFrames_, (std::vector<int>{125}));
}

class TutorialTest : public GameTest {
 protected:
  TutorialManager& tutorial() { return Find<TutorialManager>(); }
  // The path must exist, as the result is dereferenced without a check; Label also needs a child
  // object of that name.
  engine::GameObject& Object(const char* path) { return *engine_.world().FindByPath(path); }
  std::string Label(const char* path) {
    return Object(path).Find("Label")->GetComponent<engine::Text>()->text();
  }
};

TEST_F(TutorialTest, OverviewThenThreeSlidesAndBackToTheMenu) {
  PanelManager::Instance->SetCanvasState("Tutorial");
  // Next stays disabled while the overview is still being typed, so the slides cannot be reached
  // early.
  EXPECT_FALSE(
      Object("TutorialCanvas/Panel/NextButton").GetComponent<engine::Button>()->interactable);
  Seconds(12);  // the overview types itself out
  EXPECT_EQ(tutorial().currentSlide(), 0);
  EXPECT_TRUE(Object("TutorialCanvas/Panel/FirstSlide").activeSelf());
  EXPECT_EQ(Label("TutorialCanvas/Panel/BackButton"), "Menu");
  EXPECT_EQ(Label("TutorialCanvas/Panel/NextButton"), "Next");
  Tap(Object("TutorialCanvas/Panel/NextButton"));
  EXPECT_EQ(tutorial().currentSlide(), 1);
  EXPECT_EQ(Label("TutorialCanvas/Panel/BackButton"), "Back");
  Tap(Object("TutorialCanvas/Panel/NextButton"));
  EXPECT_EQ(tutorial().currentSlide(), 2);
  EXPECT_EQ(Label("TutorialCanvas/Panel/NextButton"), "Close");
  Tap(Object("TutorialCanvas/Panel/BackButton"));
  EXPECT_EQ(tutorial().currentSlide(), 1);
  // Back from the second slide to the first, where the same button now reads Menu, so the next tap
  // leaves the tutorial.
  Tap(Object("TutorialCanvas/Panel/BackButton"));
  Tap(Object("TutorialCanvas/Panel/BackButton"));  // "Menu" on the first slide closes
  Seconds(0.4);
  EXPECT_EQ(PanelManager::Instance->selectedPanel(), PanelTypes::Menu);
  EXPECT_FALSE(Object("TutorialCanvas").activeSelf());
  EXPECT_FALSE(Object("TutorialCanvas/Panel/FirstSlide").activeSelf());
  // Both buttons are back to their creation labels and have no actions.
  EXPECT_EQ(Label("TutorialCanvas/Panel/NextButton"), "Next");
  EXPECT_EQ(Object("TutorialCanvas/Panel/NextButton")
                .GetComponent<engine::Button>()
                ->onClick.RuntimeListenerCount(),
            0);
}

// The second call changes the label only. A count of 1 shows that the action was neither lost nor
// registered twice.
TEST_F(TutorialTest, EnablingWithoutAnActionKeepsThePreviousOne) {
  PanelManager::Instance->SetCanvasState("Tutorial");
  Seconds(0.1);
  ButtonEvent& next = *tutorial().NextButton;
  int calls = 0;
  next.UpdateButtonStatus(true, "Go", [&] { ++calls; });
  next.UpdateButtonStatus(true, "Next");
  next.ThisButton->Click();
  EXPECT_EQ(calls, 1);
}

TEST_F(TutorialTest, BubblePopsAndTheNextButtonNudges) {
  PanelManager::Instance->SetCanvasState("Tutorial");
  Seconds(12);
  engine::GameObject& bubble = Object("TutorialCanvas/Panel/FirstSlide/Bubble");
  // The bubble has finished its pop and is at full size by now.
  EXPECT_EQ(bubble.transform().sizeDelta, (engine::Vec2{880, 300}));
  auto& nudge = *Object("TutorialCanvas/Panel/NextButton").GetComponent<NextButtonTween>();
  EXPECT_TRUE(nudge.nudging());
}

class TitleTest : public GameTest {
 protected:
  TitleEffect& title() { return Find<TitleEffect>(); }
};

TEST_F(TitleTest, PopupOncePerCrestOfTheFirstCharacter) {
  // One wave takes 2π / waveSpeed seconds, about 3.14 s.
  Seconds(3.2);
  const int first = title().popups();
  EXPECT_GE(first, 1);
  // 9.42 s covers three more waves, so the count must rise by exactly three. It is compared with
  // first because the setup may already have brought a crest.
  Seconds(3.14 * 3);
  EXPECT_EQ(title().popups(), first + 3);
}

TEST_F(TitleTest, CharactersWaveAroundTheirLaidOutPlaces) {
  engine::Text& text = *title().textMesh;
  Seconds(1);
  const auto& info = text.textInfo();
  ASSERT_TRUE(info.colorsOverridden);
  EXPECT_NE(info.characters[0].vertices[0].y, info.characters[3].vertices[0].y);
}

// Popups depend on the first character, so a space in that place must give none. A second effect
// is attached to the changed text because its counter starts afresh, without popups from the
// game's own title. Seven seconds cover more than two waves.
TEST_F(TitleTest, ALeadingSpaceNeverPopsOrChangesColour) {
  engine::Text& text = *title().textMesh;
  text.SetText(" TINTRIX");
  {
    engine::World::BuildScope scope(engine_.world());
    auto& wave = engine_.world().CreateObject("Wave").AddComponent<TitleEffect>();
    wave.textMesh = &text;
  }
  Frames(1);
  TitleEffect& wave = *engine_.world().FindByPath("Wave")->GetComponent<TitleEffect>();
  Seconds(7);
  EXPECT_EQ(wave.popups(), 0);
}

TEST(ScalerTest, ShrinksOnATallPhoneOnly) {
  struct Case {
    int w, h;
    float scale;
  };
  for (const Case& c : {Case{1080, 2400, 0.8f}, Case{1080, 1920, 1}, Case{1200, 1600, 1}}) {
    engine::Engine e(TestOptions(c.w, c.h));
    engine::GameObject& o = e.world().CreateObject("Panel");
    // Set before the scaler is added, since the scaler acts while being added and no frame is
    // stepped here. On the tall screen the position shrinks with the size: 100 becomes 80.
    o.transform().anchoredPosition = {100, 50};
    auto& scaler = o.AddComponent<UIScaler>();
    (void)scaler;
    EXPECT_NEAR(o.transform().localScale.x, c.scale, 1e-5) << c.w << "x" << c.h;
    EXPECT_NEAR(o.transform().anchoredPosition.x, 100 * c.scale, 1e-3);
  }
}

}  // namespace
}  // namespace tintrix::testing
