/*
 * Checks coroutine tasks that a frame-driven scheduler resumes. Starting a task runs it at once up
 * to its first wait; later parts run as frames are stepped. The Runner's tasks append a label,
 * often with the frame number, to one shared list, so comparing that list shows which parts ran,
 * when and in what order. Other tests end tasks early, through a stop call or through their
 * object, and watch the scheduler's running count.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine_fixture.h"

namespace engine::testing {
namespace {

// A component whose tasks log which frame each step ran in.
class Runner : public Component {
  ENGINE_COMPONENT(Runner, Component)
 public:
  std::vector<std::string> steps;

  Task<> WaitSeconds(double s) {
    steps.push_back("begin@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds(s);
    steps.push_back("end@" + std::to_string(Time::frameCount()));
  }
  Task<> TwoFrames() {
    steps.push_back("a@" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    steps.push_back("b@" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    steps.push_back("c@" + std::to_string(Time::frameCount()));
  }
  Task<int> Answer() {
    co_await NextFrame();
    co_return 42;
  }
  Task<> AwaitAnswer() {
    const int v = co_await Answer();
    steps.push_back("got " + std::to_string(v) + "@" + std::to_string(Time::frameCount()));
  }
  // Keeps only the pointer, so the caller's flag must outlive the task.
  Task<> Until(bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    steps.push_back("until@" + std::to_string(Time::frameCount()));
  }
  // Throws after a wait, so the error arises when the scheduler resumes the task and has to travel
  // to the awaiting parent, not out of StartTask.
  Task<int> Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
  Task<> CatchChild() {
    try {
      co_await Throws();
    } catch (const std::exception& e) {
      steps.push_back(std::string("caught ") + e.what());
    }
  }
  // Stops the task from inside its own body. The body still runs on to its next wait, and from
  // there it must not be resumed.
  Task<> StopsItself() {
    steps.push_back("running");
    StopAllTasks();
    co_await NextFrame();
    steps.push_back("should not run");
  }
};

class TaskTest : public EngineTest {
 protected:
  Runner& MakeRunner() { return world().CreateObject("R").AddComponent<Runner>(); }
};

TEST_F(TaskTest, FirstPartRunsAtOnceAndNextFrameResumesOncePerFrame) {
  Runner& r = MakeRunner();
  Frames(1);  // frame 1
  r.StartTask(r.TwoFrames());
  EXPECT_EQ(r.steps, (std::vector<std::string>{"a@1"}));
  Frames(2);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"a@1", "b@2", "c@3"}));
}

TEST_F(TaskTest, WaitForSecondsCountsGameTimeAtFrameGranularity) {
  struct Case {
    double seconds;
    float dt;
    std::string end;
  };
  // The wait begins in frame 1. At 0.2 a frame, 0.5 is not reached after two more frames (0.4) but
  // is after three (0.6), so it ends in frame 4. A wait of 0 still takes one frame. 300 steps of
  // 0.01f do not add up to exactly 3, yet rounding must not cost an extra frame.
  for (const Case& c : {Case{0.0, 0.01f, "end@2"}, Case{0.05, 0.01f, "end@6"},
                        Case{3.0, 0.01f, "end@301"}, Case{0.5, 0.2f, "end@4"}}) {
    // A new engine for each case starts the frame numbers over, which the expected labels rely on.
    Engine e(MakeOptions());
    Runner& r = e.world().CreateObject("R").AddComponent<Runner>();
    e.Step(c.dt);  // frame 1
    r.StartTask(r.WaitSeconds(c.seconds));
    // The longest case needs 300 steps; the limit turns a wait that never ends into a failure
    // instead of a hang.
    for (int i = 0; i < 400 && r.steps.size() < 2; ++i)
      e.Step(c.dt);
    ASSERT_EQ(r.steps.size(), 2u) << c.seconds;
    EXPECT_EQ(r.steps[1], c.end) << "wait " << c.seconds << " at dt " << c.dt;
  }
}

TEST_F(TaskTest, AwaitedTaskDeliversItsResultAndErrors) {
  Runner& r = MakeRunner();
  Frames(1);
  r.StartTask(r.AwaitAnswer());
  r.StartTask(r.CatchChild());
  Frames(2);
  // Both children finish in frame 2 and their parents go on in the order they were started.
  EXPECT_EQ(r.steps, (std::vector<std::string>{"got 42@2", "caught boom"}));
}

TEST_F(TaskTest, WaitUntilChecksOncePerLaterFrame) {
  Runner& r = MakeRunner();
  bool flag = true;
  Frames(1);
  r.StartTask(r.Until(&flag));
  EXPECT_TRUE(r.steps.empty());  // never in the frame of the wait
  Frames(1);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"until@2"}));
}

TEST_F(TaskTest, TasksStopWhenTheirObjectIsDeactivatedOrDestroyed) {
  Runner& r = MakeRunner();
  Frames(1);
  r.StartTask(r.WaitSeconds(0.02));
  // No frame runs between the two calls, so the task has to be dropped at the deactivation itself;
  // one merely paused would finish in the frames below.
  r.gameObject().SetActive(false);
  r.gameObject().SetActive(true);
  Frames(5);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"begin@1"}));
  EXPECT_EQ(engine_.tasks().RunningCount(), 0);

  r.StartTask(r.WaitSeconds(0.02));
  EXPECT_EQ(engine_.tasks().RunningCount(), 1);
  world().Destroy(&r.gameObject());
  Frames(1);
  EXPECT_EQ(engine_.tasks().RunningCount(), 0);
}

TEST_F(TaskTest, StartOnInactiveObjectIsRefusedAndLogged) {
  Runner& r = MakeRunner();
  r.gameObject().SetActive(false);
  EXPECT_FALSE(r.StartTask(r.TwoFrames()));
  // The task object was made before StartTask refused it, so this also shows that calling a
  // coroutine runs none of its body.
  EXPECT_TRUE(r.steps.empty());
  EXPECT_TRUE(engine_.log().Contains("inactive"));
}

TEST_F(TaskTest, ATaskMayStopItselfWhileRunning) {
  Runner& r = MakeRunner();
  r.StartTask(r.StopsItself());
  Frames(3);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"running"}));
  EXPECT_EQ(engine_.tasks().RunningCount(), 0);
}

TEST_F(TaskTest, StopOneTaskLeavesTheOthers) {
  Runner& r = MakeRunner();
  Frames(1);
  TaskHandle a = r.StartTask(r.WaitSeconds(0.03));
  r.StartTask(r.TwoFrames());
  r.StopTask(a);
  EXPECT_FALSE(engine_.tasks().IsRunning(a));
  Frames(5);
  // The wait had logged its beginning before it was stopped; the missing end label is the proof.
  EXPECT_EQ(r.steps, (std::vector<std::string>{"begin@1", "a@1", "b@2", "c@3"}));
}

// A task that belongs to no component, so it is started on the scheduler directly and no object's
// state can end it.
Task<bool> FreeProbe(int* calls) {
  ++*calls;
  co_await NextFrame();
  co_return true;
}

TEST_F(TaskTest, FreeTasksRunOnTheSameScheduler) {
  int calls = 0;
  TaskHandle h = engine_.tasks().Start(FreeProbe(&calls));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(engine_.tasks().IsRunning(h));
  Frames(1);
  EXPECT_FALSE(engine_.tasks().IsRunning(h));
}

}  // namespace
}  // namespace engine::testing
