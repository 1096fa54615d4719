/*
 * Pins down the order of work within an engine frame and how game time drives the fixed steps,
 * delayed calls and coroutines. Probes and a hook recorder write their calls into one shared
 * journal, and the tests compare it whole or count its entries. Most frames here are one fixed
 * step long so that each hook appears once; the timing tests use frames of 1/60 s, where steps and
 * frames drift apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "EngineFixture.h"
#include "Probes.h"
#include "platform/core/Engine.h"

namespace ws {
namespace {

using test::EngineTest;
using test::HookRecorder;
using test::Journal;
using test::Probe;

// One fixed step per frame, so every hook of the loop shows once.
constexpr double kStepFrame = 0.02;

// The journal base comes first so that it is built before the engine and destroyed after it;
// probes and hooks may still write to it while the engine shuts down.
class FrameLoopTest : public test::WithJournal, public EngineTest {
 protected:
  HookRecorder& hooks = engine.AddSubsystem(std::make_unique<HookRecorder>(journal));
  Probe& MakeProbe(const char* name) { return engine.CreateObject(name).AddComponent<Probe>(journal, name); }
};

TEST_F(FrameLoopTest, OneFrameRunsTheStepsInOrder) {
  engine.sceneManager().Register("Next", [this](Engine& e, Scene&) {
    journal.push_back("build");
    e.CreateObject("Built").AddComponent<Probe>(journal, "Built").recordTicks = false;
  });
  // Three fates in one frame: Keeper survives the load, Victim is destroyed on request, and Local
  // goes with the old scene.
  Probe& keeper = MakeProbe("Keeper");
  engine.DontDestroyOnLoad(keeper.gameObject());
  Probe& victim = MakeProbe("Victim");
  victim.recordTicks = false;
  MakeProbe("Local").recordTicks = false;
  // This frame uses up the Start calls, so they do not appear in the one that is checked.
  engine.RunFrame(kStepFrame);

  journal.clear();
  keeper.Invoke("Ping", 0.0f);
  keeper.StartCoroutine(keeper.NoteNextFrame("routine"));
  // Destroy and LoadScene only leave requests here; both are carried out late in the next frame,
  // after the updates and delayed calls.
  engine.Destroy(victim.gameObject());
  engine.LoadScene("Next");
  engine.RunFrame(kStepFrame);

  // clang-format off
  const Journal expected{
      "input",                                  // 1. devices
      "Keeper.FixedUpdate", "physics",          // 2. fixed step: components, then the physics hook
      "Keeper.Update",                          // 3. updates
      "Keeper.Ping", "Keeper.routine",          // 4. delayed calls, routines,
      "advance",                                //    then the subsystems' pass (tweens)
      "Victim.OnDisable", "Victim.OnDestroy",   // 5. destroyed objects,
      "Local.OnDisable", "Local.OnDestroy",     //    then the load: the old scene goes,
      "build", "Built.Awake", "Built.OnEnable", //    the builder runs, Awake after it,
      "sceneLoaded",
      "render", "endFrame",                     // 6.
  };
  // clang-format on
  EXPECT_EQ(journal, expected);
}

TEST_F(FrameLoopTest, StartRunsOnceBeforeTheFirstFixedUpdateAndUpdate) {
  Probe& p = MakeProbe("P");
  EXPECT_EQ(p.awakes, 1) << "outside a builder Awake runs at once";
  EXPECT_EQ(p.starts, 0);
  engine.RunFrame(kStepFrame);
  engine.RunFrame(kStepFrame);
  // Start stands after the input of the first frame and is absent from the second.
  const Journal expected{"P.Awake",  "P.OnEnable", "input",   "P.Start",  "P.FixedUpdate", "physics",
                         "P.Update", "advance",    "render",  "endFrame", "input",         "P.FixedUpdate",
                         "physics",  "P.Update",   "advance", "render",   "endFrame"};
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(p.starts, 1);
}

// A component added during Update starts in the next frame, before its first update.
class Spawner : public Component {
 public:
  // Has to be set before the first frame, since Update dereferences it.
  Journal* journal = nullptr;
  bool spawned = false;
  void Update() override {
    // Without this guard each frame would add another probe.
    if (spawned) return;
    spawned = true;
    gameObject().AddComponent<Probe>(*journal, "Late");
  }
};

TEST_F(FrameLoopTest, ComponentAddedDuringUpdateStartsNextFrame) {
  engine.CreateObject("S").AddComponent<Spawner>().journal = &journal;
  engine.RunFrame(kStepFrame);
  // Awake and OnEnable run inside AddComponent, in the middle of the update pass, but the new
  // probe gets no Start or Update in this frame.
  EXPECT_EQ(journal, (Journal{"input", "physics", "Late.Awake", "Late.OnEnable", "advance", "render", "endFrame"}));
  journal.clear();
  engine.RunFrame(kStepFrame);
  EXPECT_EQ(journal, (Journal{"input", "Late.Start", "Late.FixedUpdate", "physics", "Late.Update", "advance", "render",
                              "endFrame"}));
}

TEST_F(FrameLoopTest, FixedStepsFollowScaledTime) {
  Probe& p = MakeProbe("P");
  p.recordTicks = false;
  Seconds(1.0);
  EXPECT_EQ(engine.time().fixedStepCount, 50u) << "50 steps of 0.02 s in 60 frames of 1/60 s";
  EXPECT_EQ(hooks.fixedSteps, 50);
  EXPECT_EQ(p.fixedUpdates, 50);
  EXPECT_FLOAT_EQ(hooks.lastFixedDt, 0.02f);

  engine.time().timeScale = 0.5f;
  Seconds(1.0);
  // At scale 0.5 a second of frames is 0.5 s of game time, so 25 steps join the first 50.
  EXPECT_EQ(hooks.fixedSteps, 75) << "half the game time, half the steps";
}

TEST_F(FrameLoopTest, AStalledFrameMakesAtMostTheCappedStepsAndDoesNotCatchUp) {
  struct Case {
    int cap;
    double stall;
  };
  for (const Case c : {Case{8, 1.0}, Case{3, 0.5}, Case{8, 10.0}}) {
    SCOPED_TRACE(testing::Message() << "cap " << c.cap << " stall " << c.stall);
    // A fresh engine for each case, so no leftover time or step cap carries over.
    Engine e;
    e.time().maxFixedStepsPerFrame = c.cap;
    e.RunFrames(10, 1.0 / 60.0);
    const auto before = e.time().fixedStepCount;
    e.RunFrame(c.stall);
    // A stall of 1.0 s would be 50 steps of 0.02 s, and 0.5 s would be 25, so the cap is what
    // limits every case.
    EXPECT_EQ(e.time().fixedStepCount - before, static_cast<std::uint64_t>(c.cap));
    EXPECT_LT(e.time().fixedAccumulator, e.time().fixedDeltaTime + 1e-6) << "the rest is dropped";
    // Back to normal frames: at most one step each, never a burst to catch up.
    for (int i = 0; i < 5; ++i) {
      const auto n = e.time().fixedStepCount;
      e.RunFrame(1.0 / 60.0);
      // Less than one step is left over, and a frame adds 1/60 s, less than 0.02 s, so together
      // they cannot reach two steps.
      EXPECT_LE(e.time().fixedStepCount - n, 1u);
    }
  }
}

// At time scale 0 updates and rendering go on; fixed steps, waits, delayed and
// repeating calls and the subsystems' scaled pass (tweens) stand still, and
// resume with the time they had left.
class Ticker : public Component {
 public:
  int ticks = 0;
  bool waited = false;
  bool InvokeByName(std::string_view name) override {
    // Returning false for other names tells the caller that this component does not know the call.
    if (name != "UpdateTime") return false;
    ++ticks;
    return true;
  }
  Routine WaitTwo() {
    co_await Wait(2.0f);
    waited = true;
  }
};

TEST_F(FrameLoopTest, TimeScaleZeroStopsTimedWorkWhileUpdatesRun) {
  Probe& p = MakeProbe("P");
  p.recordTicks = false;
  Ticker& ticker = p.gameObject().AddComponent<Ticker>();
  ticker.StartCoroutine(ticker.WaitTwo());
  ticker.InvokeRepeating("UpdateTime", 1.0f, 1.0f);
  // Stops between two ticks: the first came at 1 s, while the second and the end of the wait are
  // both due at 2 s, half a second away.
  Seconds(1.5);
  EXPECT_EQ(ticker.ticks, 1);
  const double gameTime = engine.time().time;
  const int updatesBefore = p.updates;
  const int stepsBefore = hooks.fixedSteps;
  journal.clear();

  engine.time().timeScale = 0.0f;
  Seconds(10);
  // 10 s at 60 frames a second; updates follow the frames and not game time.
  EXPECT_EQ(p.updates - updatesBefore, 600);
  EXPECT_EQ(hooks.fixedSteps, stepsBefore);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "render"), 600);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "advance"), 0);
  // Compared exactly, since adding a delta of 0 must leave the time unchanged.
  EXPECT_EQ(engine.time().time, gameTime);
  EXPECT_EQ(engine.time().deltaTime, 0.0f);
  // Unscaled time goes on through the stop: 1.5 s before it and 10 s during it.
  EXPECT_NEAR(engine.time().unscaledTime, 11.5, 1e-6);
  EXPECT_EQ(ticker.ticks, 1);
  EXPECT_FALSE(ticker.waited);

  engine.time().timeScale = 1.0f;
  Seconds(0.48);
  EXPECT_FALSE(ticker.waited) << "half a second was left, not yet at 0.48";
  EXPECT_EQ(ticker.ticks, 1);
  // Brings game time from 1.98 s to 2.0 s, where both the wait and the second tick fall due.
  Seconds(0.02);
  EXPECT_TRUE(ticker.waited);
  EXPECT_EQ(ticker.ticks, 2);
}

}  // namespace
}  // namespace ws
