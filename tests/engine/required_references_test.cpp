/*
 * Checks that a world reports references a component needs but its builder left unset. The
 * component names its needs in RequiredReferences, the fixture builds it inside a scope, and the
 * tests then read the world's list and the log.
 */
#include "engine/required_references.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/log.h"
#include "engine/world.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Needs an object and a callback from its builder.
class Wired : public Component {
  ENGINE_COMPONENT(Wired, Component)
 public:
  GameObject* target = nullptr;
  std::function<void()> onDone;
  bool awoke = false;

  void RequiredReferences(ReferenceCheck& refs) const override {
    refs.Require("target", target);
    refs.Require("onDone", onDone);
  }

 protected:
  void Awake() override { awoke = true; }
};

class RequiredReferencesTest : public EngineTest {
 protected:
  // A root with a wired child, built in one scope; `wire` fills in what the builder remembered.
  Wired& Build(bool check, const std::function<void(Wired&, GameObject&)>& wire) {
    world().SetReferenceCheck(check);
    // Closes when Build returns, after wire has run. The references can only be set once the
    // component exists, so a check made at AddComponent would report them all.
    World::BuildScope scope(world());
    GameObject& root = world().CreateObject("Root");
    Wired& w = world().CreateObject("Child", &root).AddComponent<Wired>();
    wire(w, root);
    return w;
  }
};

TEST_F(RequiredReferencesTest, AnUnsetReferenceIsReportedByComponentPathAndField) {
  // Sets onDone and leaves target null, so exactly one entry is expected.
  Wired& w = Build(true, [](Wired& c, GameObject&) { c.onDone = [] {}; });
  EXPECT_THAT(world().missingReferences(),
              ElementsAre(MissingReference{"Wired", "Root/Child", "target"}));
  EXPECT_TRUE(engine_.log().Contains("Wired.target on Root/Child"));
  EXPECT_TRUE(w.awoke);  // reported, not refused
}

TEST_F(RequiredReferencesTest, AFullyWiredComponentAndAnUncheckedWorldReportNothing) {
  Build(true, [](Wired& c, GameObject& root) {
    c.target = &root;
    c.onDone = [] {};
  });
  // Nothing is wired here, so only the switched-off check keeps the list empty.
  Build(false, [](Wired&, GameObject&) {});
  EXPECT_THAT(world().missingReferences(), IsEmpty());
}

}  // namespace
}  // namespace engine::testing
