#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "gameplay/color_property.h"
#include "gameplay/trial.h"
#include "gameplay/types.h"

namespace tintrix {

// A finished game as the history keeps it.
struct GameRecord {
  GameMode mode = GameMode::Practice;
  std::int64_t endedAt = 0;            // seconds since 1970, wall clock
  int score = 0;                       // points, or seconds with penalties in Speed
  std::optional<double> exactSeconds;  // Speed: the time to the hundredth behind the score
  int questions = 0;
  int correct = 0;
  ReactionFigures figures;
  std::vector<Trial> trials;
  std::vector<std::pair<std::int32_t, std::string>> colorNames;  // palette id to name
};

// Records every question of a game as a trial: what was asked, what was tapped, and how long the
// player took from the question reaching the screen to the press. It never changes a verdict.
class TrialRecorder : public engine::Component {
  ENGINE_COMPONENT(TrialRecorder, engine::Component)
 public:
  // Reserved up front so that answering never allocates during play.
  static constexpr std::size_t kReservedTrials = 1024;

  // Hears each finished game (the history stores it).
  std::function<void(const GameRecord&)> onGameFinished;

  void BeginGame(GameMode mode, const std::vector<ColorProperty>& palette);
  // A question drawn in this frame; it is timed from the first frame that shows it.
  void QuestionShown(QuestionType instruction, const std::string& word, std::int32_t inkId,
                     int colorCount);
  // The same question back on screen (after an extra life): timed afresh from now.
  void QuestionShownAgain();
  // The game paused (pause menu, extra-life offer): the question on screen can no longer be timed.
  void Interrupted() { interrupted_ = open_; }
  // The cell the player pressed for the question on screen, and when (input clock, seconds).
  void Pressed(std::int32_t answerId, double pressTime);
  // The verdict on the question on screen: answered (input) or timed out.
  void Judged(bool correct, bool input);
  // Closes the game: its figures become the last game's.
  void EndGame(int score, std::optional<double> exactSeconds);

  const std::vector<Trial>& trials() const { return trials_; }
  const GameRecord& lastGame() const { return last_; }
  bool hasLastGame() const { return games_ > 0; }

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  std::optional<double> ShownAt();

  GameMode mode_ = GameMode::Practice;
  std::vector<Trial> trials_;
  std::vector<std::pair<std::int32_t, std::string>> names_;
  Trial current_;
  bool open_ = false;  // a question is on screen, not yet judged
  bool running_ = false;
  std::int64_t shownFrame_ = 0;
  std::optional<double> shownAt_;
  std::optional<double> reactionMs_;
  std::int32_t answerId_ = 0;
  bool pressed_ = false;
  bool interrupted_ = false;
  GameRecord last_;
  int games_ = 0;
};

}  // namespace tintrix
