#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "data/db_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/event_system.h"
#include "gameplay/color_cell.h"
#include "gameplay/end_panel.h"
#include "gameplay/game_mode_parent.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/survival.h"
#include "scenes/scenes.h"
#include "services/ads_sdk.h"
#include "shell/game_manager.h"
#include "tween/shortcuts.h"

namespace tintrix::testing {

// An advert that shows at once: opening, reward (when asked) and closing happen in the Show call.
class ScriptedAd : public services::Ad {
 public:
  explicit ScriptedAd(bool rewardOnShow) : reward_(rewardOnShow) {}
  bool CanShow() const override { return true; }
  void Show(std::function<void()> onReward) override {
    ++shows;
    if (events.fullScreenOpened) events.fullScreenOpened();
    if (reward_ && onReward) onReward();
    if (events.fullScreenClosed) events.fullScreenClosed();
  }
  void Destroy() override {}
  std::string ResponseInfo() const override { return ""; }
  int shows = 0;

 private:
  bool reward_;
};

// An ads SDK whose loads succeed (or fail) as the test says, answering on the next frame.
class ScriptedAdsSdk : public services::AdsSdk {
 public:
  bool interstitialFills = true;
  bool rewardedFills = true;
  bool rewardOnShow = true;
  int interstitialLoads = 0;
  std::shared_ptr<ScriptedAd> lastInterstitial;

  void Initialize(std::function<void()> onInitialized) override {
    if (onInitialized) onInitialized();
  }
  void Load(services::AdFormat format, const std::string&, const std::string&,
            LoadCallback onLoaded) override {
    const bool fills = format == services::AdFormat::Rewarded ? rewardedFills : interstitialFills;
    std::shared_ptr<ScriptedAd> ad;
    if (fills) ad = std::make_shared<ScriptedAd>(rewardOnShow);
    if (format == services::AdFormat::Interstitial) {
      ++interstitialLoads;
      lastInterstitial = ad;
    }
    engine::Engine::Current()->mainThread().Post([ad, onLoaded] {
      if (ad) {
        onLoaded(ad, std::nullopt);
      } else {
        onLoaded(nullptr, std::string("no fill"));
      }
    });
  }
};

// A seeded engine with a quiet log.
inline engine::Engine::Options TestOptions(int width = 1080, int height = 1920) {
  engine::Engine::Options o;
  o.screenWidth = width;
  o.screenHeight = height;
  o.seed = 11;
  o.echoLog = false;
  o.httpWorkers = 1;
  o.checkReferences = true;
  return o;
}

// The game scene, entered with a player record holder as a launch brings it from the loader.
class GameTest : public ::testing::Test {
 protected:
  explicit GameTest(std::shared_ptr<services::AdsSdk> ads = nullptr, int width = 1080,
                    int height = 1920)
      : engine_(TestOptions(width, height)) {
    tween::Install(engine_);
    if (ads) services::AdsSdk::Install(ads);
    scenes::RegisterScenes(engine_);
    db_ = &engine_.world().CreateObject("DBManager").AddComponent<DBManager>();
    db_->UpdatePlayerData("Id_1", 0, "Player_1", 0, 1, 99999);
    engine_.LoadSceneNow(1);
    Frames(2);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      engine_.Step(0.01);
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s / 0.01))); }

  GameManager& hub() { return *GameManager::Instance; }
  GameplayManager& gp() { return *hub().gameplay; }
  GameModeParent& mode() { return *gp().currentGameMode; }
  template <class T>
  T& Find() {
    T* c = engine_.world().FindComponent<T>();
    EXPECT_NE(c, nullptr);
    return *c;
  }

  // Starts a game of `mode` (leaving a shown end panel as its Menu button does) and waits for the
  // cells' opening flip.
  void Start(GameMode m);

  bool IsCorrect(const ColorCell& c) {
    return gp().typeText == QuestionType::Meaning ? c.ColorName == gp().colorText
                                                  : c.cellId == gp().ColorId;
  }
  ColorCell& CellFor(bool correct) {
    for (ColorCell* c : gp().allCells) {
      if (c->gameObject().activeSelf() && IsCorrect(*c) == correct) return *c;
    }
    ADD_FAILURE() << "no " << (correct ? "correct" : "wrong") << " cell";
    return *gp().allCells.front();
  }
  // A real press and release on the cell, as a player's tap.
  void Tap(engine::GameObject& o) {
    const engine::Rect r = engine_.screen().CanvasRectToScreen(o.transform().worldRect());
    engine_.input().Push(
        engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, r.Center()));
    engine_.input().Push(
        engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, r.Center()));
    Frames(1);
  }
  // The device's back key, pressed and released.
  void Back() {
    engine_.input().Push(
        engine::InputEvent::KeyPress(engine::InputEvent::Type::KeyDown, engine::Key::Escape));
    engine_.input().Push(
        engine::InputEvent::KeyPress(engine::InputEvent::Type::KeyUp, engine::Key::Escape));
    Frames(1);
  }
  // Taps a cell and waits past the press and any flip that the next question starts.
  void Answer(bool correct) {
    Tap(CellFor(correct).gameObject());
    Seconds(0.45);
  }

  engine::Engine engine_;
  DBManager* db_ = nullptr;
};

inline void GameTest::Start(GameMode m) {
  if (hub().endPanel != nullptr && hub().endPanel->endPanel->activeSelf())
    hub().endPanel->CloseEndPanel();
  hub().SetGameplayMode(static_cast<int>(m));
  Seconds(0.25);
}

}  // namespace tintrix::testing
