// Bot scripts: coroutines on the routine layer that await tasks top to bottom.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "TaskRun.h"
#include "autoplay/Script.h"
#include "autoplay/Skills.h"
#include "autoplay/Task.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"

namespace ws::autoplay {
namespace {

using Log = std::vector<std::string>;

// Builds an action that appends its own label to the log, so the log's contents show which steps
// ran and in what order. The label is copied into the callback, but the log is held by pointer and
// must outlive the task.
TaskPtr Note(std::string what, Log* log) {
  return Make<Action>(what, [what, log](BotContext&) { log->push_back(what); });
}

// The condition is never true, so the hold can end by itself only through its time-out, as a
// failure. Until then it keeps WalkY at 1.
TaskPtr HoldForever(std::string label, double timeout) {
  return Make<HoldAxes>(
      std::move(label), std::vector<std::pair<std::string, float>>{{"WalkY", 1.0f}}, [](BotContext&) { return false; },
      timeout);
}

// first, second (both at once), a one-second pause, then third.
Routine InOrder(Log* log) {
  // The local keeps the awaited task alive while the script is suspended, and is given the next
  // task only after the current one has ended.
  TaskPtr step = Note("first", log);
  co_await step;
  step = Note("second", log);
  co_await step;
  step = Make<Pause>(1.0);
  co_await step;
  step = Note("third", log);
  co_await step;
}

// Two named cycles; the second holds the walking axis until its time-out.
Routine FailsInTheSecondCycle(Log* log) {
  for (int cycle = 1; cycle <= 3; ++cycle) {
    // The name applies while this object lives, here one pass of the loop, so the hold reads as
    // "cycle 2 / hold" with no trace of cycle 1.
    const StepName part = Named("cycle " + std::to_string(cycle));
    TaskPtr step = Note("cycle " + std::to_string(cycle), log);
    co_await step;
    // A plain await passes the failure on: the script ends here, so cycle 3 and the last note are
    // not reached.
    if (cycle == 2) {
      step = HoldForever("hold", 0.5);
      co_await step;
    }
  }
  log->push_back("never");
}

// Tries a held step that times out, then one that works; fails on its own terms after.
Routine HandlesItsOwnFailures(Log* log) {
  TaskPtr step = HoldForever("hold", 0.2);
  // Try turns the failure into a value the script can test. Its text carries the step's label:
  // "hold: timed out after 0.2 s".
  const StepResult first = co_await Try(step);
  log->push_back(first ? "held" : first.why);
  step = Note("second try", log);
  const StepResult second = co_await Try(step);
  log->push_back(second ? "went on" : second.why);
  // The log holds three entries by now: the time-out text, "second try" and "went on". The reason
  // therefore reads "enough after 3 notes".
  const std::string why = "enough after " + std::to_string(log->size()) + " notes";
  co_await Fail(why);
  log->push_back("never");
}

Routine Inner(Log* log) {
  const StepName part = Named("reach the place");
  TaskPtr step = Note("inner", log);
  co_await step;
  step = HoldForever("drive there", 0.3);
  co_await step;
}

// Awaits a script as if it were a plain task. Inner's failure passes through this await and gains
// the names of both layers on the way up.
Routine Outer(Log* log) {
  const StepName part = Named("layer 2");
  TaskPtr inner = MakeScript("put the bucket there", Inner, log);
  co_await inner;
}

// The co_return makes this a coroutine although it awaits nothing, which gives the case of a
// script that is done on its first tick.
Routine Nothing() { co_return; }

class AutoplayScriptTest : public test::EngineTest {
 protected:
  // Running out of maxSeconds leaves the task Running, so a test can call this again to carry the
  // same task further.
  TaskResult Run(Task& task, double maxSeconds) { return test::RunTask(task, ctx, engine, maxSeconds, kFrame); }
  float Axis(const char* name) { return TouchControls::Of(engine).GetAxis(name); }

