/*
 * Runs the rounds of the colour game. Initialize copies a mode's tuning into the mode object and
 * this class, lays out the cells and draws the first question; from then on Update ticks the mode
 * while the state is GameStart. CheckNextQuestion counts a question, raises the difficulty when
 * due, then draws word and ink from the colours on the grid. A press can take two steps:
 * TakeAnswer fixes the verdict and returns a ticket, JudgeAnswer redeems it later. Ticket and
 * question serial tie the steps together, so a verdict for a replaced question or an abandoned
 * game is dropped.
 */
#include "gameplay/gameplay_manager.h"

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "gameplay/color_cell.h"
#include "gameplay/game_mode_parent.h"
#include "gameplay/trial_recorder.h"
#include "presentation/counting.h"
#include "presentation/floating_message.h"
#include "presentation/text_animate.h"
#include "shell/panel_manager.h"

namespace tintrix {

bool IsWholeMultiple(int count, int cadence) {
  // Modulo by zero is undefined, so a zero cadence leaves first. A count of 0 would pass for any
  // other cadence; UpdateDifficulty increments its counter before asking, so it starts at 1.
  if (cadence == 0) return false;
  return count % std::abs(cadence) == 0;
}

void GameplayManager::Awake() {
  allCells.clear();
  TypeTextAnimator = TypeText->gameObject().GetComponent<TextAnimate>();
  ColorTextAnimator = ColorText->gameObject().GetComponent<TextAnimate>();
  ScoreAnimator = ScoreValue->gameObject().GetComponent<Counting>();
  engine::World& world = gameObject().world();
  for (int i = 0; i < defaultPoolCount; ++i) {
    // The member ColorCell, the template, hides the class of the same name, hence the qualified
    // tintrix::ColorCell below.
    engine::GameObject& made = world.Instantiate(ColorCell, &ColorGrid->gameObject());
    made.SetName("Cell" + std::to_string(i));
    auto* cell = made.GetComponent<tintrix::ColorCell>();
    // A template without the component adds nothing to the pool, so loops over the cells go by
    // allCells.size() and not by defaultPoolCount.
    if (cell == nullptr) continue;
    cell->UpdateTheCellColor(false, nullptr);
    allCells.push_back(cell);
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Keeps only the millisecond part of the clock, 0 to 999: a time ending in 5123 ms gives 123.
  // This seeds the question draws; ShuffleColorProperties uses the engine's global source and is
  // unaffected.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000;
  randomGenerator.Seed(engine::Random::SeedFor(static_cast<std::uint64_t>(millis)));
  ExpectQuestionTexts();
}

bool GameplayManager::IsSpeed() const {
  return currentGameMode != nullptr && currentGameMode->gameMode == GameMode::Speed;
}

void GameplayManager::UpdateGameState(GameState currentState) {
  if (gameState_ == currentState) return;
  // Stored before the event goes out, so a listener that reads gameState() sees the new state.
  gameState_ = currentState;
  // Time spent paused is no part of a reaction.
  if (currentState == GameState::GamePaused) recorder->Interrupted();
  if (OnGameStateChanged.HasListeners()) OnGameStateChanged.Invoke(currentState);
  // Runs after the listeners have heard of the resume. HandOverVerdict checks the state again,
  // which covers a listener that changed it once more.
  if (verdictWaits_ && currentState == GameState::GameStart) HandOverVerdict();
}

void GameplayManager::Initialize(GameMode mode) {
  currentGameMode = nullptr;
  for (GameModeParent* m : gameModeChilds) {
    if (m != nullptr && m->gameMode == mode) {
      currentGameMode = m;
      break;
    }
  }
  CurrentGameModeSO = nullptr;
  for (GameModeSO* so : gameModeSettings) {
    if (so != nullptr && so->gameMode == mode) {
      CurrentGameModeSO = so;
      break;
    }
  }
  if (currentGameMode == nullptr || CurrentGameModeSO == nullptr) {
    engine::Debug::LogError(std::string("The game scene has no mode object or tuning asset for ") +
                            std::string(ToString(mode)));
    return;
  }
  // The tuning is copied because the difficulty steps change the copies during play; the asset
  // stays as it is, so the next game starts from the same numbers.
  const GameModeSO& so = *CurrentGameModeSO;
  activeColors = so.colorCellCount;
  currentGameMode->questionChangeInterval = so.questionChangeInterval;
  colorChangeInterval = so.questionChangeInterval;
  currentGameMode->questionCount = so.QuestionCount;
  currentGameMode->lives = so.mistakeCount;
  currentGameMode->Points = so.points;
  questionsAttempted = 0;
  // Forgets a press from the previous game. lastTicket_ keeps counting, so if the old game gave
  // out ticket 7, the new one starts at 8 and a late JudgeAnswer(7) matches nothing.
  pendingTicket_ = 0;
  verdictWaits_ = false;
  shuffleInterval = so.shuffleInterval;
  changeDifficulty = so.enableDifficulty;
  enableShuffle = so.enableShuffling;
  // Shuffling comes before UpdateCells because the grid shows the first activeColors entries of
  // the list: the shuffle decides which colours take part.
  ShuffleColorProperties();
  UpdateCells(activeColors);
  currentGameMode->ResetData();
  if (PanelManager::Instance != nullptr) PanelManager::Instance->SetCanvasState("Game");
  // The recorder has to know the game before CheckNextQuestion reports the first question to it.
  recorder->BeginGame(mode, colorProperties);
  CheckNextQuestion();
  // Comes last, so listeners to GameStart find the cells, counters and first question in place.
  UpdateGameState(GameState::GameStart);
}

void GameplayManager::ExpectQuestionTexts() {
  // The questions' words come at random: their glyphs are made now, as the scene loads, not in
  // the middle of a game.
  std::vector<std::string> words;
  words.reserve(colorProperties.size());
  for (const ColorProperty& p : colorProperties)
    words.push_back(p.colorName);
  if (ColorText != nullptr) ColorText->ExpectTexts(std::move(words));
  // These are the two strings CheckNextQuestion can show; a wording changed there has to change
  // here too.
  if (TypeText != nullptr) TypeText->ExpectTexts({"Meaning", "Color"});
}

void GameplayManager::CheckNextQuestion() {
  // A new serial outdates any press still waiting for its verdict; HandOverVerdict compares the
  // two.
  ++questionSerial_;
  // Must precede the draw: it may add colours or reorder the palette, and the indexes below have
  // to refer to what the grid now shows.
  UpdateDifficulty();
  const int n = static_cast<int>(colorProperties.size());
  typeText = GetRandomInt(0, 2) == 0 ? QuestionType::Meaning : QuestionType::Color;
  // Word and ink are drawn independently from the entries UpdateCells puts on the grid, so the
  // right answer is among the colours on offer. With 4 active colours and a palette of 8 both
  // indexes lie in 0 to 3, and they may coincide.
  const int w = GetRandomInt(0, std::min(activeColors, n));
  const int k = GetRandomInt(0, std::min(activeColors, n));
  if (n > 0) {
    colorText = colorProperties[static_cast<std::size_t>(w)].colorName;
    ColorId = colorProperties[static_cast<std::size_t>(k)].colorId;
    Color = colorProperties[static_cast<std::size_t>(k)].color;
  }
  const std::string text = typeText == QuestionType::Meaning ? "Meaning" : "Color";
  // prevQuestionType is empty before the first question and an empty optional differs from any
  // string, so the first question animates too. A repeated type is set without animation.
  if (text != prevQuestionType) {
    if (TypeTextAnimator != nullptr) {
      TypeTextAnimator->TextAnimation(text, 0, engine::Color::White(), nullptr);
    }
  } else {
    TypeText->SetText(text);
  }
  prevQuestionType = text;
  if (ColorTextAnimator != nullptr) ColorTextAnimator->TextAnimation(colorText, 0, Color, nullptr);
  recorder->QuestionShown(typeText, colorText, ColorId, activeColors);
}

// A Meaning question compares names, a Color question compares ids. For the word "Red" in ink 3,
// Meaning wants the cell named "Red" and Color the cell with id 3.
bool GameplayManager::IsCorrect(int colorId, const std::string& colorName) const {
  return (typeText == QuestionType::Meaning && colorName == colorText) ||
         (typeText == QuestionType::Color && colorId == ColorId);
}

// Judges at once, without a ticket and whatever the game state; TakeAnswer is the path that checks
// the state and lets only one press wait.
void GameplayManager::CheckInput(int colorId, const std::string& colorName, double pressTime) {
  if (currentGameMode == nullptr) return;
  recorder->Pressed(colorId, pressTime);
  currentGameMode->CheckUserAnswer(IsCorrect(colorId, colorName));
}

int GameplayManager::TakeAnswer(int colorId, const std::string& colorName, double pressTime) {
  if (currentGameMode == nullptr || gameState_ != GameState::GameStart || answerPending()) return 0;
  recorder->Pressed(colorId, pressTime);
  pendingTicket_ = ++lastTicket_;
  // Serial and verdict are fixed at the press, so a question or palette that changes during the
  // animation cannot alter how this press is judged.
  pendingQuestion_ = questionSerial_;
  pendingCorrect_ = IsCorrect(colorId, colorName);
  return pendingTicket_;
}

void GameplayManager::JudgeAnswer(int ticket) {
  if (ticket == 0 || ticket != pendingTicket_) return;  // from a game that has been left
  // A game paused meanwhile (the player went away) hears the verdict when it resumes.
  if (gameState_ == GameState::GamePaused) {
    verdictWaits_ = true;
    return;
  }
  HandOverVerdict();
}

void GameplayManager::HandOverVerdict() {
  // Cleared before any of the checks: a dropped verdict must free the slot as well, or TakeAnswer
  // would refuse every later press of this game. It also lets the mode draw the next question with
  // no press pending.
  pendingTicket_ = 0;
  verdictWaits_ = false;
  if (currentGameMode == nullptr || pendingQuestion_ != questionSerial_) return;
  if (gameState_ != GameState::GameStart) return;
  currentGameMode->CheckUserAnswer(pendingCorrect_);
}

void GameplayManager::Update(float) {
  if (gameState_ != GameState::GameStart || currentGameMode == nullptr) return;
  currentGameMode->GameModeUpdation();
  // The mode may have ended or paused the game meanwhile; the bar still shows its clock.
  UpdateTimer(currentGameMode->GetTimerCountdown());
}

// Called once per question. With a difficultyIncrement of 5 the steps fall on questions 5, 10, 15
// and so on.
void GameplayManager::UpdateDifficulty() {
  ++questionsAttempted;
  if (changeDifficulty && CurrentGameModeSO != nullptr &&
      IsWholeMultiple(questionsAttempted, CurrentGameModeSO->difficultyIncrement)) {
    IncreaseColorCounts();
    DecreaseShuffleInterval();
    DecreaseQuestionChangeInterval();
  }
  // Tested after the difficulty step, so a shortened interval counts at once: if question 4 cuts
  // it from 5 to 4, the palette is reshuffled on that same question.
  if (enableShuffle && IsWholeMultiple(questionsAttempted, shuffleInterval)) {
    ShuffleColorProperties();
    UpdateCells(activeColors);
  }
}

void GameplayManager::IncreaseColorCounts() {
  // Moves one place along 3, 4, 6, 8. The loop stops before the last entry, so 8 stays 8, as does
  // a count that is not in the list.
  for (std::size_t i = 0; i + 1 < allowedColors.size(); ++i) {
    if (allowedColors[i] == activeColors) {
      activeColors = allowedColors[i + 1];
      break;
    }
  }
  UpdateCells(activeColors);
}

void GameplayManager::DecreaseShuffleInterval() {
  // The floor of 1, a shuffle on every question, keeps the interval from reaching 0, which would
  // mean no shuffles at all.
  shuffleInterval = std::max(shuffleInterval - 1, MinShuffleInterval);
}

void GameplayManager::DecreaseQuestionChangeInterval() {
  if (CurrentGameModeSO == nullptr) return;
  // decrementPercent is used as a factor: an interval of 5 with 0.9 becomes 4.5, and 1.05 would
  // become 0.945 and is raised to the minimum of 1.
  float x = colorChangeInterval * CurrentGameModeSO->decrementPercent;
  if (x < MinQuestionChangeInterval) x = MinQuestionChangeInterval;
  colorChangeInterval = x;
  if (currentGameMode != nullptr) currentGameMode->questionChangeInterval = x;
}

void GameplayManager::ShuffleColorProperties() {
  // Fisher-Yates from the end, with the engine's global random source.
  ++shuffleCount_;
  std::size_t n = colorProperties.size();
  while (n > 1) {
    // Picks among the n entries not yet placed and swaps the pick to the end of that range. The
    // index stays in bounds because Range leaves out its upper limit.
    const auto k = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(n)));
    --n;
    std::swap(colorProperties[n], colorProperties[k]);
  }
}

