#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/random.h"
#include "engine/world.h"
#include "gameplay/color_property.h"
#include "gameplay/game_mode_so.h"
#include "gameplay/types.h"

namespace engine {
class GridLayoutGroup;
class Slider;
class Text;
}  // namespace engine

namespace tintrix {

class ColorCell;
class Counting;
class FloatingMessage;
class GameModeParent;
class TextAnimate;
class TrialRecorder;

// The question engine: draws each question, judges each answer a cell reports, raises the
// difficulty and reshuffles the palette; the mode object of the game decides the rest.
class GameplayManager : public engine::Component {
  ENGINE_COMPONENT(GameplayManager, engine::Component)
 public:
  static constexpr int defaultPoolCount = 10;
  static constexpr float MinQuestionChangeInterval = 1.0f;
  static constexpr int MinShuffleInterval = 1;
  // Announces every change of gameState.
  static inline engine::Event<GameState> OnGameStateChanged;

  engine::Text* ScoreType = nullptr;
  engine::Text* ScoreValue = nullptr;
  engine::Text* TypeText = nullptr;
  engine::Text* ColorText = nullptr;
  engine::Slider* timer = nullptr;
  engine::Color floaterColor{1, 0.35f, 0.3f, 1};
  FloatingMessage* scoreFloater = nullptr;
  Counting* ScoreAnimator = nullptr;
  TextAnimate* TypeTextAnimator = nullptr;
  TextAnimate* ColorTextAnimator = nullptr;
  engine::GridLayoutGroup* ColorGrid = nullptr;
  engine::Template ColorCell;  // the cell template
  std::vector<tintrix::ColorCell*> allCells;
  std::vector<GameModeParent*> gameModeChilds;
  std::vector<GameModeSO*> gameModeSettings;  // in mode order
  std::vector<ColorProperty> colorProperties;
  TrialRecorder* recorder = nullptr;  // times and tags every answer; never judges

  GameModeSO* CurrentGameModeSO = nullptr;
  GameModeParent* currentGameMode = nullptr;
  engine::Rng randomGenerator;
  std::array<int, 4> allowedColors{3, 4, 6, 8};
  int ColorId = 0;
  QuestionType typeText = QuestionType::Color;
  std::optional<std::string> prevQuestionType;
  std::string colorText;
  engine::Color Color;
  int activeColors = 0;
  float colorChangeInterval = 0;
  int questionsAttempted = 0;
  int shuffleInterval = 0;
  bool changeDifficulty = false;
  bool enableShuffle = false;

  GameState gameState() const { return gameState_; }
  // Reshuffles since the scene started (for inspection).
  int shuffleCount() const { return shuffleCount_; }

  void Initialize(GameMode mode);
  // `pressTime`: when the press was made, on the input clock (unstamped when unknown).
  void CheckInput(int colorId, const std::string& colorName, double pressTime = -1);
  // A press is judged against the question on screen when it is made, once its animation ends.
  // TakeAnswer returns the press's ticket, or 0 when no press is taken (no game running, or a
  // press waiting for its verdict); JudgeAnswer hands that verdict to the mode.
  int TakeAnswer(int colorId, const std::string& colorName, double pressTime = -1);
  void JudgeAnswer(int ticket);
  bool answerPending() const { return pendingTicket_ != 0; }
  void CheckNextQuestion();
  // Tells the question labels every text they may show.
  void ExpectQuestionTexts();
  void UpdateScore(const std::string& type, int value, bool scale);
  void ResetScoreText(const std::string& type);
  void CheckPauseState(bool paused);
  void UpdateGameState(GameState currentState);
  void ShowSurvivalEndResult();
  void SurvivalModeExtraLife();

  void UpdateCells(int activeCells);
  void ShuffleColorProperties();
  static int GetGridConstraint(int colorCellCount);
  void UpdateTimer(float count);
  int GetRandomInt(int min, int max);
  void UpdateDifficulty();
  void IncreaseColorCounts();
  void DecreaseShuffleInterval();
  void DecreaseQuestionChangeInterval();

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  bool IsSpeed() const;
  bool IsCorrect(int colorId, const std::string& colorName) const;
  void HandOverVerdict();
  GameState gameState_ = GameState::Idle;
  int shuffleCount_ = 0;
  int questionSerial_ = 0;
  int lastTicket_ = 0;
  int pendingTicket_ = 0;
  int pendingQuestion_ = 0;
  bool pendingCorrect_ = false;
  bool verdictWaits_ = false;  // the press ended while the game was paused
};

// True when `count` is a whole multiple of `cadence`, arithmetically: 0 never, a negative cadence
// on the multiples of its absolute value.
bool IsWholeMultiple(int count, int cadence);

}  // namespace tintrix
