#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/Task.h"
#include "platform/core/Routine.h"

namespace ws::autoplay {

// A bot's steps written top to bottom as a coroutine on the engine's routine
// layer: a ws::Routine, run on the script's own scheduler once per frame (at
// every time scale, like every task), that awaits tasks one after another.
//
//   Routine PlayMission(ExcavatorPtr x) {
//     TaskPtr step = WaitForExcavator(x);
//     co_await step;                            // runs the task until it ends;
//                                               // a failure ends the script
//     for (int layer = 1; layer <= 5; ++layer) {
//       const StepName part = Named("layer " + std::to_string(layer));
//       step = Make<DriveTo>("drive onto the place", goal, 180.0);
//       co_await step;
//       step = Lift(x);
//       if (StepResult r = co_await Try(step); !r) {
//         const std::string why = "stuck: " + r.why;
//         co_await Fail(why);
//       }
//     }
//   }
//   TaskPtr bot = MakeScript("mission 6", PlayMission, x);
//
// Build each task in a named variable and await the variable: GCC 12
// destroys temporaries made inside a co_await expression wrongly once the
// routine has been suspended in it (a crash a frame later).
//
// A script is a Task, so scripts nest (a script awaits another script's task)
// and run wherever tasks do. Failures read as the named step path, the task's
// label and its reason ("layer 2: put the bucket into the dig spot: gave up
// ..."); traces name each task and part as it begins. The body must be a free
// (or static) function taking its arguments by value: never a capturing lambda.
class Script : public Task {
 public:
  Script(std::string label, std::function<Routine()> body);
  ~Script() override;

  // "layer 2 / put the bucket into the dig spot / reach the dig spot".
  std::string CurrentPath() const override;

  // The script whose body is running now: awaiting a task or naming a part
  // outside a script's body is a programming error and ends the program.
  static Script& Current();
  // A progress line under the innermost part's name ("put the bucket into the
  // dig spot: attempt 2").
  void Note(const std::string& what) const { Trace(what); }

 protected:
  void Begin(BotContext& ctx) override;
  TaskResult Step(BotContext& ctx) override;
  void End(BotContext& ctx) override;
  std::string Status(const BotContext& ctx) const override;

 private:
  friend struct TaskAwaiter;
  friend class StepName;
  friend struct FailAwaiter;
  class Running;

  // The innermost part's name (the script's label outside any part), for traces.
  const std::string& Innermost() const { return names_.empty() ? label() : names_.back(); }
  // The part names joined for a failure: "layer 2: ".
  std::string FailurePrefix() const;
  void Trace(const std::string& what) const;
  void Fail(std::string why);

  std::function<Routine()> body_;
  std::unique_ptr<RoutineScheduler> scheduler_;
  BotContext* ctx_ = nullptr;
  std::vector<std::string> names_;
  const Task* current_ = nullptr;  // the task being awaited, for CurrentPath
  bool failed_ = false;
  std::string failure_;
};

// Makes a script task from a coroutine function and its arguments (copied).
template <class F, class... Args>
TaskPtr MakeScript(std::string label, F body, Args... args) {
  return std::make_unique<Script>(std::move(label), [body, args...]() -> Routine { return body(args...); });
}

// Names the steps of a script from here to the end of the scope, for traces,
// failures and the current path (e.g. one cycle of a loop).
class StepName {
 public:
  explicit StepName(std::string name);
  ~StepName();
  StepName(const StepName&) = delete;
  StepName& operator=(const StepName&) = delete;

 private:
  Script* script_;
};
inline StepName Named(std::string name) { return StepName(std::move(name)); }

// What an awaited task ended with. `why` reads "label: reason" on a failure.
struct StepResult {
  bool ok = true;
  std::string why;
  explicit operator bool() const { return ok; }
};

// Runs a task from the script, a tick every frame from now (the first one at
// once, so instant tasks pass in the frame they begin) until it ends.
struct TaskAwaiter {
  TaskPtr task;
  bool fatal = true;  // a failure ends the script
  StepResult result;
  Script* script = nullptr;

  TaskAwaiter(TaskPtr t, bool endScriptOnFailure) : task(std::move(t)), fatal(endScriptOnFailure) {}
  ~TaskAwaiter();
  TaskAwaiter(const TaskAwaiter&) = delete;
  TaskAwaiter& operator=(const TaskAwaiter&) = delete;

  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h);
  StepResult await_resume() { return std::move(result); }

 private:
  // One tick; true once the task has ended and the script may go on.
  bool Tick();
};

// co_await task: runs the task (and consumes it); a failure ends the script
// with the task's label and reason.
inline TaskAwaiter operator co_await(TaskPtr& task) { return TaskAwaiter(std::move(task), true); }

// co_await Try(task): the script goes on either way and reads the result.
inline TaskAwaiter Try(TaskPtr& task) { return TaskAwaiter(std::move(task), false); }

// co_await Fail(why): ends the script with `why` (after the part names).
struct FailAwaiter {
  std::string why;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
inline FailAwaiter Fail(const std::string& why) { return FailAwaiter{why}; }

}  // namespace ws::autoplay
