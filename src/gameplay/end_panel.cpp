/*
 * Presents a finished game: the result passed in fills the statistics rows, while the record flag
 * and the measured figures are fetched from the gameplay manager's current mode and recorder. Both
 * must therefore be final before OnEndGameResult is called. The last result and mode are kept for
 * Inspect, and the dialog stays open until retry or close hides it.
 */
#include "gameplay/end_panel.h"

#include <nlohmann/json.hpp>

#include "accounts/user_profile.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/ui/text.h"
#include "gameplay/game_mode_parent.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/trial_recorder.h"
#include "presentation/fireworks.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/panel_manager.h"
#include "tween/shortcuts.h"

namespace tintrix {

// The place of a key in this list is its index in StatIcons, so the two orders must match. The
// keys must also equal those the modes pass to AddStat. An unknown key gets index 0, the icon of
// "Current Score".
int EndPanel::StatIconIndex(const std::string& statKey) {
  static const char* const kKeys[] = {"Current Score",      "Best Score",  "Correct Answers",
                                      "Correct Percentage", "Best Streak", "Current Time",
                                      "Best Time"};
  for (int i = 0; i < 7; ++i) {
    if (statKey == kKeys[i]) return i;
  }
  return 0;
}

const engine::Sprite* EndPanel::GetStatIcon(const std::string& statKey) const {
  const auto i = static_cast<std::size_t>(StatIconIndex(statKey));
  // A short icon list yields null rather than a read past its end.
  return i < StatIcons.size() ? StatIcons[i] : nullptr;
}

void EndPanel::ExpectFigures() {
  // The figures differ from game to game and pop in with the dialog: their glyphs are made in
  // the frame the first game ends.
  auto expect = [](engine::Text* label) {
    if (label != nullptr) label->ExpectTexts({"0123456789", "+-.,:%", "ms", "\u2014"});
  };
  for (const MeasuredLine& m : MeasuredLines)
    expect(m.figure);
  for (Stats* row : StatsData) {
    if (row != nullptr) expect(row->Stats_Value);
  }
}

void EndPanel::OnEndGameResult(GameMode mode, const EndResult& result) {
  lastMode_ = mode;
  lastResult_ = result;
  ++shown_;
  endPanel->SetActive(true);
  // The counter was raised just above, so 1 means the first dialog of this panel; later ones skip
  // the preparation.
  if (shown_ == 1) ExpectFigures();
  // Over the backdrop, under the figures.
  if (GameManager::Instance != nullptr)
    GameManager::Instance->fireWorks->PlayFireworksBehind(*endPanel, 0.5f);
  AudioManager::Play(7, "EndPanel");
  UpdateStatsUI(result);
  GameManager* hub = GameManager::Instance;
  // The flag belongs to the game just ended: a mode has to report its record before it calls
  // QuitGame.
  const bool newBest = hub != nullptr && hub->gameplay->currentGameMode != nullptr &&
                       hub->gameplay->currentGameMode->recordBeaten;
  NewBestBadge->SetActive(newBest);
  if (newBest) {
    // Set back on each record, because the previous tween left the badge at full size and there
    // would be nothing to grow.
    NewBestBadge->transform().localScale = {0.3f, 0.3f, 1};
    tween::DOScale(*NewBestBadge, engine::Vec3::One(), 0.45f)
        .SetDelay(0.3f)
        .SetEase(tween::Ease::OutBack);
  }
  // QuitGame closes the recorder's game before it opens this panel, so lastGame() is the game
  // being shown.
  if (hub != nullptr && hub->gameplay->recorder->hasLastGame()) {
    UpdateMeasuredLines(hub->gameplay->recorder->lastGame());
  }
}

void EndPanel::UpdateMeasuredLines(const GameRecord& game) {
  std::vector<std::pair<const char*, std::string>> lines;
  // Lines are packed from the top. Without an exact time the reaction time moves into slot 0 and
  // the interference effect into slot 1, and a third slot is hidden.
  if (game.exactSeconds) lines.emplace_back("Exact time", FormatHundredths(*game.exactSeconds));
  lines.emplace_back("Mean reaction time", FormatMs(game.figures.meanCorrectMs));
  lines.emplace_back("Interference effect", FormatMs(game.figures.interferenceMs, true));
  for (std::size_t i = 0; i < MeasuredLines.size(); ++i) {
    const MeasuredLine& m = MeasuredLines[i];
    const bool used = i < lines.size();
    m.line->SetActive(used);
    if (!used) continue;
    m.caption->SetText(lines[i].first);
    m.figure->SetRawText(lines[i].second);
  }
}

void EndPanel::UpdateStatsUI(const EndResult& result) {
  // Rows are reused from game to game: after Survival's four statistics, Practice's three hide the
  // fourth row again. Statistics beyond the last row are not displayed.
  for (std::size_t i = 0; i < StatsData.size(); ++i) {
    Stats* row = StatsData[i];
    if (i < result.Stats.size()) {
      const auto& [key, text] = result.Stats[i];
      row->UpdateStatsData(key, text, GetStatIcon(key));
      row->gameObject().SetActive(true);
    } else {
      row->gameObject().SetActive(false);
    }
  }
}

void EndPanel::RetryAction() {
  if (GameManager::Instance != nullptr) {
    // Starts the mode the hub currently holds, not lastMode_.
    GameManager::Instance->SetGameplayMode(static_cast<int>(GameManager::Instance->gameMode));
  }
  endPanel->SetActive(false);
}

void EndPanel::CloseEndPanel() {
  endPanel->SetActive(false);
  if (AudioManager::Instance != nullptr) AudioManager::Instance->SetMusic(0);
  if (PanelManager::Instance != nullptr) PanelManager::Instance->SetCanvasState("Menu");
}

void EndPanel::Inspect(nlohmann::ordered_json& out) const {
  out["shown"] = endPanel->activeSelf();
  out["timesShown"] = shown_;
  out["mode"] = ToString(lastMode_);
  nlohmann::ordered_json stats = nlohmann::ordered_json::object();
  // Taken from the stored result rather than the labels, so a statistic without a row is still
  // reported.
  for (const auto& [key, text] : lastResult_.Stats)
    stats[key] = text;
  out["Stats"] = stats;
  nlohmann::ordered_json measured = nlohmann::ordered_json::object();
  for (const MeasuredLine& m : MeasuredLines) {
    // A hidden line keeps the texts of an earlier game and is left out.
    if (m.line->activeSelf()) measured[m.caption->sourceText()] = m.figure->text();
  }
  out["Measured"] = measured;
  out["newBest"] = NewBestBadge->activeSelf();
}

void EndPanel::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("RetryAction", this, &EndPanel::RetryAction);
  ops.Add("CloseEndPanel", this, &EndPanel::CloseEndPanel);
}

void EndPanel::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("endPanel", endPanel);
  refs.Require("NewBestBadge", NewBestBadge);
  for (const Stats* row : StatsData)
    refs.Require("StatsData[]", row);
  for (const MeasuredLine& m : MeasuredLines) {
    refs.Require("MeasuredLines[].line", m.line);
    refs.Require("MeasuredLines[].caption", m.caption);
    refs.Require("MeasuredLines[].figure", m.figure);
  }
}

}  // namespace tintrix
