#pragma once

#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "gameplay/end_result.h"
#include "gameplay/types.h"

namespace engine {
class GameObject;
}

namespace tintrix {

class Counting;
class FloatingMessage;

// What a question is worth, when a game ends and what is reported at its end. The engine fills the
// counters from the tuning asset, resets the mode, steps it each frame and hands it every answer.
class GameModeParent : public engine::Component {
  ENGINE_COMPONENT(GameModeParent, engine::Component)
 public:
  // Raised at every wrong answer or time-out with (false, lives left).
  static inline engine::Event<bool, int> OnLifeLost;

  GameMode gameMode = GameMode::Practice;
  double timeSinceLastCall = 0;
  float questionChangeInterval = 1;
  int questionCount = 0;
  int TotalQuestions = 0;
  int lives = 0;
  int Points = 0;
  int CurrentStreak = 0;
  int CorrectAnswer = 0;
  int BestStreak = 0;
  int Score = 0;
  bool recordBeaten = false;  // this game set a new personal record
  engine::GameObject* LivesHolder = nullptr;
  engine::GameObject* QuestionsHolder = nullptr;
  engine::GameObject* Timer = nullptr;
  Counting* QuestionsCount = nullptr;
  FloatingMessage* floaterMessage = nullptr;

  void ResetData();
  // 1 in Speed, else the share of the question's time used.
  virtual float GetTimerCountdown() const;
  void UpdateStreaks(bool correct);
  void ChangeQuestion();
  void QuitGame(const EndResult& endresult);
  void UpdateBestScore(int value, UserStatsKey key);
  void UpdateScoreBasedOnGameMode(const std::string& type, int value, bool scale);
  void UpdateAnswerStatus(bool correct, bool Input);

  virtual void ModeSpecificReset() = 0;
  virtual void GameModeUpdation() = 0;
  virtual void CheckUserAnswer(bool correct) = 0;
  virtual void GrantExtraLife() {}
  virtual void ShowEndResults() = 0;
  // The game's time to the hundredth, where the score is a time (Speed).
  virtual std::optional<double> ExactSeconds() const { return std::nullopt; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;
};

// Questions counted down against a time limit each; a point for every correct answer.
class Practice : public GameModeParent {
  ENGINE_COMPONENT(Practice, GameModeParent)
 public:
  void ModeSpecificReset() override;
  void GameModeUpdation() override;
  void CheckUserAnswer(bool correct) override;
  void ShowEndResults() override;

 private:
  void CheckQuestionChange(bool correct, bool Input);
};

// A fixed number of questions with no time limit; the elapsed seconds plus penalties are the score.
class Speed : public GameModeParent {
  ENGINE_COMPONENT(Speed, GameModeParent)
 public:
  int timerIncrement = 1;
  double timerCountdown = 0;
  double exactSeconds = 0;  // time played plus penalties, unrounded

  std::optional<double> ExactSeconds() const override { return exactSeconds; }
  float GetTimerCountdown() const override { return 1; }
  void ModeSpecificReset() override;
  void GameModeUpdation() override;
  void CheckUserAnswer(bool correct) override;
  void ShowEndResults() override;
  void Inspect(nlohmann::ordered_json& out) const override;

 private:
  void CheckQuestionChange(bool correct, bool Input);
};

}  // namespace tintrix