  BotContext ctx{engine};
  Log log;
};

TEST_F(AutoplayScriptTest, RunsItsTasksTopToBottomAndInstantOnesInTheFrameTheyBegin) {
  TaskPtr script = MakeScript("mission", InOrder, &log);
  // One tick with no frame run: it must pass both instant actions and stop at the pause.
  EXPECT_EQ(script->Tick(ctx).state, TaskState::Running);
  EXPECT_EQ(log, (Log{"first", "second"})) << "both actions in the first frame";
  EXPECT_EQ(script->CurrentPath(), "pause");
  Frames(1);
  // Not yet: the pause holds the script at 0.9 s.
  EXPECT_EQ(Run(*script, 0.9).state, TaskState::Running);
  EXPECT_EQ(log.size(), 2u);
  // 0.9 s and 0.2 s make 1.1 s, past the one-second pause.
  EXPECT_EQ(Run(*script, 0.2).state, TaskState::Done);
  EXPECT_EQ(log, (Log{"first", "second", "third"}));
  EXPECT_TRUE(engine.log().Contains("autoplay: mission: first"));
  EXPECT_TRUE(engine.log().Contains("autoplay: mission: pause"));
}

TEST_F(AutoplayScriptTest, AFailureNamesTheStepPathAndEndsTheScriptLettingGo) {
  TaskPtr script = MakeScript("mission", FailsInTheSecondCycle, &log);
  EXPECT_EQ(Run(*script, 0.3).state, TaskState::Running);
  EXPECT_EQ(script->CurrentPath(), "cycle 2 / hold");
  Frames(1);
  EXPECT_EQ(Axis("WalkY"), 1.0f);
  const TaskResult r = Run(*script, 5.0);
  ASSERT_EQ(r.state, TaskState::Failed);
  EXPECT_EQ(r.reason, "cycle 2: hold: timed out after 0.5 s");
  EXPECT_EQ(log, (Log{"cycle 1", "cycle 2"}));
  Frames(1);
  EXPECT_EQ(Axis("WalkY"), 0.0f);
  EXPECT_TRUE(engine.log().Contains("autoplay: mission: cycle 2"));
  EXPECT_TRUE(engine.log().Contains("autoplay: cycle 2: hold"));
}

TEST_F(AutoplayScriptTest, TryHandsTheFailureToTheScriptAndFailEndsItWithItsOwnReason) {
  TaskPtr script = MakeScript("mission", HandlesItsOwnFailures, &log);
  const TaskResult r = Run(*script, 5.0);
  ASSERT_EQ(r.state, TaskState::Failed);
  EXPECT_EQ(log, (Log{"hold: timed out after 0.2 s", "second try", "went on"}));
  EXPECT_EQ(r.reason, "enough after 3 notes");
}

TEST_F(AutoplayScriptTest, NestedScriptsReadAsOnePath) {
  Bot bot("mission 6", MakeScript("mission 6", Outer, &log));
  EXPECT_EQ(bot.Tick(ctx), TaskState::Running);
  EXPECT_EQ(bot.CurrentStep(), "layer 2 / put the bucket there / reach the place / drive there");
  // The cap of 60 rounds ends the loop even if the hold's time-out should not come.
  for (int i = 0; i < 60 && bot.Tick(ctx) == TaskState::Running; ++i) Frames(1);
  ASSERT_EQ(bot.state(), TaskState::Failed);
  EXPECT_EQ(bot.failure(), "layer 2: put the bucket there: reach the place: drive there: timed out after 0.3 s");
  EXPECT_EQ(log, Log{"inner"});
}

TEST_F(AutoplayScriptTest, AStoppedBotLetsGoAndAPausedGameStillTimesOut) {
  Bot bot("mission", MakeScript("mission", FailsInTheSecondCycle, &log));
  EXPECT_EQ(bot.Tick(ctx), TaskState::Running);
  Frames(1);
  EXPECT_EQ(Axis("WalkY"), 1.0f);
  bot.Stop(ctx);
  Frames(1);
  EXPECT_EQ(Axis("WalkY"), 0.0f);
  EXPECT_EQ(bot.failure(), "stopped");

  // Held at time scale 0 the script goes on, on the frame clock.
  engine.time().timeScale = 0.0f;
  TaskPtr script = MakeScript("mission", FailsInTheSecondCycle, &log);
  // 0.4 s is short of the 0.5 s time-out and the next 0.2 s passes it. Game time stands still
  // here, so a time-out counted in it would not come.
  EXPECT_EQ(Run(*script, 0.4).state, TaskState::Running);
  EXPECT_EQ(Run(*script, 0.2).state, TaskState::Failed);

  TaskPtr empty = MakeScript("nothing", Nothing);
  EXPECT_EQ(empty->Tick(ctx).state, TaskState::Done);
}

}  // namespace
}  // namespace ws::autoplay
