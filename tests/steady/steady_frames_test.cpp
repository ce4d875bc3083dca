// A steady frame allocates nothing on the main thread: scripted games of Speed and Survival and
// the menu, with and without drawing, counted at malloc.
//
// Steady means: after a warm-up run of the same script (the first game grows the pools and
// caches to the game's needs), every frame except those of explicit events: the frame in which
// a game is started or ended, or a panel switched to. Presses, answers, new questions, flips,
// floaters, lost lives, difficulty steps, reshuffles, record saves, panel slides and the end
// panel's fireworks are all steady.
//
// Drawn in a window by SDL's OpenGL renderer, only our own allocations count: the GL driver's,
// SDL's and X11's are told apart by call stack (malloc_counter.h) and reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "data/db_manager.h"
#include "driver_session.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "frontend/game_fonts.h"
#include "frontend/offscreen_renderer.h"
#include "frontend/sdl_subsystem.h"
#include "frontend/window.h"
#include "gameplay/color_cell.h"
#include "gameplay/end_panel.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/in_game_setting.h"
#include "gameplay/watch_ad.h"
#include "malloc_counter.h"
#include "scenes/scenes.h"
#include "shell/game_manager.h"
#include "shell/panel_manager.h"
#include "shell/settings.h"
#include "tween/shortcuts.h"

namespace {

using tintrix::GameMode;
using tintrix::GameState;

enum class Script { Menu, Panels, Speed, Survival };
enum class Renderer { Offscreen, OpenGl };

struct Case {
  const char* name;
  Script script;
  bool draw;
  const char* language = "en";  // switched to, as the settings do, before the warm-up
  Renderer renderer = Renderer::Offscreen;
};

constexpr int kCountedFrames = 1000;
// An answer every this many frames: a quick player, so the 20 Speed questions end within the
// counted frames and the end panel is counted too.
constexpr int kAnswerEvery = 45;

class SteadyFrames : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!steady::CountingAvailable()) GTEST_SKIP() << "the sanitizer owns malloc in this build";
    engine::Engine::Options o;
    o.dataDir = dataDir_.path();  // real preference writes, autosaved a second after a change
    o.seed = 5;
    o.echoLog = false;
    o.httpWorkers = 1;
    // Drawing is checked at a small size: the same path, fewer pixels to blend.
    o.screenWidth = GetParam().draw ? 360 : 1080;
    o.screenHeight = GetParam().draw ? 640 : 1920;
    engine_ = std::make_unique<engine::Engine>(o);
    fonts_ = frontend::InstallGameFonts(*engine_);
    tween::Install(*engine_);
    scenes::RegisterScenes(*engine_);
    engine_->world()
        .CreateObject("DBManager")
        .AddComponent<tintrix::DBManager>()
        .UpdatePlayerData("Id_1", 0, "Player_1", 0, 1, 99999);
    engine_->LoadSceneNow(1);
    if (GetParam().renderer == Renderer::OpenGl) {
      OpenGlWindow(o.screenWidth, o.screenHeight);
    } else if (GetParam().draw) {
      renderer_ =
          std::make_unique<frontend::OffscreenRenderer>(fonts_, o.screenWidth, o.screenHeight);
      ASSERT_TRUE(renderer_->ok());
    }
  }

  void OpenGlWindow(int width, int height) {
    video_ = std::make_unique<frontend::SdlSubsystem>(SDL_INIT_VIDEO);
    if (!video_->ok()) {
      GTEST_SKIP() << "no display for an OpenGL window (" << SDL_GetError()
                   << "); ctest runs this case under xvfb-run";
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    window_ = std::make_unique<frontend::Window>("steady frames", width, height, fonts_);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    if (!window_->ok() || std::string_view(window_->rendererName()) != "opengl") {
      GTEST_SKIP() << "no OpenGL renderer: " << window_->error() << " " << SDL_GetError();
    }
  }

  void TearDown() override {
    if (window_ != nullptr && counting_) {
      std::cout << "[ OpenGL   ] the libraries allocated "
                << static_cast<double>(libraryAllocations_) / frame_
                << " times a frame on the main thread\n";
    }
    window_.reset();
    video_.reset();
  }

  tintrix::GameManager& hub() { return *tintrix::GameManager::Instance; }
  tintrix::GameplayManager& gp() { return *hub().gameplay; }

  // One frame; in a counted run, a steady frame that allocated is recorded.
  void Frame(bool event = false) {
    const GameState before = gp().gameState();
    const int stacksBefore = counter_.stackCount();
    if (window_) SDL_PumpEvents();
    counter_.Arm(counting_ && !event, /*byCaller=*/counting_ && window_ != nullptr);
    engine_->Step(0.01);
    if (renderer_) renderer_->Draw(*engine_);
    if (window_) window_->Present(*engine_);
    const long allocations = counter_.Disarm();
    if (counting_ && !event) libraryAllocations_ += counter_.libraryCount();
    const bool ended = before != GameState::GameOver && gp().gameState() == GameState::GameOver;
    if (ended) counter_.DropStacksFrom(stacksBefore);
    if (counting_ && !event && !ended && allocations > 0) {
      ++allocatingFrames_;
      if (report_.tellp() < 200) report_ << " frame " << frame_ << ": " << allocations << ";";
    }
    ++frame_;
  }

  void Tap(const engine::GameObject& o) {
    const engine::Rect r = engine_->screen().CanvasRectToScreen(o.transform().worldRect());
    engine_->input().Push(
        engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, r.Center()));
    engine_->input().Push(
        engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, r.Center()));
  }

  const tintrix::ColorCell* CellFor(bool correct) {
    for (const tintrix::ColorCell* c : gp().allCells) {
      if (!c->gameObject().activeInHierarchy()) continue;
      const bool right = gp().typeText == tintrix::QuestionType::Meaning
                             ? c->ColorName == gp().colorText
                             : c->cellId == gp().ColorId;
      if (right == correct) return c;
    }
    return nullptr;
  }

  // A game of the mode: started (an event), then a tap every kAnswerEvery frames while it runs;
  // `wrongAt` says which answers are wrong.
  void PlayGame(GameMode mode, const std::vector<int>& wrongAt) {
    hub().SetGameplayMode(static_cast<int>(mode));
    Frame(/*event=*/true);
    int answers = 0;
    for (int i = 1; i < kCountedFrames; ++i) {
      if (i % kAnswerEvery == 0 && gp().gameState() == GameState::GameStart) {
        ++answers;
        const bool wrong = std::find(wrongAt.begin(), wrongAt.end(), answers) != wrongAt.end();
        if (const tintrix::ColorCell* cell = CellFor(!wrong)) Tap(cell->gameObject());
      }
      Frame();
    }
  }

  // Back to the menu as the pause menu's exit or the end panel's menu button leave a game.
  void LeaveGame() {
    if (auto* pause = engine_->world().FindComponent<tintrix::InGameSetting>()) pause->ExitMatch();
    for (int i = 0; i < 100; ++i)
      Frame(/*event=*/true);
  }

  // The warm-up plays worse than the counted run, so the counted run sets new records (longer
  // streaks, a better time) and the preference store saves them in the background.
  void RunScript(bool warmUp) {
    switch (GetParam().script) {
      case Script::Menu:
        for (int i = 0; i < kCountedFrames; ++i)
          Frame();
        break;
      case Script::Panels:
        // Each switch is an event; the panels' slides and pops and their rest are steady.
        for (const char* panel :
             {"Settings", "Menu", "Profile", "Menu", "Tutorial", "Menu", "Leaderboard", "Menu"}) {
          tintrix::PanelManager::Instance->SetCanvasState(panel);
          Frame(/*event=*/true);
          for (int i = 1; i < kCountedFrames / 8; ++i)
            Frame();
        }
        break;
      case Script::Speed:
        PlayGame(GameMode::Speed, warmUp ? std::vector{2, 4, 6, 13} : std::vector{4, 13});
        LeaveGame();
        break;
      case Script::Survival: {
        // The third wrong answer takes the last life: the extra-life offer counts down.
        PlayGame(GameMode::Survival, warmUp ? std::vector{2, 5, 12, 17} : std::vector{5, 12, 17});
        const auto* offer = engine_->world().FindComponent<tintrix::WatchAd>();
        EXPECT_TRUE(offer != nullptr && offer->startTimer) << "the offer is counting down";
        LeaveGame();
        break;
      }
    }
  }

  testsupport::TempDir dataDir_;
  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<frontend::FontSet> fonts_;
  std::unique_ptr<frontend::OffscreenRenderer> renderer_;
  std::unique_ptr<frontend::SdlSubsystem> video_;
  std::unique_ptr<frontend::Window> window_;
  long libraryAllocations_ = 0;
  steady::MallocCounter counter_;
  bool counting_ = false;
  int frame_ = 0;
  int allocatingFrames_ = 0;
  std::ostringstream report_;
};

