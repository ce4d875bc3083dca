// The scenes as the game builds them: every reference a component requires is set by its builder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "gameplay/types.h"
#include "scenes/scenes.h"
#include "shell/game_manager.h"
#include "tween/shortcuts.h"

namespace tintrix::testing {
namespace {

std::vector<std::string> Missing(const engine::World& world) {
  std::vector<std::string> lines;
  for (const engine::MissingReference& m : world.missingReferences())
    lines.push_back(m.component + "." + m.field + " on " + m.path);
  return lines;
}

TEST(WiringTest, LoaderAndGameScenesAndAGameInThemLeaveNoRequiredReferenceUnset) {
  engine::Engine engine(TestOptions());
  tween::Install(engine);
  scenes::RegisterScenes(engine);
  engine.LoadSceneNow(0);
  // The loader moves on to the game scene by itself, as at launch.
  for (int i = 0; i < 400 && engine.scenes().activeSceneIndex() != 1; ++i)
    engine.Step(0.01);
  ASSERT_EQ(engine.scenes().activeSceneIndex(), 1);
  // A game instantiates its cells and life markers from the builders' templates.
  GameManager::Instance->SetGameplayMode(static_cast<int>(GameMode::Survival));
  for (int i = 0; i < 50; ++i)
    engine.Step(0.01);
  EXPECT_THAT(Missing(engine.world()), ::testing::IsEmpty());
}

}  // namespace
}  // namespace tintrix::testing
