// The progress view: which games it charts and which one it marks best.
#include "history/progress_view.h"

#include <nlohmann/json.hpp>

#include "engine/ui/image.h"
#include "game_fixture.h"
#include "services/background_queue.h"

namespace tintrix::testing {
namespace {

// Builds a history entry from the values the charts use. An empty optional means that the value is
// unknown, which is different from zero.
StoredGame Game(GameMode mode, int score, std::optional<double> exact, std::optional<double> rt,
                std::optional<double> interference) {
  StoredGame g;
  g.mode = mode;
  g.score = score;
  g.exactSeconds = exact;
  g.meanReactionMs = rt;
  g.interferenceMs = interference;
  return g;
}

class ProgressViewTest : public GameTest {
 protected:
  ProgressView& view() { return Find<ProgressView>(); }
  // Reads the view's state through Inspect, so tests can check values and summaries without
  // reading them off the bars.
  nlohmann::ordered_json State() {
    nlohmann::ordered_json j;
    view().Inspect(j);
    return j;
  }
};

TEST_F(ProgressViewTest, BestIsTheLowestTimeInSpeedAndTheHighestScoreElsewhere) {
  // Best entries are given as zero-based indices. The exact time decides in Speed, so 31.25 s at
  // index 1 wins. For reaction and interference the lowest known value wins, 600 and -10, both at
  // index 2.
  const std::vector<StoredGame> speed = {Game(GameMode::Speed, 40, 40.5, 650, std::nullopt),
                                         Game(GameMode::Speed, 31, 31.25, 700, 40),
                                         Game(GameMode::Speed, 35, 35.0, 600, -10)};
  view().Apply(GameMode::Speed, speed);
  nlohmann::ordered_json s = State();
  EXPECT_EQ(s["score"]["best"], 1);
  EXPECT_EQ(s["score"]["summary"], "Best 31.25 s    Last 35.00 s");
  EXPECT_EQ(s["reaction"]["best"], 2);
  EXPECT_EQ(s["interference"]["best"], 2);
  const ProgressView::Chart& interference = view().charts[ProgressView::kInterference];
  EXPECT_FALSE(interference.bars[0]->gameObject().activeSelf());  // unknown: no bar
  EXPECT_GT(interference.bars[1]->transform().anchoredPosition.y, 0);
  EXPECT_LT(interference.bars[2]->transform().anchoredPosition.y, 0);  // below the zero line
  EXPECT_EQ(view().charts[ProgressView::kScore].bars[1]->color, view().bestColor);
  EXPECT_EQ(view().charts[ProgressView::kScore].bars[0]->color, view().barColor);

  // Two games follow three on the same bars, so the third bar must be hidden and not keep its old
  // value.
  view().Apply(GameMode::Survival, {Game(GameMode::Survival, 4, std::nullopt, 500, std::nullopt),
                                    Game(GameMode::Survival, 9, std::nullopt, 550, std::nullopt)});
  s = State();
  EXPECT_EQ(s["score"]["best"], 1);
  EXPECT_EQ(s["interference"]["summary"], "\xE2\x80\x94");
  EXPECT_FALSE(view().charts[ProgressView::kScore].bars[2]->gameObject().activeSelf());
}

// Of the scores 0 to 44 the first 15 are dropped, so the chart starts at 15. The best score, 44,
// is at index 29 because indices count within the charted games.
TEST_F(ProgressViewTest, OnlyTheLastThirtyGamesAreCharted) {
  std::vector<StoredGame> games;
  for (int i = 0; i < 45; ++i)
    games.push_back(Game(GameMode::Practice, i, std::nullopt, 400, std::nullopt));
  view().Apply(GameMode::Practice, games);
  const nlohmann::ordered_json s = State();
  ASSERT_EQ(s["score"]["values"].size(), 30u);
  EXPECT_EQ(s["score"]["values"][0], 15);
  EXPECT_EQ(s["score"]["best"], 29);
}

TEST_F(ProgressViewTest, OpeningLoadsTheChosenModeFromTheHistory) {
  Start(GameMode::Practice);
  for (int i = 0; i < 3; ++i)
    Answer(true);
  // Ends the Practice game in spite of its name, and with that puts one game into the history.
  gp().ShowSurvivalEndResult();
  Seconds(0.2);
  view().Open();
  view().ShowMode(static_cast<int>(GameMode::Practice));
  // The history answers from its worker in a later frame.
  services::BackgroundQueue::Get().WaitIdle();
  Frames(1);
  const nlohmann::ordered_json s = State();
  EXPECT_EQ(s["mode"], "Practice");
  ASSERT_EQ(s["games"], 1);
  EXPECT_EQ(s["score"]["values"][0], mode().Score);
}

}  // namespace
}  // namespace tintrix::testing
