/*
 * Checks the text interface of the driver at three levels: the command table against
 * docs/DRIVER.md, the answers of Execute, and the helpers that split and parse a line.
 * DocumentedUsages takes the usages out of the Markdown table so that they can be compared with
 * Driver::Commands(). DriverTest puts a Driver on the fixture's engine. The long list of exchanges
 * runs on one driver and one world, so its lines depend on those before them.
 */
#include "engine/driver/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/arguments.h"
#include "engine/ui/text.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

// A file that cannot be opened gives an empty string; DocumentedUsages then finds no heading and
// its substr throws, which fails the test.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The code spans of the first column of the "## Commands" table, with "\|" read as "|".
std::vector<std::string> DocumentedUsages(const std::string& doc) {
  const std::size_t from = doc.find("\n## Commands\n");
  // The search starts one past the newline of the Commands heading, so that heading cannot match
  // itself. With no later heading the result is npos, and substr runs to the end of the text.
  const std::size_t to = doc.find("\n## ", from + 1);
  std::istringstream section(doc.substr(from, to - from));
  std::vector<std::string> usages;
  for (std::string row; std::getline(section, row);) {
    // Rows whose first cell does not open with a code span, such as a separator of dashes, are
    // passed over.
    if (row.rfind("| `", 0) != 0) continue;
    std::string cell;
    // Starts after the leading bar and stops at the next bare one. A backslash is dropped and the
    // character after it is copied unseen by the loop's test, so the bar in "lost\|gained" does
    // not end the cell.
    for (std::size_t i = 1; i < row.size() && row[i] != '|'; ++i) {
      if (row[i] == '\\' && i + 1 < row.size()) ++i;
      cell += row[i];
    }
    // One cell may hold several spans, each giving one usage: a cell with `press X Y` and `release
    // X Y` adds two entries. Each opening backquote needs a closing one.
    for (std::size_t open = cell.find('`'); open != std::string::npos;) {
      const std::size_t close = cell.find('`', open + 1);
      usages.push_back(cell.substr(open + 1, close - open - 1));
      open = cell.find('`', close + 1);
    }
  }
  return usages;
}

TEST(DriverDoc, ListsEveryCommandByTheUsageTheDriverAnswers) {
  std::vector<std::string> documented =
      DocumentedUsages(ReadFile(TINTRIX_SOURCE_DIR "/docs/DRIVER.md"));
  std::vector<std::string> table;
  for (const Driver::Command& c : Driver::Commands()) {
    // For a usage without arguments find gives npos, and the whole usage must equal the name.
    EXPECT_EQ(c.usage.substr(0, c.usage.find(' ')), c.name) << "usage of " << c.name;
    table.emplace_back(c.usage);
  }
  // Sorting makes the order in the document irrelevant, while a missing, extra or repeated usage
  // still makes the lists differ.
  std::sort(documented.begin(), documented.end());
  std::sort(table.begin(), table.end());
  EXPECT_EQ(documented, table);
}

class DriverTest : public EngineTest {
 protected:
  // Built after the base fixture's engine_ and destroyed before it, so the engine is there for the
  // driver's whole life.
  Driver driver_{engine_, {}};
};

TEST_F(DriverTest, ACommandWithoutItsArgumentsAnswersItsUsage) {
  for (const Driver::Command& c : Driver::Commands()) {
    // For a command that needs no words the bare name is already a full line, so it would run
    // instead of answering its usage.
    if (c.requiredWords == 0) continue;
    EXPECT_EQ(driver_.Execute(c.name), "error usage: " + std::string(c.usage));
  }
}

