/*
 * Drives the game's panels through a simulated engine and checks what a player would find after
 * each press, wait or loss of window focus. Tests act through panel methods, button clicks or the
 * back key, step time forward, then read back scales, positions, active flags and game state.
 * Waits matter: a panel transition is still running at 0.2 s and has ended by 0.35 s, so a check
 * made between an action and its wait sees the state in mid-transition. Panel fixtures share the
 * singletons of the loaded scene, while the transition tests build panels of their own.
 */
#include <gtest/gtest.h>

#include "data/notice_panel.h"
#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "gameplay/in_game_setting.h"
#include "gameplay/watch_ad.h"
#include "leaderboards/leaderboard_manager.h"
#include "shell/audio_manager.h"
#include "shell/panel_manager.h"
#include "shell/panel_popup.h"
#include "shell/panel_slide.h"
#include "shell/warning.h"

namespace tintrix::testing {
namespace {

// A pop-up and a slide panel made under the game scene, on a chosen screen.
class TransitionsTest : public GameTest {
 protected:
  // The default of 1080 by 1920 is exactly 9:16, the shape on which the scales set in the scene
  // are used without shrinking.
  explicit TransitionsTest(int w = 1080, int h = 1920) : GameTest(nullptr, w, h) {}
  // The build scope holds back the component's start-up until it is destroyed on return, so the
  // fields set here are in place when the panel first reads them. Setting them after the call
  // would be too late for the scale adjustment.
  PanelPopUp& MakePopUp(bool avoidAspect = false, engine::Vec3 offset = {}) {
    engine::World::BuildScope scope(engine_.world());
    engine::GameObject& o = engine_.world().CreateObject("Pop");
    auto& p = o.AddComponent<PanelPopUp>();
    p.OriginalScale = {0, 0, 0};
    p.NewScale = {1, 1, 1};
    p.avoidAspectScaling = avoidAspect;
    p.scaleOffset = offset;
    return p;
  }
  PanelSlide& MakeSlide(SlideDirection dir, bool startOffScreen) {
    engine::World::BuildScope scope(engine_.world());
    engine::GameObject& o = engine_.world().CreateObject("Slide");
    // The odd resting place of 10, 20 lets a test tell which axis a slide moved and that the other
    // was left alone.
    o.transform().SetFixed({10, 20}, {1080, 1920});
    auto& s = o.AddComponent<PanelSlide>();
    s.slideDirection = dir;
    s.startOffScreen = startOffScreen;
    return s;
  }
};

class TallScreenTest : public TransitionsTest {
 protected:
  // 1080 by 2400 is a ratio of 0.45 against 0.5625 for 9:16, and 0.45 / 0.5625 = 0.8, the factor
  // the pop-up is expected to shrink by.
  TallScreenTest() : TransitionsTest(1080, 2400) {}
};

TEST_F(TallScreenTest, PopUpShrinksForANarrowScreen) {
  PanelPopUp& p = MakePopUp();  // made active: it pops in at once
  Seconds(0.35);
  EXPECT_NEAR(p.transform().localScale.x, 0.8f, 1e-4);
  bool closed = true;
  // The callback's argument tells which way the animation ran: true for opened, false for closed.
  p.Disable([&](bool opened) { closed = !opened; });
  Seconds(0.35);
  EXPECT_TRUE(closed);
  EXPECT_NEAR(p.transform().localScale.x, 0.0f, 1e-4);
}

// With the flag set, both scales stay as the scene gave them: neither the 0.8 of this tall screen
// nor the offset of 0.1 is applied.
TEST_F(TallScreenTest, AvoidingAspectScalingAlsoSkipsTheOffset) {
  PanelPopUp& p = MakePopUp(true, {0.1f, 0.1f, 0.1f});
  EXPECT_EQ(p.NewScale, (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(p.OriginalScale, (engine::Vec3{0, 0, 0}));
}

// The waiting place replaces one coordinate and does not add to it: Right gives x = 1080, not
// 1090, and keeps y = 20. Top gives y = 2400, which is the height of the screen and not the
// panel's own 1920.
TEST_F(TallScreenTest, SlidePanelWaitsAScreenWidthAway) {
  PanelSlide& s = MakeSlide(SlideDirection::Right, true);
  EXPECT_EQ(s.transform().anchoredPosition, (engine::Vec2{1080, 20}));
  PanelSlide& top = MakeSlide(SlideDirection::Top, true);
  EXPECT_EQ(top.transform().anchoredPosition, (engine::Vec2{10, 2400}));
}

// The offset goes onto both ends of the animation, so the open scale is 1 + 0.05 and the closed
// one 0 + 0.05. A closed panel with an offset is therefore not quite at zero.
TEST_F(TransitionsTest, PopUpKeepsSceneScalesPlusOffsetOnNineBySixteen) {
  PanelPopUp& p = MakePopUp(false, {0.05f, 0.05f, 0});
  EXPECT_NEAR(p.NewScale.x, 1.05f, 1e-5);
  EXPECT_NEAR(p.OriginalScale.x, 0.05f, 1e-5);
}

TEST_F(TransitionsTest, PopUpHiddenMidAnimationStartsAgainFromClosed) {
  PanelPopUp& p = MakePopUp();
  Seconds(0.1);
  // Hiding cuts the pop-in off at 0.1 s. The scale must drop back to the closed one, or the next
  // showing would begin half open.
  p.gameObject().SetActive(false);
  Frames(1);
  EXPECT_EQ(p.transform().localScale, p.OriginalScale);
  p.gameObject().SetActive(true);
  EXPECT_EQ(p.transform().localScale, p.OriginalScale);
  Seconds(0.35);
  EXPECT_NEAR(p.transform().localScale.x, 1, 1e-4);
}

TEST_F(TransitionsTest, DisableWithoutCallbackLeavesThePanelShownAtItsClosedScale) {
  PanelPopUp& p = MakePopUp();
  Seconds(0.35);
  // Disable only shrinks the panel; the object stays active unless somebody deactivates it, so a
  // caller that wants it gone has to do that itself.
  p.Disable();
  Seconds(0.35);
  EXPECT_TRUE(p.gameObject().activeSelf());
  EXPECT_NEAR(p.transform().localScale.x, 0, 1e-4);
}

TEST_F(TransitionsTest, LeftPanelEntersFromTheLeftOnceAndFromTheRightAfterBeingHidden) {
  PanelSlide& s = MakeSlide(SlideDirection::Left, true);  // shown as made: it slides in
  EXPECT_EQ(s.transform().anchoredPosition.x, -1080);
  Seconds(0.35);
  EXPECT_EQ(s.transform().anchoredPosition, (engine::Vec2{10, 20}));
  // Hiding parks the panel on the opposite side, at +1080 instead of -1080, so the first entrance
  // differs from later ones.
  s.gameObject().SetActive(false);
  EXPECT_EQ(s.transform().anchoredPosition.x, 1080);
}

TEST_F(TransitionsTest, PanelThatStartsOnScreenSlidesInFromWhereItStands) {
  PanelSlide& s = MakeSlide(SlideDirection::Right, false);
  EXPECT_EQ(s.transform().anchoredPosition, (engine::Vec2{10, 20}));
}

TEST_F(TransitionsTest, BackButtonSlidesOutAndReturnsToTheMenu) {
  PanelManager& panels = *PanelManager::Instance;
  panels.SetCanvasState("Tutorial");
  // Lets the slide-in finish first, so that the back button starts from a panel at rest.
  Seconds(0.35);
  auto* slide = engine_.world().FindByPath("TutorialCanvas/Panel")->GetComponent<PanelSlide>();
  slide->BackButton();
  // The switch to the menu is checked only after the slide-out has had time to end, because the
  // panel leaves before its canvas closes.
  Seconds(0.35);
  EXPECT_EQ(panels.selectedPanel(), PanelTypes::Menu);
  EXPECT_FALSE(engine_.world().FindByPath("TutorialCanvas")->activeSelf());
}

class PanelsTest : public GameTest {
 protected:
  // The accessors go through the singleton on each call, so no test holds a pointer of its own to
  // the manager.
  PanelManager& panels() { return *PanelManager::Instance; }
  engine::GameObject& Canvas(const char* name) { return *engine_.world().FindByPath(name); }
  Warning& prompt() { return *panels().QuitPanel; }
};

// Opening a canvas does not close the one before it: Settings stays active under Profile, and the
// menu under both. Returning to Menu is what clears the five others.
TEST_F(PanelsTest, OnlyMenuClosesTheOtherCanvases) {
  panels().SetCanvasState("Settings");
  EXPECT_TRUE(Canvas("SettingsCanvas").activeSelf());
  EXPECT_TRUE(Canvas("MenuCanvas").activeSelf());
  panels().SetCanvasState("Profile");
  EXPECT_TRUE(Canvas("SettingsCanvas").activeSelf());
  panels().SetCanvasState("Menu");
  for (const char* name :
       {"ProfileCanvas", "SettingsCanvas", "GameCanvas", "TutorialCanvas", "LeaderboardCanvas"}) {
    EXPECT_FALSE(Canvas(name).activeSelf()) << name;
  }
}

TEST_F(PanelsTest, BadStateNameIsLoggedAndChangesNothing) {
  int raised = 0;
  // The event is static and outlives the test, while the listener writes to a local counter, so
  // the subscription must be dropped before the test ends.
  engine::Subscription listener = PanelManager::currentPanel.Add([&](PanelTypes) { ++raised; });
  // Names are matched exactly, case included, so "menu" is as invalid as "Shop" or an empty name.
  // The rejected name is appended to the logged message.
  for (const char* bad : {"menu", "Shop", ""}) {
    panels().SetCanvasState(bad);
    EXPECT_TRUE(engine_.log().Contains(
        std::string(
            "Invalid Scene State name, Please match the string value with the scene state name_") +
        bad));
  }
  listener.Reset();
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(panels().selectedPanel(), PanelTypes::Menu);
}

// Subscriptions are not merged when the same callable is added again: one switch to Tutorial puts
// two entries in the list. Each handle removes its own entry.
TEST_F(PanelsTest, ListenerAddedTwiceHearsEachSwitchTwice) {
  std::vector<PanelTypes> heard;
  auto f = [&](PanelTypes p) { heard.push_back(p); };
  auto a = PanelManager::currentPanel.Add(f);
  auto b = PanelManager::currentPanel.Add(f);
  panels().SetCanvasState("Tutorial");
  a.Reset();
  b.Reset();
  EXPECT_EQ(heard, (std::vector<PanelTypes>{PanelTypes::Tutorial, PanelTypes::Tutorial}));
}

// A request for the panel already shown is not skipped. Each one counts as a game start and takes
// one off the interval, 4 to 3 to 2, so callers must not repeat the request for a single game.
TEST_F(PanelsTest, TwoGameRequestsCountTwoGameStarts) {
  hub().currentAdInterval = 4;
  panels().SetCanvasState("Game");
  panels().SetCanvasState("Game");
  EXPECT_EQ(hub().currentAdInterval, 2);
  EXPECT_EQ(engine_.prefs().GetInt("RateCount"), 3);
}

TEST_F(PanelsTest, BackKeyOnTheMenuTogglesTheQuitPrompt) {
  Back();
  EXPECT_TRUE(prompt().gameObject().activeSelf());
  EXPECT_EQ(prompt().Prompt->text(), "Are you sure you want to quit ?");
  EXPECT_EQ(prompt().selectedWarning(), WarningType::Quit);
  Back();
  EXPECT_FALSE(prompt().gameObject().activeSelf());  // at once, no animation
}

// The quit prompt belongs to the menu and the pause panel to the game, so neither may open from
// these four states. Going back to Menu at the end of each round gives the next state the same
// starting point.
TEST_F(PanelsTest, BackKeyDoesNothingOverTheMenu) {
  for (const char* state : {"Profile", "Settings", "Tutorial", "Leaderboard"}) {
    panels().SetCanvasState(state);
    Back();
    EXPECT_FALSE(prompt().gameObject().activeSelf()) << state;
    EXPECT_FALSE(panels().ExitPanel->paused) << state;
    panels().SetCanvasState("Menu");
  }
}

TEST_F(PanelsTest, NoClosesThePromptWithItsAnimation) {
  panels().QuitGame();
  // The prompt must be fully open before No is pressed, so that the two waits below measure the
  // closing animation alone: still active at 0.1 s, gone by 0.35 s.
  Seconds(0.35);
  prompt().ClickedNo();
  Seconds(0.1);
  EXPECT_TRUE(prompt().gameObject().activeSelf());
  Seconds(0.25);
  EXPECT_FALSE(prompt().gameObject().activeSelf());
}

TEST_F(PanelsTest, YesActsOncePerPressAndOnlyWhileShown) {
  engine::Button& yes = *prompt().Yes;
  LeaderboardManager& boards = *hub().leaderboardManager;
  // Each confirmed sign-out removes both board entries (two writes asked for).
  auto presses = [&] {
    const int before = boards.requestedWrites();
    yes.Click();
    return (boards.requestedWrites() - before) / 2;
  };
  prompt().UpdatePrompt("sign out?", WarningType::SignOut);
  Seconds(0.35);
  EXPECT_EQ(presses(), 1);
  Seconds(0.5);  // closed by the sign-out
  EXPECT_FALSE(prompt().gameObject().activeSelf());
  EXPECT_EQ(presses(), 0);  // hidden: no action
  prompt().UpdatePrompt("again?", WarningType::Delete);
  // Hiding and showing again runs the enabling code a second time. If that left two listeners on
  // the button, one press would ask for four writes and this count would be 2.
  prompt().gameObject().SetActive(false);
  prompt().gameObject().SetActive(true);
  EXPECT_EQ(presses(), 1);  // shown twice, still once per press
}

TEST_F(PanelsTest, YesOnTheQuitPromptEndsTheApplication) {
  panels().QuitGame();
  prompt().Yes->Click();
  EXPECT_TRUE(engine_.quitRequested());
  EXPECT_EQ(engine_.platform().exitCode(), 0);
}

class PauseTest : public GameTest {
 protected:
  PauseTest() { Start(GameMode::Practice); }
  // The enum value is used as the index, so the settings array must be in the order of GameMode.
  // Change an asset before the Start that is to use it.
  GameModeSO& Asset(GameMode m) { return *gp().gameModeSettings[static_cast<std::size_t>(m)]; }
  InGameSetting& pause() { return *PanelManager::Instance->ExitPanel; }
};

// The pause is tied to the end of each animation. Opening keeps the question clock running until
// the menu is fully up, and closing keeps it stopped until the menu is gone, so the player never
// has to answer behind a moving panel without the game's state being definite.
TEST_F(PauseTest, GameRunsDuringThePopInAndStopsWhenItEnds) {
  pause().PanelStatus();
  const double before = mode().timeSinceLastCall;
  Seconds(0.2);
  // The margin of 0.05 s below the 0.2 s waited leaves room for frame steps while still proving
  // that the clock ran.
  EXPECT_GT(mode().timeSinceLastCall, before + 0.15);
  EXPECT_EQ(gp().gameState(), GameState::GameStart);
  Seconds(0.15);
  EXPECT_EQ(gp().gameState(), GameState::GamePaused);
  const double paused = mode().timeSinceLastCall;
  Seconds(10);  // far past the question's 7 s
  EXPECT_EQ(mode().timeSinceLastCall, paused);
  EXPECT_EQ(mode().questionCount, 20);
  pause().PanelStatus();
  Seconds(0.2);
  EXPECT_EQ(gp().gameState(), GameState::GamePaused);  // still paused while it pops out
  Seconds(0.15);
  EXPECT_EQ(gp().gameState(), GameState::GameStart);
  EXPECT_FALSE(pause().gameObject().activeSelf());
}

// The second call overtakes the opening animation. Its completion must not pause the game
// afterwards, or the player would be left with a stopped game and no menu.
TEST_F(PauseTest, BackKeyDuringThePopInFollowsTheLastAnimation) {
  pause().PanelStatus();
  Seconds(0.1);
  pause().PanelStatus();  // closing while it still opens
  Seconds(0.5);
  EXPECT_EQ(gp().gameState(), GameState::GameStart);
  EXPECT_FALSE(pause().paused);
  EXPECT_FALSE(pause().gameObject().activeSelf());
}

// However many presses, the menu, the flag and the game agree once the last animation ends.
TEST_F(PauseTest, AnyNumberOfQuickBackPressesEndsInTheStateOfTheLast) {
  for (int presses = 1; presses <= 5; ++presses) {
    SCOPED_TRACE(presses);
    Start(GameMode::Practice);
    for (int i = 0; i < presses; ++i) {
      Back();
      // Nine frames are 0.09 s, shorter than a transition, so each further press lands while the
      // previous animation is running. Three presses mean open, close, open, hence an odd count
      // ends paused.
      Frames(9);
    }
    Seconds(0.6);
    const bool open = presses % 2 == 1;
    EXPECT_EQ(pause().paused, open);
    EXPECT_EQ(pause().gameObject().activeSelf(), open);
    EXPECT_EQ(gp().gameState(), open ? GameState::GamePaused : GameState::GameStart);
    if (open) Back();
    Seconds(0.6);
    EXPECT_EQ(gp().gameState(), GameState::GameStart);
    EXPECT_FALSE(pause().gameObject().activeSelf());
  }
}

TEST_F(PauseTest, BackKeyOpensNoPauseMenuOverTheOfferAndLeavesTheEndPanel) {
  // One permitted mistake gives Survival a single life, so one unanswered question is enough to
  // reach the offer. The fixture has already begun a Practice game, which is why Start is called
  // again.
  Asset(GameMode::Survival).mistakeCount = 1;
  Start(GameMode::Survival);
  Seconds(4.0);  // the only life runs out: the offer opens
  WatchAd& offer = Find<WatchAd>();
  ASSERT_TRUE(offer.gameObject().activeSelf());
  Back();
  Seconds(0.5);
  pause().PanelStatus();  // nor through the pause button
  Seconds(0.5);
  EXPECT_FALSE(pause().paused);
  EXPECT_FALSE(pause().gameObject().activeSelf());
  Seconds(5.0);  // the countdown runs out and ends the game
  EXPECT_EQ(gp().gameState(), GameState::GameOver);
  EXPECT_EQ(mode().lives, 0);
  ASSERT_TRUE(hub().endPanel->endPanel->activeSelf());
  // On the end panel the back key has another meaning: it closes the result and returns to the
  // menu instead of opening the pause panel.
  Back();
  EXPECT_FALSE(pause().gameObject().activeSelf());
  EXPECT_FALSE(hub().endPanel->endPanel->activeSelf());
  EXPECT_EQ(PanelManager::Instance->selectedPanel(), PanelTypes::Menu);
}

// Losing focus cannot wait for the pop-in as the pause button does, because time away would count
// against the question. The state changes within the call, and regaining focus does not undo it.
TEST_F(PauseTest, LeavingTheWindowDuringPlayPausesAtOnceBehindThePauseMenu) {
  engine_.platform().SetFocused(false);
  EXPECT_EQ(gp().gameState(), GameState::GamePaused);
  const double clock = mode().timeSinceLastCall;
  Seconds(10);  // away far longer than a question lasts
  engine_.platform().SetFocused(true);
  Frames(1);
  EXPECT_EQ(mode().timeSinceLastCall, clock);
  EXPECT_EQ(mode().questionCount, 20);
  EXPECT_TRUE(pause().paused);
  EXPECT_TRUE(pause().gameObject().activeSelf());
  EXPECT_EQ(gp().gameState(), GameState::GamePaused);  // the player resumes
  pause().PanelStatus();
  Seconds(0.4);
  EXPECT_EQ(gp().gameState(), GameState::GameStart);
}

// The verdict on a tap comes a little after the tap itself. A pause in between holds it back
// without losing it: the count of correct answers stays 0 while away, then becomes 1, and the
// questions left go from 20 to 19.
TEST_F(PauseTest, APressMadeJustBeforeThePauseIsJudgedWhenTheGameResumes) {
  Tap(CellFor(true).gameObject());
  engine_.platform().SetFocused(false);  // paused at once, the press still running
  Seconds(1);
  EXPECT_EQ(mode().CorrectAnswer, 0);
  EXPECT_EQ(mode().questionCount, 20);
  engine_.platform().SetFocused(true);
  pause().PanelStatus();
  Seconds(0.4);
  EXPECT_EQ(gp().gameState(), GameState::GameStart);
  EXPECT_EQ(mode().CorrectAnswer, 1);
  EXPECT_EQ(mode().questionCount, 19);
}

// Focus loss must open the pause menu and not toggle it: with the menu already up, a toggle would
// close it and let the game run. Once the match is left, the state is Idle and there is nothing to
// pause.
TEST_F(PauseTest, LeavingTheWindowOutsidePlayOpensNothing) {
  pause().PanelStatus();
  Seconds(0.4);
  engine_.platform().SetFocused(false);  // with the pause menu open: it stays open
  engine_.platform().SetFocused(true);
  Seconds(0.4);
  EXPECT_TRUE(pause().paused);
  EXPECT_TRUE(pause().gameObject().activeSelf());
  pause().ExitMatch();  // on the menu
  engine_.platform().SetFocused(false);
  Frames(1);
  EXPECT_FALSE(pause().paused);
  EXPECT_EQ(gp().gameState(), GameState::Idle);
  engine_.platform().SetFocused(true);
}

// Opening and closing the menu normally ends in GameStart. After the result is shown it must keep
// GameOver instead, or closing the menu would bring a finished game back to life.
TEST_F(PauseTest, PausingAfterTheEndLeavesTheGameOver) {
  gp().ShowSurvivalEndResult();
  pause().PanelStatus();
  Seconds(0.35);
  EXPECT_EQ(gp().gameState(), GameState::GameOver);
  pause().PanelStatus();
  Seconds(0.35);
  EXPECT_EQ(gp().gameState(), GameState::GameOver);
}

TEST_F(PauseTest, LeavingTheMatchGoesToTheMenuWithoutResult) {
  pause().PanelStatus();
  Seconds(0.35);
  // The number of figures in the last result is noted before leaving and compared afterwards, to
  // see that giving up the match did not put a new result on the end panel.
  const int shown = engine_.world().FindComponent<EndPanel>()->lastResult().Stats.size();
  pause().ExitMatch();
  EXPECT_EQ(gp().gameState(), GameState::Idle);
  EXPECT_EQ(PanelManager::Instance->selectedPanel(), PanelTypes::Menu);
  EXPECT_EQ(static_cast<int>(engine_.world().FindComponent<EndPanel>()->lastResult().Stats.size()),
            shown);
}

TEST_F(PauseTest, StoredVibrationOffShowsOffAndStopsPulses) {
  // The setting is written when the game is already running, so opening the menu has to bring the
  // flag, the toggle and the position of its image into line with the stored value.
  engine_.prefs().SetInt("Vibrations", 0);
  pause().PanelStatus();
  Seconds(0.35);
  EXPECT_FALSE(hub().canVibrate);
  EXPECT_FALSE(pause().vibrationToggle->isOn());
  EXPECT_EQ(pause().vibrationImage->transform().localPosition().x, -50);
}

TEST_F(PauseTest, MutedMusicShowsTheMutedIcon) {
  pause().PanelStatus();
  Seconds(0.35);
  // A volume of exactly 0 selects the second icon, and any audible value tried here the first, so
  // the icon follows the slider both ways.
  pause().musicSlider->SetValue(0);
  EXPECT_EQ(pause().musicImage->sprite, pause().MusicIcons[1]);
  pause().musicSlider->SetValue(0.5f);
  EXPECT_EQ(pause().musicImage->sprite, pause().MusicIcons[0]);
}

// The panels over the game screen take the presses meant for the cells under them.
TEST_F(PauseTest, PanelsOverTheGridBlockTheCells) {
  // Casts a ray at the centre of each active cell and asks whether the cell itself is what gets
  // hit. The rectangle is converted from canvas to screen units first, since the ray works on
  // screen positions. One reachable cell is enough for true, so a false result means that all of
  // them are covered.
  auto hitsACell = [&] {
    for (ColorCell* c : gp().allCells) {
      if (!c->gameObject().activeSelf()) continue;
      const engine::Rect r = engine_.screen().CanvasRectToScreen(c->transform().worldRect());
      engine::GameObject* hit = engine_.eventSystem().Raycast(r.Center());
      if (hit == &c->gameObject()) return true;
    }
    return false;
  };
  EXPECT_TRUE(hitsACell());
  pause().PanelStatus();
  Seconds(0.35);
  EXPECT_FALSE(hitsACell());
  pause().PanelStatus();
  Seconds(0.35);
  EXPECT_TRUE(hitsACell());
  gp().ShowSurvivalEndResult();
  EXPECT_FALSE(hitsACell());
  Start(GameMode::Survival);
  // The cast is valid only because Survival was started on the line before. The offer is opened
  // directly, without waiting for a life to run out.
  static_cast<Survival&>(mode()).WatchAdPanel->UpdateWatchPanel(true);
  EXPECT_FALSE(hitsACell());
}

class NoticeTest : public GameTest {
 protected:
  NoticePanel& notice() { return *NoticePanel::Instance; }
};

// The first flag shows or hides the panel and the second asks for the close button. A hiding call
// still sets its text at once, so the outcome can be read while the panel closes.
TEST_F(NoticeTest, ProgressThenHideAndErrorsWithTheCloseButton) {
  notice().UpdatePanel(true, false, "Loading...");
  EXPECT_TRUE(notice().gameObject().activeSelf());
  EXPECT_FALSE(notice().CloseButton->activeSelf());
  Seconds(0.35);
  notice().UpdatePanel(false, false, "Successful..");
  EXPECT_EQ(notice().NoticeText->text(), "Successful..");
  Seconds(0.35);
  EXPECT_FALSE(notice().gameObject().activeSelf());
  // Taken after the progress messages so that only the two errors are counted. The second error
  // arrives with the panel already open, yet it replaces the text and plays the sound again.
  const auto before = AudioManager::Instance->ClipSource[2]->playSerial();
  notice().UpdatePanel(true, true, "Failed To Read Data");
  notice().UpdatePanel(true, true, "Failed To Save Data");
  EXPECT_TRUE(notice().CloseButton->activeSelf());
  EXPECT_EQ(notice().NoticeText->text(), "Failed To Save Data");
  EXPECT_EQ(AudioManager::Instance->ClipSource[2]->playSerial(), before + 2);
}

// The panel must outlive the scene with its state intact. Finding exactly one canvas also rules
// out a duplicate brought in by the newly loaded scene.
TEST_F(NoticeTest, NoticeSurvivesASceneLoad) {
  notice().UpdatePanel(true, false, "Loading...Please Wait!");
  engine_.scenes().LoadScene(1);
  Frames(2);
  ASSERT_NE(NoticePanel::Instance, nullptr);
  EXPECT_TRUE(NoticePanel::Instance->gameObject().activeSelf());
  EXPECT_EQ(engine_.world().FindAllByName("NoticeCanvas").size(), 1u);
}

}  // namespace
}  // namespace tintrix::testing