// Arranges 4 cells as 2 by 2, 6 as 3 by 2 and 8 as 4 by 2; 3 cells form a single line.
int GameplayManager::GetGridConstraint(int colorCellCount) {
  switch (colorCellCount) {
    case 3:
      return 3;
    case 4:
      return 2;
    case 6:
      return 3;
    case 8:
      return 4;
    default:
      return 3;
  }
}

void GameplayManager::UpdateCells(int activeCells) {
  ColorGrid->constraintCount = GetGridConstraint(activeCells);
  for (int i = 0; i < static_cast<int>(allCells.size()); ++i) {
    tintrix::ColorCell* cell = allCells[static_cast<std::size_t>(i)];
    if (i < activeCells && i < static_cast<int>(colorProperties.size())) {
      // The pointer leads into colorProperties, whose entries a shuffle swaps, so every shuffle
      // has to be followed by UpdateCells to keep grid and palette in step.
      cell->UpdateTheCellColor(true, &colorProperties[static_cast<std::size_t>(i)]);
    } else {
      cell->UpdateTheCellColor(false, nullptr);
    }
  }
}

void GameplayManager::UpdateTimer(float count) {
  // The bar runs opposite to the mode's value: 0.25 shows as 0.75. ResetScoreText sets 1, which
  // matches a value of 0.
  timer->SetValueWithoutNotify(1 - count);
}

