#include "autoplay/Script.h"

#include <cstdio>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/input/ScriptedInput.h"

namespace ws::autoplay {

namespace {

// The script whose body (or whose frame's destruction) is on the stack.
thread_local Script* tCurrent = nullptr;

// Holds a routine where it is for good (a failed script is ended by its task).
void Park(Routine::Handle h) {
  auto& p = h.promise();
  p.wake = Routine::Wake::Until;
  p.wakeFrame = p.scheduler->time().frameCount + 1;
  p.until = [] { return false; };
}

}  // namespace

// Makes `script` the current one while its routines run; scripts nest.
class Script::Running {
 public:
  explicit Running(Script* script) : previous_(tCurrent) { tCurrent = script; }
  ~Running() { tCurrent = previous_; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  Script* previous_;
};

Script::Script(std::string label, std::function<Routine()> body) : Task(std::move(label)), body_(std::move(body)) {}

Script::~Script() {
  // Dropped without being stopped: the frame goes with the scheduler; with no
  // context left to act through, a running task is not aborted (as in a Sequence).
  ctx_ = nullptr;
  scheduler_.reset();
}

Script& Script::Current() {
  if (!tCurrent) {
    std::fputs("autoplay: a task was awaited outside a script's body\n", stderr);
    std::terminate();
  }
  return *tCurrent;
}

void Script::Begin(BotContext& ctx) {
  ctx_ = &ctx;
  scheduler_ = std::make_unique<RoutineScheduler>(ctx.engine().time());
  Running running(this);
  // Runs the body up to its first wait: the first task ticks in this frame.
  scheduler_->Start(nullptr, body_());
}

TaskResult Script::Step(BotContext& ctx) {
  ctx_ = &ctx;
  Running running(this);
  // Every time scale: the tasks' time-outs run on the frame clock.
  if (!failed_ && scheduler_->activeCount() > 0) scheduler_->Advance();
  if (failed_) return TaskResult::Fail(failure_);
  if (scheduler_->activeCount() == 0) return TaskResult::Done();
  return TaskResult::Running();
}

void Script::End(BotContext& ctx) {
  ctx_ = &ctx;
  Running running(this);
  // Destroys the frame: an awaited task still running is aborted, letting go of its controls.
  scheduler_->StopAll();
  current_ = nullptr;
}

std::string Script::CurrentPath() const {
  std::string path;
  for (const std::string& n : names_) path += (path.empty() ? "" : " / ") + n;
  if (current_) {
    path += (path.empty() ? "" : " / ") + current_->label();
    const std::string inner = current_->CurrentPath();
    if (!inner.empty()) path += " / " + inner;
  }
  return path;
}

std::string Script::Status(const BotContext&) const {
  const std::string path = CurrentPath();
  return path.empty() ? std::string() : "at step '" + path + "'";
}

std::string Script::FailurePrefix() const {
  std::string prefix;
  for (const std::string& n : names_) prefix += n + ": ";
  return prefix;
}

void Script::Trace(const std::string& what) const {
  if (ctx_) ctx_->Trace(Innermost() + ": " + what);
}

void Script::Fail(std::string why) {
  if (failed_) return;
  failed_ = true;
  failure_ = FailurePrefix() + why;
}

StepName::StepName(std::string name) : script_(&Script::Current()) {
  script_->Trace(name);
  script_->names_.push_back(std::move(name));
}

StepName::~StepName() {
  if (!script_->names_.empty()) script_->names_.pop_back();
}

TaskAwaiter::~TaskAwaiter() {
  // The script was stopped while this task ran: it lets go of its controls now.
  if (task && task->running() && script && script->ctx_) task->Abort(*script->ctx_);
  if (script && script->current_ == task.get()) script->current_ = nullptr;
}

bool TaskAwaiter::await_suspend(Routine::Handle h) {
  script = &Script::Current();
  if (!task) {
    result = {false, "nothing to do"};
    if (!fatal) return false;
    script->Fail(result.why);
    Park(h);
    return true;
  }
  script->Trace(task->label());
  script->current_ = task.get();
  if (Tick()) return false;  // ended at once: go on in this frame
  if (script->failed_) {
    Park(h);
    return true;
  }
  auto& p = h.promise();
  p.wake = Routine::Wake::Until;
  p.wakeFrame = p.scheduler->time().frameCount + 1;
  p.until = [this] { return Tick(); };
  return true;
}

bool TaskAwaiter::Tick() {
  if (script->failed_) return false;
  const TaskResult r = task->Tick(*script->ctx_);
  if (r.state == TaskState::Running) return false;
  script->current_ = nullptr;
  result = {r.state == TaskState::Done, r.state == TaskState::Done ? std::string() : task->label() + ": " + r.reason};
  if (!result.ok && fatal) {
    script->Fail(result.why);
    return false;  // never resumed: the script ends with the failure
  }
  return true;
}

void FailAwaiter::await_suspend(Routine::Handle h) {
  Script::Current().Fail(std::move(why));
  Park(h);
}

}  // namespace ws::autoplay
