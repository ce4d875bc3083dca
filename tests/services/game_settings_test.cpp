/*
 * Checks how the settings file is read: missing values take defaults, and bad ones are reported in
 * a list of problems while loading still returns usable settings. Each test writes a small TOML
 * text to a temporary folder and inspects both results.
 */
#include "services/game_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "driver_session.h"

namespace services {
namespace {

// The unnamed stream closes at the end of its statement, so the text is on disk before the path is
// returned.
std::filesystem::path Write(const testsupport::TempDir& dir, const std::string& text) {
  auto file = dir.path() / "settings.toml";
  std::ofstream(file) << text;
  return file;
}

TEST(GameSettingsTest, NoFileMeansWorkingDefaults) {
  std::vector<std::string> problems;
  // An empty path stands for no file and is not itself a problem.
  const GameSettings s = GameSettings::Load({}, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(s.serverUrl.empty());  // the embedded backend
  EXPECT_FALSE(s.privacyPolicyUrl.empty());
  EXPECT_EQ(s.probeTimeoutSeconds, 5);
  EXPECT_EQ(s.speedBoardKey.size(), 64u);
  EXPECT_EQ(s.survivalBoardKey.size(), 64u);
}

TEST(GameSettingsTest, ValuesFromTheFileAndDefaultsForTheRest) {
  testsupport::TempDir dir;
  std::vector<std::string> problems;
  const GameSettings s = GameSettings::Load(
      Write(dir, "privacy_policy_url = \"https://example.org/p\"\nprobe_timeout_seconds = 3\n"),
      problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(s.privacyPolicyUrl, "https://example.org/p");
  EXPECT_EQ(s.probeTimeoutSeconds, 3);
  // Compares with a default object, so the test survives a change of the default unit.
  EXPECT_EQ(s.interstitialUnitId, GameSettings{}.interstitialUnitId);
}

TEST(GameSettingsTest, BadValuesAreReportedAndKeepTheirDefaults) {
  struct Case {
    std::string text;
    std::string problem;
  };
  // The first five texts are valid TOML with a bad value or an unknown name; the last cannot be
  // parsed at all. Each must give exactly one problem that names its cause.
  for (const Case& c : {Case{"server_url = 5\n", "server_url"},
                        Case{"probe_timeout_seconds = -2\n", "probe_timeout_seconds"},
                        Case{"network_reachability = \"sometimes\"\n", "network_reachability"},
                        Case{"issuer = \"http://accounts.example\"\n", "issuer"},
                        Case{"colour = \"red\"\n", "unknown setting 'colour'"},
                        Case{"this is [ not toml\n", "could not be read"}}) {
    testsupport::TempDir dir;
    std::vector<std::string> problems;
    const GameSettings s = GameSettings::Load(Write(dir, c.text), problems);
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    EXPECT_EQ(s.probeTimeoutSeconds, 5);
    EXPECT_EQ(s.networkReachability, "detect");
    EXPECT_EQ(s.issuer, "");
  }
}

TEST(GameSettingsTest, TheSignInProviderIsAnHttpsIssuerTheBackendOrTheLoopback) {
  for (const std::string issuer :
       {"https://accounts.google.com", "backend", "http://127.0.0.1:8420/v1/oidc"}) {
    testsupport::TempDir dir;
    std::vector<std::string> problems;
    const GameSettings s =
        GameSettings::Load(Write(dir, "issuer = \"" + issuer + "\"\n"), problems);
    EXPECT_TRUE(problems.empty()) << issuer;
    EXPECT_EQ(s.issuer, issuer);
  }
}

}  // namespace
}  // namespace services