// Scripts and outside checks compare answers byte for byte.
TEST_F(DriverTest, AnswersEachLineExactly) {
  // The object that the find, state, count and call lines below refer to.
  GameObject& label = world().CreateObject("Label");
  label.AddComponent<Text>().SetText("Hi");
  // Order matters, as time and preferences carry over. The refused ticks move nothing, so 0.05 s
  // in steps of 0.01 gives frame 5, then 0.1 s in steps of 0.02 gives time 0.15 and frame 10, and
  // two more frames give 0.17 and 12. The string stored under K replaces the float, so prefs lists
  // one entry.
  const std::pair<const char*, const char*> kExchanges[] = {
      {"", "error empty command"},
      {"fly away", "error unknown command fly"},
      {"Tick 1", "error unknown command Tick"},
      {"tick abc", "error usage: tick SECONDS [STEP]"},
      {"tick -1", "error usage: tick SECONDS [STEP]"},
      {"tick 1 0", "error STEP must be a positive number of seconds"},
      {"tick 0.05", R"(ok {"time":0.05,"frame":5})"},
      {"tick 0.1 0.02  \r", R"(ok {"time":0.15,"frame":10})"},
      {"frames 1.5", "error usage: frames N"},
      {"frames 2", R"(ok {"time":0.17,"frame":12})"},
      {"find Label", R"(ok ["Label"])"},
      {"find  Label", "ok []"},
      {"get Nowhere", "error no object at Nowhere"},
      {"state Text 1.5", "error N must be a whole number"},
      {"state Text 1", "error no live component of type Text at index 1"},
      {"state Text", R"(ok {"color":[1.0,1.0,1.0,1.0],"raycastTarget":true,"text":"Hi",)"
                     R"("fontSize":48.0,"path":"Label","active":true})"},
      {"count Graphic", "ok 1"},
      {"call Text Explode", "error Text has no bindable operation Explode"},
      {"call Nothing Foo", "error no live component of type Nothing"},
      {"tap Nowhere", "error no object at Nowhere"},
      {"press 1 y", "error usage: press X Y"},
      {"move 3 4", "ok"},
      {"key f1",
       "error usage: key escape|return|enter|backspace|tab|left|right|up|down|space|p|1..8"},
      {"pad z", "error usage: pad a|b|x|y|start|back|up|down|left|right"},
      {"focus maybe", "error usage: focus lost|gained"},
      {"text hello", "error no text field has focus"},
      {"pref Missing", "error no preference Missing"},
      {"pref-set K bool 1", "error usage: pref-set KEY int|float|string VALUE"},
      {"pref-set K int 1.5", "error usage: pref-set KEY int|float|string VALUE"},
      {"pref-set K float 0.1", "ok"},
      {"pref K", "ok 0.1"},
      {"pref-set K string two  words", "ok"},
      {"pref K", R"(ok "two  words")"},
      {"prefs", R"(ok {"K":"two  words"})"},
      {"log -1", "error usage: log [N]"},
      {"log 0", "ok []"},
      {"opened", "ok []"},
      {"clipboard", R"(ok "")"},
      {"screenshot shot.png", "error screenshots need the front end, which is not available"},
      {"quit", "ok"},
  };
  for (const auto& [line, answer] : kExchanges) {
    EXPECT_EQ(driver_.Execute(line), answer) << "line: " << line;
  }
  // The quit line comes last in the list and is what finishes the driver.
  EXPECT_TRUE(driver_.finished());
}

// Blanks before the name, one blank after it, and blanks or a carriage return at the end are
// dropped; all others stay in rest. So "  find  Cell0" leaves " Cell0", which is why "find  Label"
// above finds nothing.
TEST(DriverArguments, TheRestKeepsTheBlanksAfterTheNameAndOne) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
    const char* rest;
  };
  const Case kCases[] = {
      {"quit", {"quit"}, ""},
      {"tap A/B  \r", {"tap", "A/B"}, "A/B"},
      {"  find  Cell0", {"find", "Cell0"}, " Cell0"},
      {"text two  words ", {"text", "two", "words"}, "two  words"},
      {"   ", {}, ""},
  };
  for (const Case& c : kCases) {
    const driver::Line line = driver::SplitLine(c.text);
    EXPECT_EQ(line.words, c.words) << c.text;
    EXPECT_EQ(line.rest, c.rest) << c.text;
  }
}

// One bad value refuses the whole text. The last two string cases have no closing quote, and in
// the second of them the text ends right on the backslash.
TEST(DriverArguments, JsonValuesMayBeStringsWithBlanksAndEscapes) {
  struct Case {
    const char* text;
    bool ok;
    const char* values;  // as a JSON array, when ok
  };
  const Case kCases[] = {
      {"", true, "[]"},
      {R"(1  true "two words" -2.5)", true, R"([1,true,"two words",-2.5])"},
      {R"("a\"b" null)", true, R"(["a\"b",null])"},
      {R"("unterminated)", false, ""},
      {R"("ends in a backslash\)", false, ""},
      {"bad json", false, ""},
  };
  for (const Case& c : kCases) {
    nlohmann::json values;
    EXPECT_EQ(driver::ParseJsonValues(c.text, values), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(values, nlohmann::json::parse(c.values)) << c.text;
    }
  }
}

// The whole text must be a finite number, so "2x", "inf" and a trailing tab fail. A count must
// also be whole and not negative, judged by value and not by spelling: "3.0" and "1e1" pass, "1.5"
// and "-1" do not.
TEST(DriverArguments, NumbersAreWrittenInFullAndCountsAreWhole) {
  struct Case {
    const char* text;
    bool number;
    bool count;
  };
  const Case kCases[] = {
      {"3", true, true},     {"3.0", true, true},   {"1e1", true, true},   {"0", true, true},
      {"1.5", true, false},  {"-1", true, false},   {"2x", false, false},  {"", false, false},
      {"inf", false, false}, {"nan", false, false}, {"1\t", false, false},
  };
  for (const Case& c : kCases) {
    double value = 0;
    EXPECT_EQ(driver::ParseNumber(c.text, value), c.number) << c.text;
    EXPECT_EQ(driver::ParseCount(c.text, value), c.count) << c.text;
  }
}

}  // namespace
}  // namespace engine::testing
