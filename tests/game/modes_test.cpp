/*
 * Plays Practice, Speed and Survival games and checks scoring, time limits, streaks, lives,
 * records and the end results. A test that needs a short game changes the mode's settings before
 * it calls Start. Answers are real taps on cells, followed by a wait past the verdict, so that the
 * next question can be tapped. Losing the last life in Survival pauses the game behind an
 * extra-life offer, which leads back into the same question or on to the end panel. The first
 * fixture runs without an advert to show, the second with a scripted one that pays out.
 */
#include <gtest/gtest.h>

#include "data/notice_panel.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "gameplay/end_panel.h"
#include "gameplay/life_cell.h"
#include "gameplay/watch_ad.h"
#include "presentation/floating_message.h"
#include "services/haptics.h"

namespace tintrix::testing {
namespace {

class ModesTest : public GameTest {
 protected:
  // The settings are stored in the order of the mode numbers. The result is a reference, so a
  // change reaches the game that is started next.
  GameModeSO& Asset(GameMode m) { return *gp().gameModeSettings[static_cast<std::size_t>(m)]; }
  EndPanel& End() { return *hub().endPanel; }
  // Looks the figure up in the result last given to the end panel. A missing key returns a marker
  // text, so the comparison fails with a readable message.
  std::string Stat(const std::string& key) {
    for (const auto& [k, v] : End().lastResult().Stats) {
      if (k == key) return v;
    }
    return "<missing>";
  }
  // Keeps the order of the result, so comparing the list checks the order of the figures as well
  // as which ones are there.
  std::vector<std::string> StatKeys() {
    std::vector<std::string> keys;
    for (const auto& [k, v] : End().lastResult().Stats)
      keys.push_back(k);
    return keys;
  }
  std::string MessageText() {
    return engine_.world()
        .FindByPath("GameCanvas/MessageFloater/Message/Text")
        ->GetComponent<engine::Text>()
        ->text();
  }
};

TEST_F(ModesTest, PracticeWithOneQuestionEndsAtTheFirstAnswerOrTimeOut) {
  Asset(GameMode::Practice).QuestionCount = 1;
  Start(GameMode::Practice);
  Answer(true);
  EXPECT_EQ(gp().gameState(), GameState::GameOver);
  EXPECT_EQ(StatKeys(),
            (std::vector<std::string>{"Correct Answers", "Correct Percentage", "Best Streak"}));
  EXPECT_EQ(Stat("Correct Answers"), "1");
  EXPECT_EQ(Stat("Correct Percentage"), "100%");
  EXPECT_TRUE(engine_.log().Contains("All questions cleared."));

  Start(GameMode::Practice);
  // Longer than the time limit for a Practice question. The single question passes unanswered,
  // which also ends the game.
  Seconds(7.0);
  EXPECT_EQ(gp().gameState(), GameState::GameOver);
  EXPECT_EQ(Stat("Correct Answers"), "0");
  EXPECT_EQ(MessageText(), "Missed !");
}

TEST_F(ModesTest, TimeOutKeepsTheStreakAndAWrongTapResetsIt) {
  Start(GameMode::Practice);
  Answer(true);
  Answer(true);
  EXPECT_EQ(mode().CurrentStreak, 2);
  Seconds(7.0);  // the question times out
  EXPECT_EQ(mode().CurrentStreak, 2);
  // Two answers and one time-out have used three of the 20 questions.
  EXPECT_EQ(mode().questionCount, 17);
  // Gives the next question's flip time to finish before its cells are tapped.
  Seconds(0.3);
  Answer(false);
  EXPECT_EQ(mode().CurrentStreak, 0);
  EXPECT_EQ(mode().BestStreak, 2);
  EXPECT_EQ(MessageText(), "Watch Out !!");
}

TEST_F(ModesTest, PercentagesRoundPerMode) {
  // Two right answers of three are 66.67 percent: Practice rounds to a whole number, Speed to one
  // decimal.
  for (auto [m, expected] : {std::pair{GameMode::Practice, "67%"}, {GameMode::Speed, "66.7%"}}) {
    Asset(m).QuestionCount = 3;
    Start(m);
    Answer(true);
    Answer(false);
    Answer(true);
    EXPECT_EQ(Stat("Correct Percentage"), expected) << ToString(m);
  }
}

TEST_F(ModesTest, SpeedCountsWholeSecondsAndAddsPenaltiesOnlyForWrongAnswers) {
  Start(GameMode::Speed);
  EXPECT_FALSE(engine_.world().FindByPath("GameCanvas/Timer")->activeSelf());
  Seconds(2.75);  // 0.25 already passed in Start
  EXPECT_EQ(mode().Score, 3);
  // The answer helper takes 0.46 s, so the clock stands at 3.46 s and still counts 3 whole
  // seconds.
  Answer(true);
  EXPECT_EQ(mode().Score, 3);
  Tap(CellFor(false).gameObject());
  // The verdict falls 0.2 s after the tap. The clock is then at 3.67 s, so everything above 3 is
  // the penalty.
  Seconds(0.2);
  EXPECT_EQ(mode().Score, 3 + Asset(GameMode::Speed).points);
  const auto* floater = engine_.world()
                            .FindByPath("GameCanvas/TopBar/ScoreFloater/Message/Text")
                            ->GetComponent<engine::Text>();
  EXPECT_EQ(floater->text(), "+" + std::to_string(Asset(GameMode::Speed).points));
  EXPECT_EQ(floater->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(mode().CurrentStreak, 0);  // Speed keeps no streaks
}

TEST_F(ModesTest, ADoubleTapInSpeedAnswersOnlyTheQuestionItWasMadeOn) {
  Start(GameMode::Speed);
  const int left = mode().questionCount;
  // Both taps go to this same cell. The second comes while the first still waits for its verdict
  // and must be dropped; if it were kept, it could be judged against the next question and cost a
  // penalty.
  ColorCell& right = CellFor(true);
  Tap(right.gameObject());
  Frames(4);
  Tap(right.gameObject());  // 0.05 s later: the next question is not on screen yet
  Seconds(0.5);
  EXPECT_EQ(mode().questionCount, left - 1);
  EXPECT_EQ(mode().CorrectAnswer, 1);
  EXPECT_EQ(mode().Score, 0);  // no penalty for a question the player never saw
}

TEST_F(ModesTest, ARightTapJustBeforeTheTimeLimitIsNotTimedOut) {
  for (GameMode m : {GameMode::Practice, GameMode::Survival}) {
    SCOPED_TRACE(ToString(m));
    Start(m);
    // Steps to within 0.1 s of the limit. The verdict takes 0.2 s, so the limit passes while the
    // press is waiting, and the time-out must hold back for it.
    while (mode().timeSinceLastCall + 0.1 < mode().questionChangeInterval)
      Frames(1);
    const int lives = mode().lives, left = mode().questionCount;
    Tap(CellFor(true).gameObject());
    Seconds(0.3);
    EXPECT_EQ(mode().lives, lives);
    EXPECT_EQ(mode().CorrectAnswer, 1);
    // Only Practice uses up a question here; the count in Survival does not go down.
    EXPECT_EQ(mode().questionCount, m == GameMode::Practice ? left - 1 : left);
    EXPECT_EQ(mode().Score, mode().Points);
  }
}

TEST_F(ModesTest, SpeedRecordStartsAtNoTimeAndAStoredZeroCountsAsNone) {
  Asset(GameMode::Speed).QuestionCount = 2;
  Start(GameMode::Speed);
  Answer(true);
  Answer(true);
  // The record starts at 99999 seconds, standing for no time yet, and a lower time is better.
  EXPECT_EQ(db_->SpeedScore, mode().Score);  // beat 99999
  EXPECT_EQ(StatKeys(), (std::vector<std::string>{"Current Time", "Correct Answers",
                                                  "Correct Percentage", "Best Time"}));
  EXPECT_EQ(Stat("Best Time"), GameManager::FormatTime(db_->SpeedScore, true));

  // No time is lower than 0, so a stored 0 taken as a real record could never be beaten.
  db_->SpeedScore = 0;
  Start(GameMode::Speed);
  // Makes sure that the new time is above 0 whole seconds.
  Seconds(3);
  Answer(true);
  Answer(true);
  EXPECT_EQ(db_->SpeedScore, mode().Score);
  EXPECT_GT(db_->SpeedScore, 0);
  EXPECT_EQ(engine_.prefs().GetInt("SpeedScore"), db_->SpeedScore);
}

TEST_F(ModesTest, SurvivalRecordNeedsAStrictlyHigherScore) {
  // A right answer is worth one point, so two of them tie with this record and three beat it.
  db_->SurvivalScore = 2;
  Asset(GameMode::Survival).mistakeCount = 1;
  Start(GameMode::Survival);
  Answer(true);
  Answer(true);
  gp().ShowSurvivalEndResult();
  EXPECT_EQ(db_->SurvivalScore, 2);  // a tie leaves it
  EXPECT_EQ(StatKeys(), (std::vector<std::string>{"Current Score", "Correct Answers", "Best Score",
                                                  "Best Streak"}));
  Start(GameMode::Survival);
  for (int i = 0; i < 3; ++i)
    Answer(true);
  gp().ShowSurvivalEndResult();
  EXPECT_EQ(db_->SurvivalScore, 3);
  EXPECT_EQ(Stat("Best Score"), "3");  // read after the update
}

TEST_F(ModesTest, LastLifeLostByTimeOutOpensTheOfferAndTheSameQuestionComesBack) {
  Asset(GameMode::Survival).mistakeCount = 1;
  Start(GameMode::Survival);
  const int asked = gp().questionsAttempted;
  const std::string word = gp().colorText;
  // Runs past the time limit with only one life, so the time-out takes the last one.
  Seconds(4.0);
  EXPECT_EQ(mode().lives, 0);
  EXPECT_EQ(gp().gameState(), GameState::GamePaused);
  EXPECT_EQ(MessageText(), "Missed !");
  WatchAd& offer = Find<WatchAd>();
  EXPECT_TRUE(offer.gameObject().activeSelf());
  // The countdown starts only once the panel has popped in.
  Seconds(0.5);
  EXPECT_TRUE(offer.startTimer);
  // Called directly in place of a watched advert, which this fixture cannot supply.
  mode().GrantExtraLife();
  Frames(1);
  EXPECT_EQ(mode().lives, 1);
  EXPECT_EQ(gp().gameState(), GameState::GameStart);
  // An unchanged number of questions and the same word show that the question was resumed, not
  // replaced.
  EXPECT_EQ(gp().questionsAttempted, asked);
  EXPECT_EQ(gp().colorText, word);
  // One frame has passed since the life was granted, so the question's clock must have started
  // again from zero.
  EXPECT_LT(mode().timeSinceLastCall, 0.05);
}

TEST_F(ModesTest, ExtraLifeAtFullLivesAddsNothingButResumes) {
  Start(GameMode::Survival);
  auto& survival = static_cast<Survival&>(mode());
  // Opens the offer with no life lost, which pauses the game all the same.
  survival.WatchAdPanel->UpdateWatchPanel(true);
  EXPECT_EQ(gp().gameState(), GameState::GamePaused);
  survival.GrantExtraLife();
  // Lives are capped at the maximum, but the grant still has to close the offer and resume the
  // game.
  EXPECT_EQ(survival.lives, survival.maxLives);
  EXPECT_EQ(gp().gameState(), GameState::GameStart);
  EXPECT_FALSE(survival.WatchAdPanel->gameObject().activeSelf());
}

TEST_F(ModesTest, CountdownRunsOutAfterFiveSecondsAndEndsTheGame) {
  Asset(GameMode::Survival).mistakeCount = 1;
  Start(GameMode::Survival);
  Answer(false);
  WatchAd& offer = Find<WatchAd>();
  Seconds(0.3);  // the pop-in
  ASSERT_TRUE(offer.startTimer);
  std::vector<int> shown;
  // Collects each number once, as it changes. The limit of 520 frames is 5.2 s, a little more than
  // the countdown, so the loop ends even if the game does not.
  for (int i = 0; i < 520 && gp().gameState() != GameState::GameOver; ++i) {
    if (shown.empty() || shown.back() != offer.lastDisplayedTime)
      shown.push_back(offer.lastDisplayedTime);
    Frames(1);
  }
  EXPECT_EQ(gp().gameState(), GameState::GameOver);
  EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
  EXPECT_TRUE(engine_.log().Contains("Timer Ended!"));
  EXPECT_TRUE(End().endPanel->activeSelf());
  EXPECT_FALSE(offer.gameObject().activeSelf());
  // A watch press after the countdown does nothing.
  offer.WatchAdButton();
  EXPECT_FALSE(NoticePanel::Instance->gameObject().activeSelf());
}

TEST_F(ModesTest, NoAdvertReadyEndsTheGameWithTheNotice) {
  Asset(GameMode::Survival).mistakeCount = 1;
  Start(GameMode::Survival);
  Answer(false);
  Seconds(0.3);
  // No ads SDK was handed to this fixture, so there is no advert to show and the press ends the
  // game.
  Find<WatchAd>().WatchAdButton();
  Seconds(0.4);  // the pop-out
  EXPECT_EQ(gp().gameState(), GameState::GameOver);
  EXPECT_TRUE(NoticePanel::Instance->gameObject().activeSelf());
  EXPECT_EQ(NoticePanel::Instance->NoticeText->text(), "Ad Unavailable, try again later.");
}

TEST_F(ModesTest, LostLivesFadeTheMarkerWithTheirNumber) {
  Start(GameMode::Survival);
  auto& survival = static_cast<Survival&>(mode());
  // Markers count from 0, and a lost life takes the marker numbered like the lives that remain:
  // going from three to two fades marker 2, then marker 1.
  auto marker = [&](int i) { return survival.lifeParent->GetChild(i); };
  Answer(false);
  EXPECT_TRUE(marker(1)->activeSelf());
  // The verdict comes 0.2 s after the tap and the animation ends 0.7 s later, at 0.9 s. With the
  // 0.46 s of the answer helper, this check falls at 0.96 s.
  Seconds(0.5);  // the shake and fade take 0.7 s
  EXPECT_FALSE(marker(2)->activeSelf());
  Answer(false);
  Seconds(0.5);
  EXPECT_FALSE(marker(1)->activeSelf());
  EXPECT_TRUE(marker(0)->activeSelf());
  // A new game shows them all again, at rest.
  Start(GameMode::Survival);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(marker(i)->activeSelf());
    // The shake and fade work on the marker itself, so a new game has to restore its scale as well
    // as show it.
    EXPECT_EQ(marker(i)->transform().localScale, (engine::Vec3{1, 1, 1}));
  }
}

TEST_F(ModesTest, StreakRecordIsStoredAtTheAnswerThatPassesIt) {
  EXPECT_EQ(db_->BestStreak, 1);
  Start(GameMode::Practice);
  Answer(true);
  EXPECT_EQ(db_->BestStreak, 1);  // a streak of 1 does not beat the starting record
  Answer(true);
  EXPECT_EQ(db_->BestStreak, 2);
  EXPECT_EQ(engine_.prefs().GetInt("BestStreak"), 2);
  // Breaks the streak, so the next two right answers count up to 2 again and only equal the
  // record.
  Answer(false);
  Answer(true);
  Answer(true);
  EXPECT_EQ(db_->BestStreak, 2);  // equal to the record: unchanged
}

TEST_F(ModesTest, WrongAnswersPulseOnlyWhileVibrationIsOn) {
  services::Haptics& haptics = services::Haptics::Get();
  hub().canVibrate = false;
  Start(GameMode::Practice);
  Answer(false);
  EXPECT_EQ(haptics.played(services::HapticPulse::Heavy), 0);
  EXPECT_EQ(haptics.played(services::HapticPulse::Medium), 0);
  hub().canVibrate = true;
  Answer(false);
  // The wrong answer gives the heavy pulse and the press on the cell the medium one, so one tap
  // plays both.
  EXPECT_EQ(haptics.played(services::HapticPulse::Heavy), 1);
  EXPECT_EQ(haptics.played(services::HapticPulse::Medium), 1);  // the tap on the cell
}

}  // namespace
}  // namespace tintrix::testing

