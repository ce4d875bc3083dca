/*
 * Shows a mode's recent games as three bar charts. ShowMode marks the tab and asks the history for
 * games; the answer arrives later and goes to Apply, which keeps the newest ones and draws each
 * chart. Draw goes over the games twice, first for the scale and the best game, then to place the
 * bars. A Metric value is also the index into charts and best_, so their order must agree.
 */
#include "history/progress_view.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/tr.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/trial.h"
#include "history/player_history.h"
#include "shell/panel_popup.h"

namespace tintrix {

namespace {
constexpr float kMinBar = 6;  // a game with a value always shows

// In Speed mode the score chart holds a time, so it gets the hundredths format; other scores are
// rounded to whole numbers.
std::string Figure(ProgressView::Metric metric, GameMode mode, double v) {
  switch (metric) {
    case ProgressView::kScore:
      return mode == GameMode::Speed ? FormatHundredths(v) : std::to_string(std::lround(v));
    case ProgressView::kReaction:
      return FormatMs(v);
    case ProgressView::kInterference:
      return FormatMs(v, true);
  }
  return "";
}
}  // namespace

void ProgressView::Open() {
  // The layer is switched on before loading, so until the games arrive the charts show what was
  // drawn last.
  layer->SetActive(true);
  ShowMode(static_cast<int>(mode_));
}

void ProgressView::Close() {
  // The layer stays active until the popup calls back.
  popup->Disable([this](bool) { layer->SetActive(false); });
}

void ProgressView::ShowMode(int mode) {
  // The number indexes modeTabs and is cast to GameMode, so anything outside 0 to 2 is ignored.
  if (mode < 0 || mode > 2) return;
  mode_ = static_cast<GameMode>(mode);
  for (int i = 0; i < 3; ++i)
    modeTabs[static_cast<std::size_t>(i)]->color = i == mode ? selectedTabColor : tabColor;
  charts[kScore].caption->SetText(mode_ == GameMode::Speed ? "Time" : "Score");
  if (PlayerHistory::Instance == nullptr) {
    // Without a history an empty list is applied, which clears the bars and shows the empty note.
    Apply(mode_, {});
    return;
  }
  loading_ = true;
  const GameMode asked = mode_;
  PlayerHistory::Instance->LoadRecent(asked, kGames, [this, asked](std::vector<StoredGame> games) {
    // Answers can arrive after the tab has changed. If mode 0 is asked for and then mode 1, the
    // answer for 0 finds mode_ at 1 and is dropped, and loading_ stays true until the answer for 1
    // is applied.
    if (asked != mode_) return;  // another tab was chosen meanwhile
    Apply(asked, games);
  });
}

std::optional<double> ProgressView::Value(const StoredGame& g, Metric metric) {
  switch (metric) {
    case kScore:
      // A Speed game without an exact time falls back to its stored score.
      if (g.mode == GameMode::Speed && g.exactSeconds) return g.exactSeconds;
      return static_cast<double>(g.score);
    case kReaction:
      return g.meanReactionMs;
    case kInterference:
      return g.interferenceMs;
  }
  return std::nullopt;
}

void ProgressView::Apply(GameMode mode, const std::vector<StoredGame>& games) {
  mode_ = mode;
  loading_ = false;
  ++loads_;
  // Takes the tail of the list, since the newest games are last: of 45 games, the first 15 are
  // skipped. A shorter list is kept whole.
  games_.assign(games.end() - std::min<std::ptrdiff_t>(games.size(), kGames), games.end());
  Draw(charts[kScore], kScore, mode == GameMode::Speed);
  Draw(charts[kReaction], kReaction, true);
  Draw(charts[kInterference], kInterference, true);
  emptyNote->gameObject().SetActive(games_.empty());
}

// A game without a value keeps its slot but shows no bar, so the same position means the same game
// in all three charts.
void ProgressView::Draw(Chart& chart, Metric metric, bool lowerIsBetter) {
  const std::size_t n = games_.size();
  const bool signedChart = metric == kInterference;
  double top = 0;
  int best = -1;
  std::optional<double> bestValue, lastValue;
  for (std::size_t i = 0; i < n; ++i) {
    const std::optional<double> v = Value(games_[i], metric);
    if (!v) continue;
    top = std::max(top, std::abs(*v));
    lastValue = v;
    // The comparison is strict, so the earliest of equal games stays best. For interference the
    // lowest signed value wins: -20 beats 5.
    if (!bestValue || (lowerIsBetter ? *v < *bestValue : *v > *bestValue)) {
      bestValue = v;
      best = static_cast<int>(i);
    }
  }
  best_[static_cast<std::size_t>(metric)] = best;
  // The slot width comes from kGames, not from the number of games, so bars keep their width while
  // a history grows.
  const float slot = chart.size.x / static_cast<float>(kGames);
  // Positions are measured from the centre of the bar area. Interference can be negative, so its
  // zero sits in the middle with half the height each way; other charts start at the bottom edge.
  const float zeroY = signedChart ? 0 : -chart.size.y / 2;
  const float reach = signedChart ? chart.size.y / 2 : chart.size.y;
  if (chart.zeroLine != nullptr) chart.zeroLine->gameObject().SetActive(signedChart && n > 0);
  for (std::size_t i = 0; i < chart.bars.size(); ++i) {
    engine::Image* bar = chart.bars[i];
    const std::optional<double> v = i < n ? Value(games_[i], metric) : std::nullopt;
    bar->gameObject().SetActive(v.has_value());
    if (!v) continue;
    // Heights are relative to the largest magnitude: with top 800 and a reach of 100, a value of
    // 400 gives 50. When all values are zero, top is 0 and the division is avoided.
    const float h =
        std::max(kMinBar, top > 0 ? static_cast<float>(std::abs(*v) / top) * reach : kMinBar);
    // The half centres the bar in its slot: with a width of 300 a slot is 10, so the first bar
    // sits at -145.
    const float x = -chart.size.x / 2 + slot * (static_cast<float>(i) + 0.5f);
    const float y = *v >= 0 ? zeroY + h / 2 : zeroY - h / 2;
    bar->transform().anchoredPosition = {x, y};
    bar->transform().sizeDelta = {slot * 0.7f, h};
    bar->color = static_cast<int>(i) == best ? bestColor : barColor;
  }
  // The first pass sets bestValue and lastValue together, so testing one covers both. Last is the
  // newest game that has a value, which may not be the newest game.
  if (bestValue) {
    chart.summary->SetComposedText(
        [best = Figure(metric, mode_, *bestValue), last = Figure(metric, mode_, *lastValue)] {
          return engine::TrFormat("Best {best}    Last {last}", fmt::arg("best", best),
                                  fmt::arg("last", last));
        });
  } else {
    chart.summary->SetRawText("\xE2\x80\x94");
  }
}

void ProgressView::Inspect(nlohmann::ordered_json& out) const {
  out["shown"] = layer->activeSelf();
  out["mode"] = ToString(mode_);
  out["loading"] = loading_;
  out["loads"] = loads_;
  out["games"] = games_.size();
  const char* const names[] = {"score", "reaction", "interference"};
  for (int m = 0; m < 3; ++m) {
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (const StoredGame& g : games_) {
      const std::optional<double> v = Value(g, static_cast<Metric>(m));
      // A missing value is written as null rather than left out, so the index in "best" still
      // points to the right entry.
      values.push_back(v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr));
    }
    const Chart& c = charts[static_cast<std::size_t>(m)];
    out[names[m]] = {{"values", values},
                     {"best", best_[static_cast<std::size_t>(m)]},
                     {"summary", c.summary->text()}};
  }
}

void ProgressView::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("Open", this, &ProgressView::Open);
  ops.Add("Close", this, &ProgressView::Close);
  ops.Add("ShowMode", this, &ProgressView::ShowMode);
}

// zeroLine isn't required, because Draw accepts a chart without one.
void ProgressView::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("layer", layer);
  refs.Require("popup", popup);
  refs.Require("emptyNote", emptyNote);
  for (engine::Image* tab : modeTabs)
    refs.Require("modeTabs[]", tab);
  for (const Chart& chart : charts) {
    refs.Require("charts[].caption", chart.caption);
    refs.Require("charts[].summary", chart.summary);
  }
}

}  // namespace tintrix
