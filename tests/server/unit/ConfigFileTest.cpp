/*
 * Pins down the built-in settings and how a TOML file changes them. Loading yields either a config
 * or an error text, so tests assert on the config before reading through it. Settings absent from
 * the file fall back to the defaults, and a bad file is refused as a whole with a message that
 * points at the mistake.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "tintrix/server/ConfigFile.h"

namespace tintrix::server {
namespace {

TEST(DefaultConfig, DeclaresTheGamesBoardsWithTheirOrders) {
  const Config config = DefaultConfig();
  ASSERT_EQ(config.leaderboards.size(), 2u);
  // Exactly 64 lower-case hex digits; the bad cases below show upper case being refused as well.
  const std::regex hex("^[0-9a-f]{64}$");
  for (const auto& board : config.leaderboards) {
    EXPECT_TRUE(std::regex_match(board.key, hex)) << board.name;
    // Name and extra follow every upload under both rules; "best" keeps the better score.
    EXPECT_EQ(board.update, UpdateRule::Best);
  }
  EXPECT_EQ(config.leaderboards[0].name, "Tintrix_Speed");
  EXPECT_EQ(config.leaderboards[0].order, SortOrder::Ascending);
  EXPECT_EQ(config.leaderboards[1].name, "Tintrix_Survive");
  EXPECT_EQ(config.leaderboards[1].order, SortOrder::Descending);
}

TEST(DefaultConfig, PublishesGameDataAsTheGameReadsIt) {
  const Config config = DefaultConfig();
  // Stops here if the list is empty, as the lines below index its first entry.
  ASSERT_FALSE(config.remoteConfig.empty());
  EXPECT_EQ(config.remoteConfig[0].first, "Game_Data");
  // The value is itself a JSON text held in a string, so it has to be parsed before its members
  // can be checked.
  const auto document = nlohmann::json::parse(config.remoteConfig[0].second);
  EXPECT_EQ(document["Version"], "1.0.0");
  EXPECT_TRUE(document["TintrixEffectUrl"].is_string());
  EXPECT_TRUE(document["MoreGamesUrl"].is_string());
}

// The test servers switch this provider on for themselves in TestConfig, so a default that drifted
// to on would go unnoticed there.
TEST(DefaultConfig, KeepsTheDevelopmentProviderOff) {
  EXPECT_FALSE(DefaultConfig().auth.devProvider.enabled);
}

// Keeps the example file and the built-in defaults in step: changing one of the compared settings
// in just one place fails here. A new setting is not covered until a comparison is added.
TEST(ConfigFile, TheExampleFileParsesToTheDefaults) {
  const ConfigResult loaded = LoadConfigFile(TINTRIX_EXAMPLE_CONFIG);
  ASSERT_TRUE(loaded.config) << loaded.error;
  const Config defaults = DefaultConfig();
  const Config& config = *loaded.config;
  EXPECT_EQ(config.listen, defaults.listen);
  EXPECT_EQ(config.remoteConfig, defaults.remoteConfig);
  // Sizes are asserted first because the loop indexes both lists with the same i.
  ASSERT_EQ(config.leaderboards.size(), defaults.leaderboards.size());
  for (std::size_t i = 0; i < config.leaderboards.size(); ++i) {
    EXPECT_EQ(config.leaderboards[i].key, defaults.leaderboards[i].key);
    EXPECT_EQ(config.leaderboards[i].order, defaults.leaderboards[i].order);
  }
  ASSERT_EQ(config.adUnits.size(), defaults.adUnits.size());
  for (std::size_t i = 0; i < config.adUnits.size(); ++i) {
    EXPECT_EQ(config.adUnits[i].id, defaults.adUnits[i].id);
    EXPECT_EQ(config.adUnits[i].format, defaults.adUnits[i].format);
    EXPECT_EQ(config.adUnits[i].creatives.size(), defaults.adUnits[i].creatives.size());
  }
  EXPECT_EQ(config.http.threads, defaults.http.threads);
  EXPECT_EQ(config.playerWrites.perSecond, defaults.playerWrites.perSecond);
  EXPECT_EQ(config.playerWrites.burst, defaults.playerWrites.burst);
  EXPECT_EQ(config.push.maxDevicesPerPlayer, defaults.push.maxDevicesPerPlayer);
  EXPECT_EQ(config.auth.google.audience, defaults.auth.google.audience);
}

TEST(ConfigFile, SettingsLeftOutKeepTheirDefaults) {
  const ConfigResult loaded =
      ParseConfig("[http]\nthreads = 8\n[remote_config]\nMotd = \"hello\"\n", "test.toml");
  ASSERT_TRUE(loaded.config) << loaded.error;
  EXPECT_EQ(loaded.config->http.threads, 8);
  EXPECT_EQ(loaded.config->http.maxBodyBytes, DefaultConfig().http.maxBodyBytes);
  // Parameters from the file are added to the built-in ones: Game_Data stays first and Motd
  // follows, making two.
  ASSERT_EQ(loaded.config->remoteConfig.size(), 2u);
  EXPECT_EQ(loaded.config->remoteConfig[0].first, "Game_Data");
  EXPECT_EQ(loaded.config->remoteConfig[1].second, "hello");
  EXPECT_EQ(loaded.config->leaderboards.size(), 2u);
}

// Unlike remote_config, a board list is not merged: one board in the file leaves one board, not
// three.
TEST(ConfigFile, AGivenBoardListReplacesTheDefaultOne) {
  // The key is 64 times the letter a, the shortest way to write a well-formed one.
  const ConfigResult loaded =
      ParseConfig("[[leaderboards]]\nname = \"Solo\"\nkey = \"" + std::string(64, 'a') +
                      "\"\norder = \"ascending\"\nupdate = \"latest\"\n",
                  "test.toml");
  ASSERT_TRUE(loaded.config) << loaded.error;
  ASSERT_EQ(loaded.config->leaderboards.size(), 1u);
  EXPECT_EQ(loaded.config->leaderboards[0].update, UpdateRule::Latest);
}

struct BadConfig {
  const char* name;
  std::string toml;
  const char* mentions;  // the error must point at this
};

class BadConfigFile : public ::testing::TestWithParam<BadConfig> {};

// Checks for a fragment of the message, so its wording may change as long as it still names the
// setting or the place.
TEST_P(BadConfigFile, IsRefusedWithAMessageNamingTheSetting) {
  const ConfigResult loaded = ParseConfig(GetParam().toml, "bad.toml");
  ASSERT_FALSE(loaded.config);
  EXPECT_NE(loaded.error.find(GetParam().mentions), std::string::npos) << loaded.error;
}

// Has no key yet; the cases append their own lines, which still belong to this board because no
// new table has begun.
const std::string kBoard = "[[leaderboards]]\nname = \"B\"\n";

// Nested settings are named by their path, with list entries counted from 0, as in
// leaderboards[0].key. A syntax error has no setting to name, so it gives the file name passed to
// ParseConfig and the line. The two malformed keys differ in kind: G is no hex digit, A is one in
// the wrong case. boardOrder carries a well-formed key so that the order is what gets reported,
// and duplicateBoard repeats such a key to reach the check across boards. The issuer cases cover a
// value that is no address and an address with another path.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfigFile,
    ::testing::Values(
        BadConfig{"misspelt", "listne = \"x\"\n", "listne"},
        BadConfig{"misspeltInTable", "[http]\nthread = 4\n", "http.thread"},
        BadConfig{"wrongType", "[http]\nthreads = \"many\"\n", "http.threads"},
        BadConfig{"outOfRange", "[http]\nthreads = 1\n", "http.threads"},
        BadConfig{"syntax", "[http\nthreads = 4\n", "bad.toml:1"},
        BadConfig{"boardKeyNotHex", kBoard + "key = \"" + std::string(64, 'G') + "\"\n",
                  "leaderboards[0].key"},
        BadConfig{"boardKeyUpperCase", kBoard + "key = \"" + std::string(64, 'A') + "\"\n",
                  "leaderboards[0].key"},
        BadConfig{"boardOrder", kBoard + "key = \"" + std::string(64, 'a') + "\"\norder = \"up\"\n",
                  "leaderboards[0].order"},
        BadConfig{"duplicateBoard",
                  kBoard + "key = \"" + std::string(64, 'a') + "\"\n" + kBoard + "key = \"" +
                      std::string(64, 'a') + "\"\n",
                  "used by two boards"},
        BadConfig{"adFormat", "[[ads.units]]\nid = \"u\"\nformat = \"popup\"\n",
                  "ads.units[0].format"},
        BadConfig{"rewardedWithoutReward",
                  "[[ads.units]]\nid = \"u\"\nformat = \"rewarded\"\n[[ads.units.creatives]]\n"
                  "id = \"c\"\n",
                  "reward_type"},
        BadConfig{"adColour",
                  "[[ads.units]]\nid = \"u\"\nformat = \"banner\"\n[[ads.units.creatives]]\n"
                  "id = \"c\"\ntext_color = \"white\"\n",
                  "#RRGGBB"},
        BadConfig{"parameterName", "[remote_config]\n\"bad name\" = \"x\"\n", "bad name"},
        BadConfig{"hashing", "[auth]\npassword_strength = \"weak\"\n", "password_strength"},
        BadConfig{"devIssuerNotAnAddress", "[auth.dev_provider]\nissuer = \"tintrix-dev\"\n",
                  "auth.dev_provider.issuer"},
        BadConfig{"devIssuerOtherPath",
                  "[auth.dev_provider]\nissuer = \"https://game.example/oidc\"\n",
                  "auth.dev_provider.issuer"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tintrix::server
