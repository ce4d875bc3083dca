/*
 * Checks how times are written out and what the game hub does around a game: counting starts
 * towards an advert, keeping the chosen mode, staying the only instance and passing on a reward.
 * The fixture hands a scripted ads SDK to the base class, so it is installed before the scene
 * loads. Loads answer through the main thread's queue, which is why tests step frames before they
 * rely on an advert. Opening, reward and closing then all happen inside the show call.
 */
#include <gtest/gtest.h>

#include "ads/ad_mob_script.h"
#include "engine/audio_source.h"
#include "game_fixture.h"
#include "shell/audio_manager.h"

namespace tintrix::testing {
namespace {

// Parts that are zero are left out, except that 0 itself gives "0s". Hours do not roll over into
// days: 99999 is 27 * 3600 + 46 * 60 + 39.
TEST(FormatTime, WholePartsJoinedByColons) {
  const std::pair<int, const char*> cases[] = {{0, "0s"},
                                               {59, "59s"},
                                               {60, "1m"},
                                               {61, "1m : 1s"},
                                               {75, "1m : 15s"},
                                               {3600, "1h"},
                                               {3601, "1h : 1s"},
                                               {3660, "1h : 1m"},
                                               {86399, "23h : 59m : 59s"},
                                               {99999, "27h : 46m : 39s"}};
  for (auto [seconds, text] : cases)
    EXPECT_EQ(GameManager::FormatTime(seconds, true), text) << seconds;
  EXPECT_EQ(GameManager::FormatTime(3661, false), "1h 1m 1s");
}

class HubTest : public GameTest {
 protected:
  // sdk_ is assigned while the base class is being built, before an ordinary member would exist,
  // so it is static. Each test replaces it with a new SDK.
  HubTest() : GameTest(sdk_ = std::make_shared<ScriptedAdsSdk>()) { Frames(2); }
  void GameStart() {
    hub().SetGameplayMode(0);
    Frames(2);
  }
  static inline std::shared_ptr<ScriptedAdsSdk> sdk_;
};

TEST_F(HubTest, FourthGameStartShowsTheInterstitialAndItsOpeningResetsTheCount) {
  ASSERT_TRUE(hub().admob->interstitialReady());
  // Kept by hand, because lastInterstitial moves on to the next advert once this one has closed.
  auto first = sdk_->lastInterstitial;
  for (int i = 0; i < 3; ++i)
    GameStart();
  EXPECT_EQ(first->shows, 0);
  // Each start takes one off the count of 4, so three starts leave 1 and the fourth reaches 0.
  EXPECT_EQ(hub().currentAdInterval, 1);
  GameStart();
  EXPECT_EQ(first->shows, 1);
  EXPECT_EQ(hub().currentAdInterval, 4);
  EXPECT_EQ(sdk_->interstitialLoads, 2);  // the next one is loaded after the close
}

TEST_F(HubTest, UnreadyInterstitialIsAskedForAgainAtEveryFollowingStart) {
  sdk_->interstitialFills = false;
  hub().admob->ShowInterstitialAd();  // uses up the loaded one; the next load finds nothing
  Frames(2);                          // the replacement load fails
  hub().currentAdInterval = 4;
  for (int i = 0; i < 4; ++i)
    GameStart();
  EXPECT_EQ(hub().currentAdInterval, 0);
  // With the log emptied, the message can only come from the fifth start.
  engine_.log().Clear();
  GameStart();
  EXPECT_EQ(hub().currentAdInterval, 0);
  EXPECT_TRUE(engine_.log().Contains("Intersititial ad not ready!!"));
}

TEST_F(HubTest, ZeroIntervalAsksAtEveryStart) {
  hub().adIntervalCount = 0;
  hub().currentAdInterval = 0;
  auto ad = sdk_->lastInterstitial;
  GameStart();
  EXPECT_EQ(ad->shows, 1);
}

TEST_F(HubTest, UnknownModeNumberKeepsTheLastMode) {
  hub().SetGameplayMode(1);
  Frames(2);
  hub().SetGameplayMode(7);
  EXPECT_EQ(hub().gameMode, GameMode::Speed);
  EXPECT_EQ(gp().currentGameMode->gameMode, GameMode::Speed);
}

TEST_F(HubTest, SecondHubDestroysItselfAndLeavesTheFirst) {
  GameManager* first = GameManager::Instance;
  first->currentAdInterval = 2;
  auto& second = engine_.world().CreateObject("Hub2").AddComponent<GameManager>();
  Frames(1);
  EXPECT_EQ(GameManager::Instance, first);
  EXPECT_EQ(first->currentAdInterval, 2);
  EXPECT_TRUE(engine_.world().FindByPath("Hub2") == nullptr);
  (void)second;
}

TEST_F(HubTest, EnteringTheGameSceneMarksThePlayerKnown) {
  // The default of 1 tells a stored 0 from a missing entry.
  EXPECT_EQ(engine_.prefs().GetInt("NewUser", 1), 0);
  EXPECT_FALSE(engine_.world().FindByPath("VersionCanvas")->activeSelf());  // "Update" absent
}

TEST_F(HubTest, RewardedAdvertGrantsTheExtraLifeAfterTheSuccessSound) {
  ASSERT_TRUE(hub().admob->rewardedReady());
  bool granted = false;
  hub().admob->ShowRewardedAdInGame([&](bool status) {
    granted = status;
    // Checked inside the callback, so the sound must have started before the reward is passed on.
    EXPECT_TRUE(AudioManager::Instance->ClipSource[5]->playSerial() > 0);
  });
  EXPECT_TRUE(granted);
}

}  // namespace
}  // namespace tintrix::testing