int GameplayManager::GetRandomInt(int min, int max) {
  return randomGenerator.Range(min, max);
}

// With scale false the number is simply replaced. Otherwise it counts to the value while the
// floater shows the mode's Points, red in Speed and green in the other modes.
void GameplayManager::UpdateScore(const std::string& type, int value, bool scale) {
  ScoreType->SetText(type);
  const bool isTime = IsSpeed();
  if (!scale) {
    if (ScoreAnimator != nullptr) ScoreAnimator->JustUpdateText(value, isTime);
    return;
  }
  if (currentGameMode != nullptr) {
    scoreFloater->ShowMessage("+" + std::to_string(currentGameMode->Points),
                              isTime ? engine::Color{1, 0, 0, 1} : engine::Color{0, 1, 0, 1});
  }
  if (ScoreAnimator != nullptr) ScoreAnimator->StartTextCounting(value, isTime);
}

void GameplayManager::ResetScoreText(const std::string& type) {
  ScoreType->SetText(type);
  if (ScoreAnimator != nullptr) ScoreAnimator->JustUpdateText(0, IsSpeed());
  timer->SetValueWithoutNotify(1);
}

void GameplayManager::CheckPauseState(bool paused) {
  // A finished game stays finished: closing the pause menu must not turn GameOver back into
  // GameStart.
  if (gameState_ == GameState::GameOver) return;
  UpdateGameState(paused ? GameState::GamePaused : GameState::GameStart);
}