TEST_P(SteadyFrames, AllocateNothing) {
  for (int i = 0; i < 400; ++i)
    Frame(/*event=*/true);  // past the menu's first title wave
  if (std::string(GetParam().language) != "en") {
    engine_->world().FindComponent<tintrix::Settings>()->SelectLanguage(GetParam().language);
    Frame(/*event=*/true);
  }
  RunScript(/*warmUp=*/true);
  counting_ = true;
  frame_ = 0;
  RunScript(/*warmUp=*/false);
  EXPECT_EQ(allocatingFrames_, 0) << "steady frames that allocated:" << report_.str() << "\n"
                                  << counter_.FirstStacks();
}

// The engine's and the game's own frames, without drawing.
INSTANTIATE_TEST_SUITE_P(Engine, SteadyFrames,
                         ::testing::Values(Case{"Menu", Script::Menu, false},
                                           Case{"Panels", Script::Panels, false},
                                           Case{"Speed", Script::Speed, false},
                                           Case{"Survival", Script::Survival, false},
                                           Case{"PanelsInGerman", Script::Panels, false, "de"},
                                           Case{"SurvivalInFrench", Script::Survival, false, "fr"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same with every frame drawn to an offscreen target by SDL's software renderer.
INSTANTIATE_TEST_SUITE_P(Drawn, SteadyFrames,
                         ::testing::Values(Case{"Menu", Script::Menu, true},
                                           Case{"Panels", Script::Panels, true},
                                           Case{"Speed", Script::Speed, true},
                                           Case{"Survival", Script::Survival, true},
                                           Case{"SpeedInGerman", Script::Speed, true, "de"},
                                           Case{"SurvivalInFrench", Script::Survival, true, "fr"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Drawn in a window by SDL's OpenGL renderer (Mesa), counting our allocations only.
INSTANTIATE_TEST_SUITE_P(
    OpenGl, SteadyFrames,
    ::testing::Values(Case{"Menu", Script::Menu, true, "en", Renderer::OpenGl},
                      Case{"Speed", Script::Speed, true, "en", Renderer::OpenGl},
                      Case{"Survival", Script::Survival, true, "en", Renderer::OpenGl}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
