/*
 * Checks when components get their lifecycle callbacks, and when objects and scenes come and go.
 * Probe components write each callback into the shared rec list, which the tests compare after
 * running Frames. Adding a component to an active object calls Awake and OnEnable at once, whereas
 * Start, Update, destruction and a requested scene change wait for a frame. Build scopes,
 * templates and scene builders matter because they change that timing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/single_instance.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Adds nothing to the base; it gives these tests a suite name of their own.
class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, ActiveObjectAwakesAtOnceAndStartsBeforeFirstUpdate) {
  GameObject& o = world().CreateObject("A");
  o.AddComponent<Probe>(rec, "a");
  EXPECT_THAT(rec.calls, ElementsAre("a.Awake", "a.OnEnable"));
  Frames(2);
  EXPECT_THAT(rec.calls, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationAndAwakesOnce) {
  GameObject& o = world().CreateObject("A");
  // Switched off before the component is added, as Awake would otherwise run inside AddComponent.
  o.SetActive(false);
  auto& p = o.AddComponent<Probe>(rec, "a");
  Frames(1);
  EXPECT_TRUE(rec.calls.empty());
  // No frame passes between these switches, yet each one calls back at once. OnEnable comes with
  // each activation, Awake only with the first.
  o.SetActive(true);
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_THAT(rec.calls, ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"));
  Frames(1);
  EXPECT_EQ(p.updates, 1);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndStopsTheirUpdates) {
  GameObject& parent = world().CreateObject("P");
  GameObject& child = world().CreateObject("C", &parent);
  child.AddComponent<Probe>(rec, "c");
  auto& probe = *child.GetComponent<Probe>();
  Frames(1);
  parent.SetActive(false);
  // activeSelf is the object's own switch, while activeInHierarchy also needs the parents to be
  // on.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  Frames(3);
  // The one update is from the frame before the parent went off; the three frames since added
  // none.
  EXPECT_EQ(probe.updates, 1);
  EXPECT_EQ(rec.calls.back(), "c.OnDisable");
  // A child switched off on its own stays off when the parent comes back.
  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_FALSE(child.activeInHierarchy());
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
  GameObject& o = world().CreateObject("A");
  o.AddComponent<Probe>(rec, "a");
  GameObject& child = world().CreateObject("B", &o);
  child.AddComponent<Probe>(rec, "b");
  // Gets Start out of the way, so that after Clear the list holds only what the destruction
  // causes.
  Frames(1);
  rec.Clear();
  world().Destroy(&o);
  EXPECT_NE(world().FindByPath("A/B"), nullptr);  // still there during the frame
  Frames(1);
  EXPECT_EQ(world().FindByPath("A"), nullptr);
  EXPECT_EQ(world().objectCount(), 0u);
  // Updated once more in the frame of the call, then disabled and destroyed, parent first.
  EXPECT_THAT(rec.calls, ElementsAre("a.Update", "b.Update", "a.OnDisable", "b.OnDisable",
                                     "a.OnDestroy", "b.OnDestroy"));
}

TEST_F(LifecycleTest, NeverAwokenComponentGetsNoOnDestroy) {
  GameObject& o = world().CreateObject("A");
  o.SetActive(false);
  o.AddComponent<Probe>(rec, "a");
  world().Destroy(&o);
  Frames(1);
  // Awake never ran for it, so neither OnDisable nor OnDestroy may appear.
  EXPECT_TRUE(rec.calls.empty());
}

// Notes in Awake whether its peer was already set, which shows if Awake ran too early.
struct NeedsPeer : Component {
  ENGINE_COMPONENT(NeedsPeer, Component)
  GameObject* peer = nullptr;
  bool sawPeer = false;
  void Awake() override { sawPeer = peer != nullptr; }
};

TEST_F(LifecycleTest, BuildScopeDelaysCallbacksUntilTheTreeIsWired) {
  NeedsPeer* n = nullptr;
  {
    // Without the scope Awake would run inside AddComponent, while peer is still null. It waits
    // for the closing brace instead, when B exists and is linked.
    World::BuildScope scope(world());
    GameObject& a = world().CreateObject("A");
    n = &a.AddComponent<NeedsPeer>();
    n->peer = &world().CreateObject("B");
  }
  EXPECT_TRUE(n->sawPeer);
}

TEST_F(LifecycleTest, ComponentsUpdateInCreationOrder) {
  GameObject& a = world().CreateObject("A");
  GameObject& b = world().CreateObject("B");
  // Added in the opposite order to the objects, to show that the order of the components decides.
  b.AddComponent<Probe>(rec, "b");
  a.AddComponent<Probe>(rec, "a");
  Frames(1);
  rec.Clear();
  Frames(1);
  EXPECT_THAT(rec.calls, ElementsAre("b.Update", "a.Update"));
}

// A single-instance component as the game defines them: a second one destroys its own object.
class Single : public Component, public SingleInstance<Single> {
  ENGINE_COMPONENT(Single, Component)

 protected:
  void Awake() override {
    // A duplicate leaves here, so only the holder of the instance is kept across scene loads.
    if (!ClaimInstance()) return;
    gameObject().world().DontDestroyOnLoad(&gameObject());
  }
  // A duplicate's end must not clear the claim of the first: the tests below find Instance
  // unchanged after the duplicate is gone.
  void OnDestroy() override { ReleaseInstance(); }
};

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorsAndDuplicateSingleInstanceRemovesItself) {
  int builds = 0;
  // Both scenes use this builder, so loading the second makes another Keeper while the first one
  // is still alive.
  auto scene = [&](World& w) {
    ++builds;
    w.CreateObject("Keeper").AddComponent<Single>();
    w.CreateObject("SceneThing");
  };
  engine_.scenes().Register(0, "Loader", scene);
  engine_.scenes().Register(1, "Game", scene);
  engine_.LoadSceneNow(0);
  Single* first = Single::Instance;
  ASSERT_NE(first, nullptr);

  // Unlike LoadSceneNow, this only asks for the change, which is made at the end of the next
  // frame.
  engine_.scenes().LoadScene(1);
  EXPECT_EQ(engine_.scenes().activeSceneIndex(), 0);  // not before the end of the frame
  Frames(1);
  EXPECT_EQ(engine_.scenes().activeSceneIndex(), 1);
  EXPECT_EQ(engine_.scenes().activeSceneName(), "Game");
  Frames(1);  // the duplicate's object goes at the end of this frame
  EXPECT_EQ(Single::Instance, first);
  EXPECT_EQ(world().FindAllByName("Keeper").size(), 1u);
  EXPECT_EQ(world().FindAllByName("SceneThing").size(), 1u);
  EXPECT_EQ(builds, 2);
  // Instance is static and outlives the test's world, so it has to be null again before another
  // test runs.
  world().DestroyAll();
  EXPECT_EQ(Single::Instance, nullptr);
}

TEST_F(LifecycleTest, SingleInstanceGoesBackToNobodyWhenDestroyedAndANewOneCanClaimIt) {
  Single& first = world().CreateObject("First").AddComponent<Single>();
  world().CreateObject("Second").AddComponent<Single>();
  Frames(1);
  EXPECT_EQ(Single::Instance, &first);
  EXPECT_TRUE(world().FindAllByName("Second").empty());  // the duplicate took its object along

  world().Destroy(&first.gameObject());
  Frames(1);
  EXPECT_EQ(Single::Instance, nullptr);

  Single& third = world().CreateObject("Third").AddComponent<Single>();
  Frames(1);
  EXPECT_EQ(Single::Instance, &third);
  world().DestroyAll();
  EXPECT_EQ(Single::Instance, nullptr);
}

// A controller on one root that drives a control on another root, as scenes do.
struct Reader : Component {
  ENGINE_COMPONENT(Reader, Component)
  Probe* peer = nullptr;
  int* seenUpdates = nullptr;
  // Reads the peer during the unload, so the peer's memory must still be there even if its own
  // tree was handled first.
  void OnDisable() override { *seenUpdates = peer->updates; }
};

TEST_F(LifecycleTest, SceneUnloadKeepsEveryTreeInMemoryUntilAllCallbacksRan) {
  // No update count can be -1, so this value would show that OnDisable never ran.
  int seen = -1;
  engine_.scenes().Register(0, "A", [&](World& w) {
    Probe& control = w.CreateObject("Canvas").AddComponent<Probe>(rec, "control");
    Reader& reader = w.CreateObject("Controller").AddComponent<Reader>();
    reader.peer = &control;
    reader.seenUpdates = &seen;
  });
  engine_.scenes().Register(1, "B", [](World&) {});
  engine_.LoadSceneNow(0);
  Frames(3);
  engine_.scenes().LoadScene(1);
  Frames(1);  // the canvas (first root) goes in the same batch as the controller reading it
  // Three frames and the one that changes the scene: the control is updated once more before the
  // unload, which gives 4.
  EXPECT_EQ(seen, 4);
}

TEST_F(LifecycleTest, InstantiateRunsTemplateCallbacksAfterItIsBuilt) {
  GameObject& parent = world().CreateObject("Grid");
  Template cell = [&](GameObject* p) -> GameObject& {
    GameObject& c = world().CreateObject("Cell", p);
    c.AddComponent<Probe>(rec, "cell");
    // The parent is active, so Awake would normally have run by now; Instantiate holds it back
    // until the template returns.
    EXPECT_TRUE(rec.calls.empty());
    return c;
  };
  GameObject& made = world().Instantiate(cell, &parent);
  EXPECT_EQ(made.parent(), &parent);
  EXPECT_THAT(rec.calls, ElementsAre("cell.Awake", "cell.OnEnable"));
}

TEST_F(LifecycleTest, FindByPathSearchesActiveAndInactiveObjects) {
  GameObject& canvas = world().CreateObject("GameCanvas");
  GameObject& grid = world().CreateObject("Grid", &canvas);
  world().CreateObject("Cell3", &grid).SetActive(false);
  EXPECT_NE(world().FindByPath("GameCanvas/Grid/Cell3"), nullptr);
  // Each parent has to be named: leaving out Grid finds nothing, although Cell3 lies somewhere
  // below GameCanvas.
  EXPECT_EQ(world().FindByPath("GameCanvas/Cell3"), nullptr);
  EXPECT_EQ(world().FindByPath("GameCanvas/Grid/Cell3")->Path(), "GameCanvas/Grid/Cell3");
}

}  // namespace
}  // namespace engine::testing
