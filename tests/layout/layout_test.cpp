// Every screen of the game, laid out with the real fonts on each phone shape and in each language:
// no label's text may run out of its box or into a sibling's, and no text may miss the catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "accounts/user_profile.h"
#include "ads/rate_us.h"
#include "data/db_manager.h"
#include "data/notice_panel.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "frontend/game_fonts.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/in_game_setting.h"
#include "gameplay/watch_ad.h"
#include "layout_check.h"
#include "scenes/persistent_objects.h"
#include "scenes/scenes.h"
#include "services/localization.h"
#include "shell/game_manager.h"
#include "shell/panel_manager.h"
#include "shell/settings.h"
#include "shell/warning.h"
#include "tween/shortcuts.h"

namespace layout {
namespace {

struct Size {
  int width, height;
};

// The game scene with the real fonts, entered as a returning player with long records.
class Game {
 public:
  // Fonts, tweens, language, scene list and player record are all in place before the scene loads,
  // so it starts with them. The short run afterwards gives it ten steps to settle.
  Game(Size size, const std::string& locale) : engine_(Options(size)) {
    fonts_ = frontend::InstallGameFonts(engine_);
    tween::Install(engine_);
    services::Localization::Select(locale);
    scenes::RegisterScenes(engine_);
    auto& db = engine_.world().CreateObject("DBManager").AddComponent<tintrix::DBManager>();
    // The longest generated name and records with the widest figures.
    db.UpdatePlayerData("Id_888888", 3, "Player_888888", 9999, 999, 3599);
    engine_.LoadSceneNow(1);
    Seconds(0.1);
  }

  // Static because it supplies the argument for engine_ in the initializer list, before the rest
  // of the Game is constructed.
  static engine::Engine::Options Options(Size size) {
    engine::Engine::Options o;
    o.screenWidth = size.width;
    o.screenHeight = size.height;
    o.seed = 5;
    o.echoLog = false;
    o.httpWorkers = 1;
    return o;
  }

