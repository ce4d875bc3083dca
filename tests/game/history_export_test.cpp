// The export read back by an independent RFC 4180 parser (libcsv).
#include <csv.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "history/history_store.h"

namespace tintrix {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads the file in binary, so that line ends reach the parser unchanged, and returns its records.
// The strict flags turn bad quoting and a quote left open at the end into errors instead of
// letting the parser repair them. The list starts with one empty record; each field goes into the
// last record and each record end opens a new one.
Rows Parse(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  struct Sink {
    Rows rows{{}};
  } sink;
  csv_parser p;
  EXPECT_EQ(csv_init(&p, CSV_STRICT | CSV_STRICT_FINI), 0);
  // The callbacks capture nothing, so they convert to the C function pointers libcsv takes; the
  // sink travels through the data pointer. The length is passed along because the field need not
  // end in a zero byte.
  auto field = [](void* s, size_t n, void* data) {
    static_cast<Sink*>(data)->rows.back().emplace_back(static_cast<const char*>(s), n);
  };
  auto record = [](int, void* data) { static_cast<Sink*>(data)->rows.emplace_back(); };
  // The parser returns the number of bytes it consumed, so a smaller number means it stopped at an
  // error.
  EXPECT_EQ(csv_parse(&p, text.data(), text.size(), field, record, &sink), text.size())
      << csv_strerror(csv_error(&p));
  EXPECT_EQ(csv_fini(&p, field, record, &sink), 0);
  csv_free(&p);
  sink.rows.pop_back();  // the empty record after the last line end
  return sink.rows;
}

class HistoryExportTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side out of each other's directory.
  HistoryExportTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("tintrix-export-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  // The stores are locals of the test bodies, so they are destroyed before their database file is
  // removed here.
  ~HistoryExportTest() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(HistoryExportTest, GamesAndTrialsRoundTripThroughACsvParser) {
  HistoryStore store(dir_ / "history.db");
  ASSERT_TRUE(store.Open());
  GameRecord game;
  game.mode = GameMode::Speed;
  game.endedAt = 1767225600;  // 2026-01-01T00:00:00Z
  game.score = 75;
  game.exactSeconds = 74.876;
  // Names that need quoting, and one beyond ASCII.
  game.colorNames = {{1, "Red, dark"}, {2, "\"Sky\" blue"}, {3, "Gr\xC3\xBCn\nline"}};
  Trial answered;
  answered.mode = GameMode::Speed;
  answered.instruction = QuestionType::Meaning;
  answered.wordId = 1;
  answered.inkId = 2;
  answered.colorCount = 3;
  answered.answerId = 1;
  answered.correct = true;
  answered.reactionMs = 612.25;
  // The copy keeps answerId 1, yet the expected row has an empty answer: a timed-out trial exports
  // none.
  Trial timedOut = answered;
  timedOut.instruction = QuestionType::Color;
  timedOut.wordId = timedOut.inkId = 3;
  timedOut.congruent = true;
  timedOut.correct = false;
  timedOut.timedOut = true;
  timedOut.reactionMs.reset();
  game.trials = {answered, timedOut};
  game.questions = 2;
  game.correct = 1;
  // The other figures stay unset and must come out as empty cells, not as zeros.
  game.figures.meanCorrectMs = 612.25;
  ASSERT_TRUE(store.SaveGame(game));

  std::string error;
  ASSERT_TRUE(store.ExportCsv(dir_ / "games.csv", dir_ / "trials.csv", error)) << error;
  const Rows games = Parse(dir_ / "games.csv");
  // Seconds keep two decimals, 74.876 becoming 74.88, and milliseconds one. 612.25 lies exactly
  // between two values and goes to the even digit, 612.2.
  const Rows expectedGames = {
      {"game_id", "mode", "ended_at", "score", "exact_seconds", "questions", "correct",
       "mean_reaction_ms", "congruent_ms", "incongruent_ms", "interference_ms"},
      {"1", "Speed", "2026-01-01T00:00:00Z", "75", "74.88", "2", "1", "612.2", "", "", ""}};
  EXPECT_EQ(games, expectedGames);
  const Rows trials = Parse(dir_ / "trials.csv");
  const Rows expectedTrials = {
      {"game_id", "trial", "mode", "instruction", "word", "ink", "congruent", "colour_count",
       "answer", "correct", "timed_out", "reaction_ms"},
      {"1", "1", "Speed", "Meaning", "Red, dark", "\"Sky\" blue", "0", "3", "Red, dark", "1", "0",
       "612.2"},
      {"1", "2", "Speed", "Color", "Gr\xC3\xBCn\nline", "Gr\xC3\xBCn\nline", "1", "3", "", "0", "1",
       ""}};
  EXPECT_EQ(trials, expectedTrials);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "trials.csv.part"));
}

TEST_F(HistoryExportTest, AnUnwritableTargetFailsWithoutAHalfFile) {
  HistoryStore store(dir_ / "history.db");
  ASSERT_TRUE(store.Open());
  std::string error;
  // Only the games file has an impossible path. The trials file could be written, so its absence
  // shows that the failed export left nothing there.
  EXPECT_FALSE(store.ExportCsv(dir_ / "missing" / "games.csv", dir_ / "trials.csv", error));
  EXPECT_NE(error, "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "trials.csv"));
}

}  // namespace
}  // namespace tintrix
