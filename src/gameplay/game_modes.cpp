// The three game modes and their shared parent.
#include <nlohmann/json.hpp>

#include "accounts/user_profile.h"
#include "data/db_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "gameplay/end_panel.h"
#include "gameplay/game_mode_parent.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/life_cell.h"
#include "gameplay/survival.h"
#include "gameplay/trial_recorder.h"
#include "gameplay/watch_ad.h"
#include "presentation/counting.h"
#include "presentation/floating_message.h"
#include "services/haptics.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"

namespace tintrix {

namespace {
// Looked up at each call instead of being cached. Null while there is no GameManager, so callers
// have to test it.
GameplayManager* Engine() {
  return GameManager::Instance ? GameManager::Instance->gameplay : nullptr;
}

// A question's clock stands still while a press on it waits for its verdict.
bool Judging() {
  const GameplayManager* e = Engine();
  return e != nullptr && e->answerPending();
}

// A clock summed from frame steps can land a hair under its limit: ten steps of 0.1 add up to
// slightly less than 1. Without the epsilon such a clock would run one frame longer.
bool Elapsed(double clock, float limit) {
  return clock + engine::kTimeEpsilon >= limit;
}

// 2 of 3 gives "67%" with no decimals and "66.7%" with one. A total of 0 gives zero instead of a
// division by zero.
std::string Percentage(int correct, int total, int decimals) {
  const double value = total > 0 ? static_cast<double>(correct) / total * 100.0 : 0.0;
  return FormatFixed(value, decimals) + "%";
}

// Without a database the fallback is 1, so a streak has to reach 2 before it counts as a record.
int StoredBestStreak() {
  return DBManager::Instance ? DBManager::Instance->BestStreak : 1;
}
int StoredSurvival() {
  return DBManager::Instance ? DBManager::Instance->SurvivalScore : 0;
}
// A lower time is better, so the fallback is a large number that an ordinary time undercuts.
int StoredSpeed() {
  return DBManager::Instance ? DBManager::Instance->SpeedScore : 99999;
}
}  // namespace

// ---- GameModeParent ----

void GameModeParent::ResetData() {
  // Neither `lives` nor `questionCount` is cleared here: both are starting values that must be
  // filled in before the call.
  BestStreak = 0;
  Score = 0;
  recordBeaten = false;
  CurrentStreak = 0;
  CorrectAnswer = 0;
  // Kept because questionCount is counted down during play, while the percentages need the
  // original number.
  TotalQuestions = questionCount;
  timeSinceLastCall = 0;
  QuestionsCount->JustUpdateText(questionCount, false);
  Timer->SetActive(gameMode != GameMode::Speed);
  // Runs last, so a mode's own reset finds the shared counters already cleared.
  ModeSpecificReset();
}

float GameModeParent::GetTimerCountdown() const {
  // Avoids dividing by zero. Otherwise 3.5 s of a 7 s question gives 0.5; the result is not
  // clamped and may pass 1 slightly in the frame of a time-out.
  if (questionChangeInterval <= 0) return 1;
  return static_cast<float>(timeSinceLastCall / questionChangeInterval);
}

void GameModeParent::UpdateStreaks(bool correct) {
  if (!correct) {
    CurrentStreak = 0;
    return;
  }
  ++CurrentStreak;
  if (CurrentStreak >= BestStreak) {
    BestStreak = CurrentStreak;
    // Reported during play, not at the end: over a stored streak of 5, the sixth correct answer in
    // a row already sets the record.
    if (CurrentStreak > StoredBestStreak())
      UpdateBestScore(CurrentStreak, UserStatsKey::BestStreak);
  }
}

void GameModeParent::ChangeQuestion() {
  if (GameplayManager* e = Engine()) e->CheckNextQuestion();
}

void GameModeParent::QuitGame(const EndResult& endresult) {
  if (GameplayManager* e = Engine()) {
    // The order matters: the state changes first, then the recorder closes the game, and only then
    // does the panel open, because it reads the recorder's last game.
    e->UpdateGameState(GameState::GameOver);
    e->recorder->EndGame(Score, ExactSeconds());
  }
  if (GameManager::Instance != nullptr) {
    GameManager::Instance->endPanel->OnEndGameResult(gameMode, endresult);
  }
}

void GameModeParent::UpdateBestScore(int value, UserStatsKey key) {
  recordBeaten = true;
  if (GameManager::Instance != nullptr) {
    GameManager::Instance->userProfile->UpdateUserStats(value, key);
  }
}

void GameModeParent::UpdateScoreBasedOnGameMode(const std::string& type, int value, bool scale) {
  // `value` is an increment, while the display is handed the new total.
  Score += value;
  if (GameplayManager* e = Engine()) e->UpdateScore(type, Score, scale);
}

void GameModeParent::UpdateAnswerStatus(bool correct, bool Input) {
  // The modes adjust their counters before they call this, so the texts and the event below carry
  // the values after the answer. `Input` is false for a time-out.
  if (GameplayManager* e = Engine()) e->recorder->Judged(correct, Input);
  QuestionsCount->StartTextCounting(questionCount, false);
  if (correct) {
    AudioManager::Play(9, "Success");
    ++CorrectAnswer;
    return;
  }
  // Raised in every mode, although only Survival has lowered `lives` by now.
  OnLifeLost.Invoke(false, lives);
  const engine::Color color = Engine() ? Engine()->floaterColor : engine::Color{1, 0, 0, 1};
  floaterMessage->ShowMessage(Input ? "Watch Out !!" : "Missed !", color);
  AudioManager::Play(2, "Failed");
  if (GameManager::Instance != nullptr && GameManager::Instance->canVibrate) {
    services::Haptics::Get().Play(services::HapticPulse::Heavy);
  }
}

void GameModeParent::Inspect(nlohmann::ordered_json& out) const {
  out["gameMode"] = ToString(gameMode);
  out["Score"] = Score;
  out["lives"] = lives;
  out["questionCount"] = questionCount;
  out["TotalQuestions"] = TotalQuestions;
  out["CurrentStreak"] = CurrentStreak;
  out["BestStreak"] = BestStreak;
  out["CorrectAnswer"] = CorrectAnswer;
  out["Points"] = Points;
  out["timeSinceLastCall"] = timeSinceLastCall;
  out["questionChangeInterval"] = questionChangeInterval;
}

void GameModeParent::DescribeOperations(engine::OperationTable& ops) {
  // Both are virtual, so the operation runs the version of the actual mode.
  ops.Add("ShowEndResults", this, &GameModeParent::ShowEndResults);
  ops.Add("GrantExtraLife", this, &GameModeParent::GrantExtraLife);
}

// ---- Practice ----

void Practice::ModeSpecificReset() {
  if (GameplayManager* e = Engine()) e->ResetScoreText("Score :");
  LivesHolder->SetActive(false);
  QuestionsHolder->SetActive(true);
}

void Practice::GameModeUpdation() {
  // Returns before the frame's time is added, so the time spent waiting for a verdict is not
  // charged to the question later.
  if (Judging()) return;
  timeSinceLastCall += engine::Time::deltaTime();
  if (Elapsed(timeSinceLastCall, questionChangeInterval)) {
    --questionCount;
    CheckQuestionChange(false, false);
  }
}

void Practice::CheckUserAnswer(bool correct) {
  if (correct) UpdateScoreBasedOnGameMode("Score :", Points, true);
  UpdateStreaks(correct);
  // Lowered before the check below, which ends the game at 0.
  --questionCount;
  CheckQuestionChange(correct, true);
}

void Practice::CheckQuestionChange(bool correct, bool Input) {
  UpdateAnswerStatus(correct, Input);
  if (questionCount <= 0) {
    ShowEndResults();
  } else {
    // Cleared before the next question is requested, so that it starts with its full time.
    timeSinceLastCall = 0;
    ChangeQuestion();
  }
}

void Practice::ShowEndResults() {
  engine::Debug::Log("All questions cleared.");
  EndResult result;
  result.AddStat("Correct Answers", std::to_string(CorrectAnswer));
  // Divided by all questions of the game, so those that timed out lower the percentage.
  result.AddStat("Correct Percentage", Percentage(CorrectAnswer, TotalQuestions, 0));
  result.AddStat("Best Streak", std::to_string(BestStreak));
  QuitGame(result);
}

// ---- Speed ----

void Speed::ModeSpecificReset() {
  if (GameplayManager* e = Engine()) e->ResetScoreText("Time  :");
  LivesHolder->SetActive(false);
  QuestionsHolder->SetActive(true);
  timerCountdown = 0;
  exactSeconds = 0;
}

void Speed::GameModeUpdation() {
  // There is no limit per question here: the clock runs on through a press and its verdict.
  timerCountdown += engine::Time::deltaTime();
  exactSeconds += engine::Time::deltaTime();
  if (Elapsed(timerCountdown, static_cast<float>(timerIncrement))) {
    // Score counts ticks, while exactSeconds sums the real steps. With frames of 0.4 s the first
    // tick comes at 1.2 s: Score is 1, exactSeconds 1.2.
    timerCountdown = 0;
    UpdateScoreBasedOnGameMode("Time  :", 1, false);
  }
}

void Speed::CheckUserAnswer(bool correct) {
  if (!correct) {
    // The penalty goes to both times: with Points at 3, Score rises by 3 and exactSeconds by 3.0.
    // Adding it to one alone would pull the displayed and the exact time apart.
    UpdateScoreBasedOnGameMode("Time  :", Points, true);
    exactSeconds += Points;
  }
  --questionCount;
  CheckQuestionChange(correct, true);
}

void Speed::CheckQuestionChange(bool correct, bool Input) {
  UpdateAnswerStatus(correct, Input);
  if (questionCount <= 0) {
    ShowEndResults();
  } else {
    ChangeQuestion();
  }
}

void Speed::ShowEndResults() {
  const int record = StoredSpeed();
  // A stored 0 stands for no record yet; without that test no time could beat it. An equal time is
  // not a record.
  if (record == 0 || Score < record) UpdateBestScore(Score, UserStatsKey::SpeedScore);
  EndResult result;
  result.AddStat("Current Time", GameManager::FormatTime(Score, true));
  result.AddStat("Correct Answers", std::to_string(CorrectAnswer));
  result.AddStat("Correct Percentage", Percentage(CorrectAnswer, TotalQuestions, 1));
  // Read again, since `record` was taken before the update above.
  result.AddStat("Best Time", GameManager::FormatTime(StoredSpeed(), true));
  QuitGame(result);
}

void Speed::Inspect(nlohmann::ordered_json& out) const {
  GameModeParent::Inspect(out);
  out["timerCountdown"] = timerCountdown;
  out["exactSeconds"] = exactSeconds;
}

// ---- Survival ----

void Survival::ModeSpecificReset() {
  if (GameplayManager* e = Engine()) e->ResetScoreText("Score :");
  // The lives at the start are the ceiling for GrantExtraLife, so they must be set before the
  // reset.
  maxLives = lives;
  ResetLives();
}

void Survival::ResetLives() {
  LivesHolder->SetActive(true);
  QuestionsHolder->SetActive(false);
  // Counted before new markers are added, so the second loop visits only children that were
  // already there. With 3 lives and 1 child, two are created and none fades; with 2 lives and 3
  // children, the last one fades if its cellId is still 2.
  const int c = lifeParent->childCount();
  for (int i = 0; i < lives; ++i) {
    LifeCell* marker = nullptr;
    if (i < c) {
      marker = lifeParent->GetChild(i)->GetComponent<LifeCell>();
    } else {
      marker = gameObject().world().Instantiate(lifeCell, lifeParent).GetComponent<LifeCell>();
    }
    if (marker != nullptr) marker->UpdateLifeStatus(true, i);
  }
  for (int i = lives; i < c; ++i) {
    LifeCell* marker = lifeParent->GetChild(i)->GetComponent<LifeCell>();
    if (marker != nullptr && marker->cellId == i) marker->PlayShakeAndFadeOut();
  }
}

void Survival::GameModeUpdation() {
  if (Judging()) return;
  timeSinceLastCall += engine::Time::deltaTime();
  if (Elapsed(timeSinceLastCall, questionChangeInterval)) {
    // A time-out costs a life just as a wrong answer does; the number of questions is not limited.
    --lives;
    CheckQuestionChange(false, false);
  }
}

void Survival::CheckUserAnswer(bool correct) {
  if (correct) {
    UpdateScoreBasedOnGameMode("Score :", Points, true);
  } else {
    --lives;
  }
  UpdateStreaks(correct);
  CheckQuestionChange(correct, true);
}

void Survival::CheckQuestionChange(bool correct, bool Input) {
  UpdateAnswerStatus(correct, Input);
  if (lives <= 0) {
    // The game is not ended here and the question stays. GrantExtraLife resumes play from this
    // point, while ShowEndResults finishes it.
    WatchAdPanel->UpdateWatchPanel(true);
  } else {
    timeSinceLastCall = 0;
    ChangeQuestion();
  }
}

void Survival::GrantExtraLife() {
  // From 0 of 3 lives this gives 1 and lights one marker. At the ceiling nothing is added, but the
  // question is still timed anew by the recorder and the panel closes.
  if (lives < maxLives) {
    ++lives;
    ResetLives();
    // After a time-out the clock still stands at its limit; left there, it would cost the new life
    // in the next frame.
    timeSinceLastCall = 0;
  }
  // The question that cost the last life is on screen again and timed from its return.
  if (GameplayManager* e = Engine()) e->recorder->QuestionShownAgain();
  WatchAdPanel->UpdateWatchPanel(false);
}

void Survival::ShowEndResults() {
  // Must come before the result is built, because "Best Score" is read from the store again below.
  if (StoredSurvival() < Score) UpdateBestScore(Score, UserStatsKey::SurvivalScore);
  EndResult result;
  result.AddStat("Current Score", std::to_string(Score));
  result.AddStat("Correct Answers", std::to_string(CorrectAnswer));
  result.AddStat("Best Score", std::to_string(StoredSurvival()));
  result.AddStat("Best Streak", std::to_string(BestStreak));
  QuitGame(result);
}

void Survival::Inspect(nlohmann::ordered_json& out) const {
  GameModeParent::Inspect(out);
  out["maxLives"] = maxLives;
}

void GameModeParent::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("LivesHolder", LivesHolder);
  refs.Require("QuestionsHolder", QuestionsHolder);
  refs.Require("Timer", Timer);
  refs.Require("QuestionsCount", QuestionsCount);
  refs.Require("floaterMessage", floaterMessage);
}

void Survival::RequiredReferences(engine::ReferenceCheck& refs) const {
  // The override replaces the parent's check, so the shared references are tested only through
  // this call.
  GameModeParent::RequiredReferences(refs);
  refs.Require("lifeParent", lifeParent);
  refs.Require("lifeCell", lifeCell);
  refs.Require("WatchAdPanel", WatchAdPanel);
}

}  // namespace tintrix