  void Seconds(double s) {
    // Rounding matters because 0.29 * 100 is slightly below 29 in floating point and a plain cast
    // would lose a step.
    for (int i = 0; i < static_cast<int>(std::lround(s * 100)); ++i)
      engine_.Step(0.01);
  }
  // A failed assertion leaves only this function, not its caller, so the steps after it in a reach
  // function still run. The test has to ask for fatal failures itself. The wait at the end gives
  // the opened panel time to finish its transition.
  void Click(const std::string& path) {
    engine::GameObject* o = engine_.world().FindByPath(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    o->GetComponent<engine::Button>()->Click();
    Seconds(0.6);
  }
  // The component must exist in the loaded scene, since the result is dereferenced directly.
  template <class T>
  T& Find() {
    return *engine_.world().FindComponent<T>();
  }
  tintrix::GameManager& hub() { return *tintrix::GameManager::Instance; }
  void Play(tintrix::GameMode mode) {
    hub().SetGameplayMode(static_cast<int>(mode));
    Seconds(0.6);
  }
  // Ends a round in any mode: despite the name of the call it makes, the Practice and Speed end
  // screens are reached through it as well.
  void EndGame() {
    hub().gameplay->ShowSurvivalEndResult();
    Seconds(1.0);
  }
  engine::Engine& engine() { return engine_; }

 private:
  // Declared before the font set, so it is constructed first and destroyed last.
  engine::Engine engine_;
  std::shared_ptr<frontend::FontSet> fonts_;
};

using tintrix::GameMode;

// One row of the table of screens. Each reach function gets a fresh Game standing in the menu, so
// rows do not depend on one another.
struct Screen {
  const char* name;
  std::function<void(Game&)> reach;  // from the menu, as a player gets there
};

// The list is built on the first call, which happens while the parameterized tests are being set
// up, and then stays the same. Cases can therefore refer to a screen by its index.
const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"Menu", [](Game&) {}},
      {"ModeSettings", [](Game& g) { g.Click("MenuCanvas/Content/ModeSettingsButton"); }},
      {"PracticeQuestion", [](Game& g) { g.Play(GameMode::Practice); }},
      {"SpeedQuestion", [](Game& g) { g.Play(GameMode::Speed); }},
      {"SurvivalQuestion", [](Game& g) { g.Play(GameMode::Survival); }},
      {"PauseMenu",
       [](Game& g) {
         g.Play(GameMode::Practice);
         g.Click("GameCanvas/TopBar/PauseButton");
       }},
      {"PracticeEnd",
       [](Game& g) {
         g.Play(GameMode::Practice);
         g.EndGame();
       }},
      {"SpeedEnd",
       [](Game& g) {
         g.Play(GameMode::Speed);
         g.EndGame();
       }},
      {"SurvivalEnd",
       [](Game& g) {
         g.Play(GameMode::Survival);
         g.EndGame();
       }},
      {"ExtraLifeOffer",
       [](Game& g) {
         g.Play(GameMode::Survival);
         // Leaves the questions unanswered until the offer's countdown starts, for at most 40 *
         // 0.5 = 20 seconds of game time.
         for (int i = 0; i < 40 && !g.Find<tintrix::WatchAd>().startTimer; ++i)
           g.Seconds(0.5);
       }},
      {"AdUnavailable",
       [](Game& g) {
         g.Play(GameMode::Survival);
         for (int i = 0; i < 40 && !g.Find<tintrix::WatchAd>().startTimer; ++i)
           g.Seconds(0.5);
         g.Click("GameCanvas/WatchAdPanel/Box/WatchButton");
       }},
      {"QuitPrompt",
       [](Game& g) {
         tintrix::PanelManager::Instance->QuitPanel->gameObject().SetActive(true);
         tintrix::PanelManager::Instance->QuitGame();
         g.Seconds(0.6);
       }},
      {"Profile", [](Game& g) { g.Click("MenuCanvas/Content/PlayerCard"); }},
      {"AvatarChoice",
       [](Game& g) {
         g.Click("MenuCanvas/Content/PlayerCard");
         // The picture panel belongs to the profile, so the profile is opened first and then the
         // panel is switched on by a direct call.
         g.Find<tintrix::UserProfile>().StatusProfilePicPanel(true);
         g.Seconds(0.6);
       }},
      {"Settings", [](Game& g) { g.Click("MenuCanvas/Content/BottomBar/SettingsButton"); }},
      {"AccountPanels",
       [](Game& g) {
         // Game loads scene 1 directly and skips the loader, so these panels have to be created
         // before the account button is pressed.
         scenes::EnsureLoginPanels(g.engine().world());  // the loader scene builds them
         g.Click("MenuCanvas/Content/BottomBar/SettingsButton");
         g.Click("SettingsCanvas/Layer/Box/AccountButton");
       }},
      {"AccountEmail",
       [](Game& g) {
         scenes::EnsureLoginPanels(g.engine().world());
         g.Click("MenuCanvas/Content/BottomBar/SettingsButton");
         g.Click("SettingsCanvas/Layer/Box/AccountButton");
         g.Click("AccountCanvas/Panels/Box/FirstPanel/EmailButton");
       }},
      {"SignInNotice",
       [](Game& g) {
         // The longest of the account notices.
         tintrix::NoticePanel::Instance->UpdatePanel(true, true,
                                                     "Missing Third party access token");
         g.Seconds(0.6);
       }},
      {"Credits",
       [](Game& g) {
         g.Click("MenuCanvas/Content/BottomBar/SettingsButton");
         g.Find<tintrix::Settings>().OpenCredits(true);
         g.Seconds(1.5);
       }},
      {"About",
       [](Game& g) {
         g.Click("MenuCanvas/Content/BottomBar/SettingsButton");
         g.Find<tintrix::Settings>().OpenAboutGame(true);
         g.Seconds(0.6);
       }},
      {"Leaderboard", [](Game& g) { g.Click("MenuCanvas/Content/BottomBar/LeaderboardButton"); }},
      {"TutorialSlides",
       [](Game& g) {
         g.Click("MenuCanvas/Content/BottomBar/TutorialButton");
         g.Seconds(12);  // the typewriter has written the whole first slide
       }},
      {"TutorialLastSlide",
       [](Game& g) {
         g.Click("MenuCanvas/Content/BottomBar/TutorialButton");
         // Text still being typed would be measured too short, so both the first slide and the
         // last one get time to be written out.
         g.Seconds(12);
         g.Click("TutorialCanvas/Panel/NextButton");
         g.Click("TutorialCanvas/Panel/NextButton");
         g.Seconds(12);
       }},
      {"RatePrompt",
       [](Game& g) {
         // The stored count has to be written before LoadRateInterval, and both have to come
         // before the menu state is set again, so that the prompt is decided with the count at
         // zero.
         g.engine().prefs().SetInt("RateCount", 0);
         g.Find<tintrix::RateUs>().LoadRateInterval();
         tintrix::PanelManager::Instance->SetCanvasState("Menu");
         g.Seconds(0.6);
       }},
  };
  return screens;
}

// Holds an index rather than the Screen itself; the test body and the name generator both look the
// row up in Screens().
struct Case {
  Size size;
  std::size_t screen;
};

