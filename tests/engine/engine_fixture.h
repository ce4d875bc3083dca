#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace engine::testing {

// Records every lifecycle call of the components it is attached to, in order.
struct Recorder {
  std::vector<std::string> calls;
  void Clear() { calls.clear(); }
};

// An engine with no data folder (preferences in memory) and a quiet log.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine_(MakeOptions()) {}

  static Engine::Options MakeOptions() {
    Engine::Options o;
    o.seed = 1;
    o.echoLog = false;
    o.httpWorkers = 1;
    return o;
  }

  World& world() { return engine_.world(); }
  void Frames(int n, float dt = 0.01f) {
    for (int i = 0; i < n; ++i)
      engine_.Step(dt);
  }

  Recorder rec;  // declared first: it outlives the engine's last callbacks
  Engine engine_;
};

class Probe : public Component {
  ENGINE_COMPONENT(Probe, Component)
 public:
  Probe(Recorder& r, std::string id) : rec_(r), id_(std::move(id)) {}
  int updates = 0;

 protected:
  void Awake() override { rec_.calls.push_back(id_ + ".Awake"); }
  void OnEnable() override { rec_.calls.push_back(id_ + ".OnEnable"); }
  void Start() override { rec_.calls.push_back(id_ + ".Start"); }
  void Update(float) override {
    ++updates;
    rec_.calls.push_back(id_ + ".Update");
  }
  void OnDisable() override { rec_.calls.push_back(id_ + ".OnDisable"); }
  void OnDestroy() override { rec_.calls.push_back(id_ + ".OnDestroy"); }

 private:
  Recorder& rec_;
  std::string id_;
};

}  // namespace engine::testing
