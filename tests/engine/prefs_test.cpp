/*
 * Checks a preferences store that keeps typed values under string keys and saves them to a JSON
 * file. A typical test sets values on one PlayerPrefs, saves, and opens a second store on the same
 * path to see what reached the disk. A write may still be under way when Save returns, so a test
 * that reads the file first lets the store be destroyed, calls Flush or uses SaveNow. Trouble with
 * the file is looked for in the log and in a counter, not as an exception.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/log.h"
#include "engine/player_prefs.h"

namespace engine {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  // The test name keeps the tests' folders apart, and remove_all clears whatever an earlier run
  // under the same name left, so a store starts without a file.
  PrefsTest() {
    dir_ = std::filesystem::temp_directory_path() /
           ("tintrix-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    log_.SetEcho(false);
  }
  // Runs after the test body, when its local stores are destroyed and their writes are done, so
  // nothing still writes into the folder.
  ~PrefsTest() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path file() const { return dir_ / "prefs.json"; }

  std::filesystem::path dir_;
  Log log_;
};

TEST_F(PrefsTest, TypesAndDefaults) {
  PlayerPrefs p(file(), log_);
  EXPECT_EQ(p.GetInt("NewUser", 1), 1);
  p.SetInt("NewUser", 0);
  p.SetFloat("Question", 6.5f);
  p.SetString("UserName", "Player_42");
  EXPECT_EQ(p.GetInt("NewUser", 1), 0);
  EXPECT_FLOAT_EQ(p.GetFloat("Question", 7), 6.5f);
  EXPECT_EQ(p.GetString("UserName"), "Player_42");
  // A key read as another type gives the default.
  EXPECT_EQ(p.GetInt("Question", 3), 3);
  EXPECT_EQ(p.GetString("NewUser", "x"), "x");
  p.DeleteKey("NewUser");
  EXPECT_FALSE(p.HasKey("NewUser"));
}

TEST_F(PrefsTest, SavedValuesSurviveAReload) {
  {
    PlayerPrefs p(file(), log_);
    p.SetInt("SpeedScore", 99999);
    p.SetFloat("Shuffle", 0);
    p.SetString("UserId", "Id_\xC3\xA9");
    p.Save();
  }  // the destructor waits for the write
  PlayerPrefs again(file(), log_);
  EXPECT_EQ(again.GetInt("SpeedScore"), 99999);
  EXPECT_TRUE(again.HasKey("Shuffle"));
  EXPECT_EQ(again.GetString("UserId"), "Id_\xC3\xA9");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "prefs.json.tmp"));
}

TEST_F(PrefsTest, AStringThatIsNotUtf8IsSavedWithReplacementsAndTheRestSurvives) {
  {
    PlayerPrefs p(file(), log_);
    // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that the string ends before
    // finishing. Each becomes one U+FFFD, the bytes EF BF BD, hence two after Ann.
    p.SetString("UserName", "Ann\xFF\xC3");
    p.SetInt("SpeedScore", 7);
    p.Save();
  }
  PlayerPrefs again(file(), log_);
  EXPECT_EQ(again.GetString("UserName"), "Ann\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(again.GetInt("SpeedScore"), 7);
}

TEST_F(PrefsTest, OnlyARealChangeMakesTheStoreDirty) {
  PlayerPrefs p(file(), log_);
  p.SetInt("BestStreak", 4);
  p.SetFloat("Question", 6.5f);
  p.SetString("UserName", "Player_42");
  p.Save();
  struct Case {
    const char* what;
    std::function<void()> set;
    bool dirty;
  };
  // The cases run in order on one store: the type change writes 5 as a float over the int 5 that
  // the "other int" case left.
  const Case cases[] = {
      {"same int", [&] { p.SetInt("BestStreak", 4); }, false},
      {"same float", [&] { p.SetFloat("Question", 6.5f); }, false},
      {"same string", [&] { p.SetString("UserName", "Player_42"); }, false},
      {"other int", [&] { p.SetInt("BestStreak", 5); }, true},
      {"other float", [&] { p.SetFloat("Question", 7); }, true},
      {"other string", [&] { p.SetString("UserName", "Player_43"); }, true},
      {"same number as another type", [&] { p.SetFloat("BestStreak", 5); }, true},
      {"new key", [&] { p.SetInt("NewUser", 0); }, true},
  };
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(p.dirty(), c.dirty) << c.what;
    p.Save();
  }
}

TEST_F(PrefsTest, EverySaveWritesTheContentsOfItsMoment) {
  // Saves reuse the snapshot buffers; each written file must be that save's contents.
  PlayerPrefs p(file(), log_);
  for (int i = 0; i < 50; ++i) {
    p.SetInt("BestStreak", i);
    // Lengths run 0, 10 and so on up to 60, then drop back to 0 at i = 7, so leftovers of a longer
    // snapshot would show in the file.
    p.SetString("UserName", std::string(static_cast<std::size_t>(i % 7) * 10, 'x'));
    if (i % 10 == 0) p.SetInt("Key" + std::to_string(i), i);
    p.Save();
    if (i % 5 == 0) {
      p.Flush();
      PlayerPrefs read(file(), log_);
      EXPECT_EQ(read.entries(), p.entries()) << i;
    }
  }
}

TEST_F(PrefsTest, UnsavedChangesAreNotWritten) {
  {
    PlayerPrefs p(file(), log_);
    p.SetInt("A", 1);
    p.SaveNow();
    p.SetInt("A", 2);
  }
  PlayerPrefs again(file(), log_);
  EXPECT_EQ(again.GetInt("A"), 1);
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideReportedAndTheStoreStartsEmpty) {
  // Text that is not JSON, JSON that is not an object, an int entry holding a string, and three
  // zero bytes, whose length is passed because a plain literal would end at the first.
  for (const std::string& contents :
       {std::string("{not json"), std::string("[1,2]"),
        std::string(R"({"version":1,"entries":{"A":{"type":"int","value":"x"}}})"),
        std::string("\0\0\0", 3)}) {
    // A fresh folder for each case keeps the count of files set aside at this case's own.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::ofstream(file(), std::ios::binary) << contents;
    log_.Clear();
    PlayerPrefs p(file(), log_);
    EXPECT_TRUE(p.entries().empty());
    EXPECT_TRUE(log_.Contains("could not be read"));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      aside += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    }
    EXPECT_EQ(aside, 1);
    // And the store works afterwards.
    p.SetInt("B", 2);
    p.SaveNow();
    EXPECT_EQ(PlayerPrefs(file(), log_).GetInt("B"), 2);
  }
}

TEST_F(PrefsTest, WriteFailureIsReportedNotThrown) {
  // A path cannot lead through a plain file, so this write fails whatever rights the user has.
  const auto blocked = dir_ / "blocked";
  std::ofstream(blocked) << "a file where a folder should be";
  PlayerPrefs p(blocked / "prefs.json", log_);
  p.SetInt("A", 1);
  p.SaveNow();
  EXPECT_EQ(p.failedWrites(), 1);
  EXPECT_TRUE(log_.Contains("Could not save preferences"));
}

}  // namespace
}  // namespace engine