void GameplayManager::ShowSurvivalEndResult() {
  if (currentGameMode != nullptr) currentGameMode->ShowEndResults();
}

void GameplayManager::SurvivalModeExtraLife() {
  if (currentGameMode != nullptr) currentGameMode->GrantExtraLife();
}

void GameplayManager::Inspect(nlohmann::ordered_json& out) const {
  out["gameState"] = ToString(gameState_);
  out["currentGameMode"] = currentGameMode ? ToString(currentGameMode->gameMode) : "None";
  out["typeText"] = ToString(typeText);
  out["colorText"] = colorText;
  out["ColorId"] = ColorId;
  out["Color"] = engine::ToJson(Color);
  out["activeColors"] = activeColors;
  out["questionsAttempted"] = questionsAttempted;
  out["answerPending"] = answerPending();
  out["colorChangeInterval"] = colorChangeInterval;
  out["shuffleInterval"] = shuffleInterval;
  out["changeDifficulty"] = changeDifficulty;
  out["enableShuffle"] = enableShuffle;
  out["shuffleCount"] = shuffleCount_;
  // Reads as null until the first question has been drawn.
  out["prevQuestionType"] = prevQuestionType ? nlohmann::ordered_json(*prevQuestionType) : nullptr;
  nlohmann::ordered_json palette = nlohmann::ordered_json::array();
  for (const ColorProperty& p : colorProperties) {
    palette.push_back({{"colorName", p.colorName}, {"colorId", p.colorId}});
  }
  out["colorProperties"] = palette;
  nlohmann::ordered_json cells = nlohmann::ordered_json::array();
  for (const tintrix::ColorCell* c : allCells) {
    cells.push_back({{"path", c->gameObject().Path()},
                     {"active", c->gameObject().activeSelf()},
                     {"cellId", c->cellId},
                     {"ColorName", c->ColorName}});
  }
  out["cells"] = cells;
}

void GameplayManager::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("Initialize", this, &GameplayManager::Initialize);
  ops.Add("CheckPauseState", this, &GameplayManager::CheckPauseState);
  ops.Add("ShowSurvivalEndResult", this, &GameplayManager::ShowSurvivalEndResult);
  ops.Add("SurvivalModeExtraLife", this, &GameplayManager::SurvivalModeExtraLife);
}

// Lists the references the code uses without a null check somewhere. The three animators are left
// out because Awake looks them up and their uses are guarded.
void GameplayManager::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("ScoreType", ScoreType);
  refs.Require("ScoreValue", ScoreValue);
  refs.Require("TypeText", TypeText);
  refs.Require("ColorText", ColorText);
  refs.Require("timer", timer);
  refs.Require("scoreFloater", scoreFloater);
  refs.Require("ColorGrid", ColorGrid);
  refs.Require("ColorCell", ColorCell);
  refs.Require("recorder", recorder);
}

}  // namespace tintrix