namespace tintrix::testing {
namespace {

// The extra-life offer with an advert that is ready and pays out.
class RewardTest : public GameTest {
 protected:
  // The two frames let the loads answer, so that an advert is ready before the first game starts.
  RewardTest() : GameTest(std::make_shared<ScriptedAdsSdk>()) { Frames(2); }
};

TEST_F(RewardTest, WatchedAdvertGivesTheLifeBackAndTheSameQuestionWithAFullTimer) {
  gp().gameModeSettings[2]->mistakeCount = 1;
  Start(GameMode::Survival);
  const int asked = gp().questionsAttempted;
  const std::string word = gp().colorText;
  Seconds(4.0);  // the last life runs out
  ASSERT_EQ(gp().gameState(), GameState::GamePaused);
  // The panel has to finish popping in before its button is pressed.
  Seconds(0.35);
  Find<WatchAd>().WatchAdButton();
  // The press stops the countdown, which could otherwise run out and end the game before the
  // reward arrives.
  EXPECT_FALSE(Find<WatchAd>().startTimer);
  Seconds(0.35);  // the pop-out, then the extra life
  EXPECT_EQ(mode().lives, 1);
  EXPECT_EQ(gp().gameState(), GameState::GameStart);
  EXPECT_EQ(gp().questionsAttempted, asked);
  EXPECT_EQ(gp().colorText, word);
  // The slider shows the time left as a share of the limit, so a value near 1 means that the
  // question got its whole time again.
  EXPECT_GT(gp().timer->value(), 0.95f);
  EXPECT_FALSE(Find<WatchAd>().gameObject().activeSelf());
  EXPECT_TRUE(engine::Engine::Current()
                  ->world()
                  .FindByPath("GameCanvas/TopBar/LivesHolder/Lives/Life0")
                  ->activeSelf());
}

TEST_F(RewardTest, ASecondOfferInTheSameGameStartsAgainAtFiveSeconds) {
  gp().gameModeSettings[2]->mistakeCount = 1;
  Start(GameMode::Survival);
  Seconds(4.0);
  Seconds(2.0);  // two seconds of the countdown used
  Find<WatchAd>().WatchAdButton();
  Seconds(0.4);
  // The resumed question is left to time out, which takes the regained life and opens the second
  // offer.
  Seconds(4.0);  // the life is lost again
  Seconds(0.35);
  // A countdown that carried on from the first offer would already be well below this.
  EXPECT_GT(Find<WatchAd>().currentTime, 4.5);
}

}  // namespace
}  // namespace tintrix::testing
