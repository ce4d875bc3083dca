/*
 * Exercises the interstitial, rewarded and banner adverts of AdMobScript in a running game. Each
 * test shows or loads an advert, steps frames or seconds, acts on the view that appears and then
 * checks log lines, callbacks and game state. The log counts run from before the test body, so
 * they include the adverts that are already loaded when it starts.
 */
#include "ads/ad_mob_script.h"
#include "engine/game_object.h"
#include "gameplay/game_mode_parent.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/watch_ad.h"
#include "online_fixture.h"
#include "services/house_ad_view.h"

namespace tintrix::testing {
namespace {

class AdsTest : public OnlineGameTest {
 protected:
  AdMobScript& admob() { return *hub().admob; }
  // Null while no advert is on screen. Look it up again after each step, because closing an advert
  // removes the view.
  services::HouseAdView* view() { return Find<services::HouseAdView>(); }
  // Counts matching lines, not matches, among the last 2000. A fragment may be just the start of a
  // message, so one without an ad unit counts loads of any unit.
  int Count(const std::string& fragment) {
    int n = 0;
    for (const engine::LogLine& line : engine_->log().Last(2000))
      n += line.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(AdsTest, AnInterstitialShowsAboveEverythingAndLoadsTheNextWhenClosed) {
  ASSERT_TRUE(admob().interstitialReady());
  ASSERT_TRUE(admob().rewardedReady());
  EXPECT_EQ(Count("Interstitial ad loaded !!house:house-interstitial/"), 1);
  hub().currentAdInterval = 0;
  admob().ShowInterstitialAd();
  Frames(2);
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(hub().currentAdInterval, hub().adIntervalCount);  // reset as it opened
  EXPECT_EQ(Count("Interstitial ad full screen content opened."), 1);
  EXPECT_EQ(Count("Interstitial ad recorded an impression."), 1);
  EXPECT_EQ(engine::Time::timeScale(), 0);  // the game stands still behind it
  view()->Close();                          // too early: the wait is not over
  Frames(1);
  ASSERT_NE(view(), nullptr);
  // Just past the wait that made the earlier Close have no effect.
  Seconds(2.1);
  view()->Click();
  EXPECT_EQ(Count("Interstitial ad was clicked."), 1);
  engine_->input().Push(
      engine::InputEvent::KeyPress(engine::InputEvent::Type::KeyDown, engine::Key::Escape));
  Frames(3);
  EXPECT_EQ(view(), nullptr);  // the back key closed it
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Count("Interstitial ad full screen content closed."), 1);
  // One load from before the test and one started by the close.
  EXPECT_EQ(Count("Interstitial ad loaded !!"), 2);
  EXPECT_TRUE(admob().interstitialReady());
}

TEST_F(AdsTest, ARewardedAdvertGrantsOnlyWhenWatchedToTheEnd) {
  int granted = 0;
  // A grant adds 1 and a refusal 100, so a total of 1 proves exactly one grant and no refusal, and
  // 0 that the callback never ran.
  admob().ShowRewardedAdInGame([&](bool ok) { granted += ok ? 1 : 100; });
  Seconds(2);
  view()->Close();  // closable at once, but closing early grants nothing
  Frames(3);
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(Count("Rewarded ad full screen content closed."), 1);
  EXPECT_EQ(Count("Rewarded ad loaded !!"), 2);
  admob().ShowRewardedAdInGame([&](bool ok) { granted += ok ? 1 : 100; });
  Seconds(5.1);
  // The reward arrives while the advert is still open; the same total after closing shows that it
  // is not granted twice.
  EXPECT_EQ(granted, 1);
  EXPECT_TRUE(view()->rewardEarned());
  view()->Close();
  Frames(3);
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(Count("Rewarded ad loaded !!"), 3);
}

TEST_F(AdsTest, WatchingTheOfferAdvertGivesASurvivalLifeBack) {
  hub().SetGameplayMode(2);
  Seconds(1);
  GameplayManager& gp = *hub().gameplay;
  // At most 400 * 0.5 = 200 seconds of game time, so a missing offer fails the assertion below
  // instead of hanging the test.
  for (int guard = 0; guard < 400 && !Find<WatchAd>()->startTimer; ++guard)
    Seconds(0.5);  // unanswered questions time out and cost the lives
  WatchAd& offer = *Find<WatchAd>();
  ASSERT_TRUE(offer.startTimer);
  const double left = offer.currentTime;
  offer.WatchAdButton();
  Seconds(3);
  EXPECT_NEAR(offer.currentTime, left, 0.05);  // the countdown waits behind the advert
  // Brings the viewing time to 5.2 seconds, enough to earn the reward before the close.
  Seconds(2.2);
  view()->Close();
  Seconds(1);
  EXPECT_EQ(gp.gameState(), GameState::GameStart);
  EXPECT_EQ(gp.currentGameMode->lives, 1);
  EXPECT_TRUE(engine_->log().Contains("Rewarded ad full screen content closed."));
}

TEST_F(AdsTest, AFailedLoadIsNotRetried) {
  // The advert already loaded keeps its old unit, so the new id takes effect only at the next
  // load.
  admob().interId = "no-such-unit";
  hub().currentAdInterval = 0;
  admob().ShowInterstitialAd();  // shows the loaded one; its close loads the unknown unit
  Frames(2);
  Seconds(2.1);
  view()->Close();
  Frames(5);
  EXPECT_EQ(Count("Interstitial ad failed to loadAD_UNIT_NOT_FOUND"), 1);
  EXPECT_FALSE(admob().interstitialReady());
  // Three further attempts log three refusals, while the count of failed loads stays at one.
  for (int i = 0; i < 3; ++i)
    admob().ShowInterstitialAd();
  Frames(5);
  EXPECT_EQ(Count("Intersititial ad not ready!!"), 3);
  EXPECT_EQ(Count("Interstitial ad failed to load"), 1);
}

TEST_F(AdsTest, ASecondBannerReplacesTheFirst) {
  admob().bannerId = "house-banner-1";
  admob().LoadBannerAd();
  // Called before any frame has run, so the first banner is destroyed before it reports a load:
  // two loading lines, but only one loaded.
  admob().LoadBannerAd();
  Frames(3);
  EXPECT_EQ(Count("Destroying banner Ad"), 1);
  EXPECT_EQ(Count("Loading banner Ad !!"), 2);
  EXPECT_EQ(Count("Banner view loaded an ad with response : house:house-banner-1"), 1);
  // One strip at the top; the game goes on under it.
  Frames(2);
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(engine_->world().FindAllByName("BannerAd").size(), 1u);
  // Unlike a full-screen advert, a banner does not stop game time.
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Count("Banner view recorded an impression."), 1);
  view()->Click();
  EXPECT_EQ(Count("Banner view was clicked."), 1);
  admob().DestroyBannerAd();
  Frames(2);
  EXPECT_EQ(view(), nullptr);
}

TEST_F(AdsTest, NoBackendMeansNoAdvertAndAnAnswerAtOnce) {
  services::BackendSession::Get().SetOffline();
  admob().interId = "x";
  int answers = 0;
  bool last = true;
  // The loaded rewarded advert still shows; after it, the next load fails and none is ready.
  admob().ShowRewardedAdInGame([&](bool ok) { ++answers, last = ok; });
  Frames(2);
  // Closed before the reward is earned, so the first callback never runs and the single answer
  // counted below comes from the second call.
  view()->Close();
  Frames(3);
  EXPECT_EQ(Count("Rewarded failed to loadNETWORK_ERROR: the backend is offline"), 1);
  admob().ShowRewardedAdInGame([&](bool ok) { ++answers, last = ok; });
  // No frame is stepped in between, so the refusal must come from within the call itself. Since
  // last starts as true, false shows that the callback set it.
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(last);
}

}  // namespace
}  // namespace tintrix::testing
