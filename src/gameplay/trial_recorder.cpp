/*
 * Builds one trial per question and, at the end of a game, a record with its totals and figures.
 * Calls are expected in the order BeginGame, then QuestionShown, Pressed and Judged for each
 * question, then EndGame; a question call that arrives when no game is running or no question is
 * open is ignored. Reaction time runs from the moment the present clock reports for the question's
 * frame to the time stamped on the press.
 */
#include "gameplay/trial_recorder.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace tintrix {

void TrialRecorder::Awake() {
  trials_.reserve(kReservedTrials);
}

void TrialRecorder::BeginGame(GameMode mode, const std::vector<ColorProperty>& palette) {
  mode_ = mode;
  // Clearing keeps the capacity reserved in Awake.
  trials_.clear();
  names_.resize(palette.size());
  for (std::size_t i = 0; i < palette.size(); ++i) {
    names_[i].first = palette[i].colorId;
    names_[i].second = palette[i].colorName;
  }
  open_ = false;
  pressed_ = false;
  running_ = true;
}

void TrialRecorder::QuestionShown(QuestionType instruction, const std::string& word,
                                  std::int32_t inkId, int colorCount) {
  if (!running_) return;
  current_ = Trial{};
  current_.mode = mode_;
  current_.instruction = instruction;
  current_.inkId = inkId;
  // Starts as the ink's id, so a word that matches no palette name counts as congruent. With
  // duplicate names, the first entry wins.
  current_.wordId = inkId;
  for (const auto& [id, name] : names_) {
    if (name == word) {
      current_.wordId = id;
      break;
    }
  }
  current_.congruent = current_.wordId == inkId;
  current_.colorCount = colorCount;
  open_ = true;
  QuestionShownAgain();
}

// Must run in the frame that draws the question, because that frame's number is what the present
// clock is asked about. Any earlier press, time or interruption is dropped.
void TrialRecorder::QuestionShownAgain() {
  shownFrame_ = engine::Time::frameCount();
  shownAt_.reset();
  interrupted_ = false;
  pressed_ = false;
  reactionMs_.reset();
  open_ = running_;
}

std::optional<double> TrialRecorder::ShownAt() {
  // Latched while the frame is still among the clock's recent ones.
  if (!shownAt_)
    shownAt_ = engine::Engine::Current()->presentClock().FirstShownAtOrAfter(shownFrame_);
  return shownAt_;
}

void TrialRecorder::Update(float) {
  // Asks each frame until the time is known, so a slow answer does not depend on the clock still
  // remembering an old frame.
  if (open_ && !shownAt_) ShownAt();
}

void TrialRecorder::Pressed(std::int32_t answerId, double pressTime) {
  if (!open_) return;
  pressed_ = true;
  answerId_ = answerId;
  reactionMs_.reset();
  // The press still counts as the answer; it just carries no reaction time.
  if (pressTime == engine::InputEvent::kUnstamped || interrupted_) return;
  // A press from before the question reached the screen was not an answer to it.
  const std::optional<double> shown = ShownAt();
  // Both times are in seconds: shown at 12.000 and pressed at 12.642 gives 642 ms.
  if (shown && pressTime >= *shown) reactionMs_ = (pressTime - *shown) * 1000.0;
}

void TrialRecorder::Judged(bool correct, bool input) {
  if (!open_) return;
  // Closed at once, so a second verdict on the same question adds no trial.
  open_ = false;
  Trial t = current_;
  t.correct = correct;
  t.timedOut = !input;
  // A timed-out trial keeps the default answer id and no reaction time, even if a press was noted.
  if (input && pressed_) {
    t.answerId = answerId_;
    t.reactionMs = reactionMs_;
  }
  trials_.push_back(t);
}

void TrialRecorder::EndGame(int score, std::optional<double> exactSeconds) {
  // A repeated call neither overwrites the record nor notifies twice.
  if (!running_) return;
  running_ = false;
  open_ = false;
  last_.mode = mode_;
  last_.endedAt = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  last_.score = score;
  last_.exactSeconds = exactSeconds;
  last_.questions = static_cast<int>(trials_.size());
  last_.correct = 0;
  for (const Trial& t : trials_)
    last_.correct += t.correct ? 1 : 0;
  last_.figures = Summarize(trials_);
  // Copied, so the record survives the next BeginGame clearing the working list.
  last_.trials = trials_;
  last_.colorNames = names_;
  // Counted before the callback, so hasLastGame is already true for whoever hears it.
  ++games_;
  if (onGameFinished) onGameFinished(last_);
}

namespace {
// A missing figure becomes JSON null, which keeps it distinct from a real 0.
nlohmann::ordered_json Optional(std::optional<double> v) {
  return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}
}  // namespace

void TrialRecorder::Inspect(nlohmann::ordered_json& out) const {
  out["trialsThisGame"] = trials_.size();
  out["running"] = running_;
  // Until a game has finished, the record holds only defaults, so null is reported instead.
  if (!hasLastGame()) {
    out["lastGame"] = nullptr;
    return;
  }
  const GameRecord& g = last_;
  nlohmann::ordered_json game;
  game["mode"] = ToString(g.mode);
  game["score"] = g.score;
  game["exactSeconds"] = Optional(g.exactSeconds);
  game["questions"] = g.questions;
  game["correct"] = g.correct;
  game["meanReactionMs"] = Optional(g.figures.meanCorrectMs);
  game["congruentMs"] = Optional(g.figures.congruentMs);
  game["incongruentMs"] = Optional(g.figures.incongruentMs);
  game["interferenceMs"] = Optional(g.figures.interferenceMs);
  nlohmann::ordered_json trials = nlohmann::ordered_json::array();
  for (const Trial& t : g.trials) {
    trials.push_back({{"instruction", ToString(t.instruction)},
                      {"wordId", t.wordId},
                      {"inkId", t.inkId},
                      {"congruent", t.congruent},
                      {"colorCount", t.colorCount},
                      {"answerId", t.timedOut ? nlohmann::ordered_json(nullptr)
                                              : nlohmann::ordered_json(t.answerId)},
                      {"correct", t.correct},
                      {"timedOut", t.timedOut},
                      {"reactionMs", Optional(t.reactionMs)}});
  }
  game["trials"] = trials;
  out["lastGame"] = game;
}

}  // namespace tintrix