class LayoutTest : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutTest, NoTextRunsOutOfItsBoxOrIntoASibling) {
  const Case c = GetParam();
  const Screen& screen = Screens()[c.screen];
  // Languages are looped over inside the test instead of being parameters, so one case covers them
  // all. Each gets its own Game, because the language is selected before the scene is loaded.
  for (const services::Localization::Locale& locale : services::Localization::Available()) {
    // Click reports only an object path when it fails; the trace adds the language it failed in.
    SCOPED_TRACE(locale.code);
    Game game(c.size, locale.code);
    screen.reach(game);
    // Stops when the screen was not reached, since checking whatever is showing instead would give
    // misleading faults. The remaining languages of this case are skipped too.
    if (::testing::Test::HasFatalFailure()) return;
    const std::vector<Fault> faults = FindLayoutFaults(game.engine().world());
    EXPECT_TRUE(faults.empty()) << screen.name << " at " << c.size.width << "x" << c.size.height
                                << " in " << locale.code << ":\n"
                                << Describe(faults);
    std::string missed;
    // All missing texts go into one message, so a single run lists everything the catalogue needs
    // for this screen.
    for (const std::string& text : game.engine().translator().missed())
      missed += "  \"" + text + "\"\n";
    EXPECT_TRUE(missed.empty()) << screen.name << " in " << locale.code
                                << " shows texts its catalogue lacks:\n"
                                << missed;
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  // Pairs both sizes with every screen: 24 screens give 48 cases. The sixth one, index 5 at the
  // first size, becomes PauseMenu_1080x1920.
  for (Size size : {Size{1080, 1920}, Size{1080, 2400}}) {
    for (std::size_t i = 0; i < Screens().size(); ++i)
      cases.push_back({size, i});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // GoogleTest needs unique names made of letters, digits and
                           // underscores, so a screen's name in the table has to keep to those and
                           // must not repeat.
                           return std::string(Screens()[info.param.screen].name) + "_" +
                                  std::to_string(info.param.size.width) + "x" +
                                  std::to_string(info.param.size.height);
                         });

// Places that no label check sees: controls lined up, floaters clear of bars, the menu filling a
// tall screen.
class PlacementTest : public ::testing::TestWithParam<Size> {
 protected:
  // Runs anew for each test, so every placement check starts from its own game in the menu, in
  // English only.
  PlacementTest() : game_(GetParam(), "en") {}
  engine::Rect RectOf(const std::string& path) {
    engine::GameObject* o = game_.engine().world().FindByPath(path);
    // A fatal assertion cannot be used in a function that returns a value. The failure is recorded
    // here and an empty rectangle lets the test run on to its end.
    EXPECT_NE(o, nullptr) << path;
    return o != nullptr ? o->transform().worldRect() : engine::Rect{};
  }
  static float Right(const engine::Rect& r) { return r.x + r.w; }
  Game game_;
};

TEST_P(PlacementTest, TheLanguageButtonEndsWhereTheSwitchesEnd) {
  game_.Click("MenuCanvas/Content/BottomBar/SettingsButton");
  // The vibration switch serves as the reference edge; the other two controls must end within one
  // unit of it.
  const float switches = Right(RectOf("SettingsCanvas/Layer/Box/VibrationSwitch"));
  EXPECT_NEAR(Right(RectOf("SettingsCanvas/Layer/Box/LanguageButton")), switches, 1.0f);
  EXPECT_NEAR(Right(RectOf("SettingsCanvas/Layer/Box/NotificationSwitch")), switches, 1.0f);
}

TEST_P(PlacementTest, TheScoreFloaterClearsTheTimerBar) {
  game_.Play(GameMode::Practice);
  game_.hub().gameplay->UpdateScore("Score :", 1, true);  // what a right answer shows
  // Long enough for the floater to be in place, and it is measured while the message is up.
  game_.Seconds(0.4);
  const engine::Rect floater = RectOf("GameCanvas/TopBar/ScoreFloater/Message/Text");
  const engine::Rect bar = RectOf("GameCanvas/Timer");
  // Clear means wholly on one side of the bar, above or below; touching edges are accepted.
  EXPECT_TRUE(floater.y + floater.h <= bar.y || bar.y + bar.h <= floater.y)
      << "floater y " << floater.y << "+" << floater.h << ", bar y " << bar.y << "+" << bar.h;
}

TEST_P(PlacementTest, TheMenuSpansTheScreenFromTopToBottom) {
  const float top = 960, bottom = -960;  // the canvas is 1920 units tall on every phone
  const engine::Rect card = RectOf("MenuCanvas/Content/PlayerCard");
  const engine::Rect bar = RectOf("MenuCanvas/Content/BottomBar");
  // The canvas origin is at its centre, so the card's upper edge must lie above 900 and the bar's
  // lower edge, checked next, below -800. A menu kept at a fixed height in the middle would fail
  // one of them.
  EXPECT_LT(top - (card.y + card.h), 60.0f);
  EXPECT_LT(bar.y - bottom, 160.0f);
}

INSTANTIATE_TEST_SUITE_P(Phones, PlacementTest,
                         ::testing::Values(Size{1080, 1920}, Size{1080, 2400}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace layout
