#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "driver_session.h"

namespace e2e {

using nlohmann::json;
using testsupport::DriverSession;

// Arguments for a launch whose backend does not answer (a closed loopback port), so the loader
// alone decides when the game scene comes: the automatic sign-in cannot open it earlier.
inline std::vector<std::string> OfflineArgs(const std::filesystem::path& dir,
                                            std::vector<std::string> more = {}) {
  const auto file = dir / "offline.toml";
  std::ofstream(file) << "server_url = \"http://127.0.0.1:1\"\n";
  more.insert(more.begin(), {"--config", file.string()});
  return more;
}

// Arguments for a launch whose backend has no advert units, so no advert is ever ready: the
// game starts are not interrupted and the extra-life offer finds no advert.
inline std::vector<std::string> NoAdvertArgs(const std::filesystem::path& dir,
                                             std::vector<std::string> more = {}) {
  const auto file = dir / "no-adverts.toml";
  std::ofstream(file) << "interstitial_unit_id = \"\"\nrewarded_unit_id = \"\"\n";
  more.insert(more.begin(), {"--config", file.string()});
  return more;
}

// Runs the loader until the game scene is current.
inline void ReachGameScene(DriverSession& game) {
  game.Ok("tick 3.2");
  ASSERT_EQ(game.Ok("scene")["name"], "Game");
  game.Ok("frames 2");
}

// The path of an active cell that answers the current question rightly (or wrongly).
inline std::string CellPath(DriverSession& game, bool correct) {
  const json q = game.Ok("state GameplayManager");
  for (const json& cell : q["cells"]) {
    if (!cell["active"].get<bool>()) continue;
    const bool right = q["typeText"] == "Meaning" ? cell["ColorName"] == q["colorText"]
                                                  : cell["cellId"] == q["ColorId"];
    if (right == correct) return cell["path"];
  }
  ADD_FAILURE() << "no " << (correct ? "right" : "wrong") << " cell for " << q.dump();
  return "";
}

// Taps the right or a wrong cell as a player reading the question would, and waits past the
// press and the next question's flip.
inline void Answer(DriverSession& game, bool correct) {
  game.Ok("tap " + CellPath(game, correct));
  game.Ok("tick 0.45");
}

inline void StartMode(DriverSession& game, const std::string& button) {
  game.Ok("tap MenuCanvas/Content/Modes/" + button);
  game.Ok("tick 0.25");
}

}  // namespace e2e
