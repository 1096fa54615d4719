/*
 * Runs a bot as a tree of tasks. Bot ticks the root once per frame, and tasks that hold others
 * tick them from their own Step, so control goes down the tree and results come back up with
 * labels and reasons added. Tick begins a task on its first call, steps it and applies the
 * time-out. Finish then calls End a single time, and End passes an Abort on to whatever inner task
 * is still running.
 */
#include "autoplay/Task.h"

#include <cstdio>

#include "platform/input/ScriptedInput.h"

namespace ws::autoplay {

namespace {

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

}  // namespace

TaskResult Task::Tick(BotContext& ctx) {
  if (ended_) return TaskResult::Fail("ticked after it ended");
  if (!begun_) {
    begun_ = true;
    startedAt_ = ctx.now();
    Begin(ctx);
  }
  TaskResult r = Step(ctx);
  // Only a running task can time out: one that finishes on the very frame the limit is reached
  // keeps its own result.
  if (r.state == TaskState::Running && timeout_ > 0.0 && Elapsed(ctx) >= timeout_) {
    // Read before Finish, while the task still holds what it describes.
    std::string status = Status(ctx);
    r = TaskResult::Fail("timed out after " + Seconds(timeout_) + (status.empty() ? "" : "; " + status));
  }
  if (r.state != TaskState::Running) Finish(ctx);
  return r;
}

void Task::Abort(BotContext& ctx) {
  if (begun_ && !ended_) Finish(ctx);
}

double Task::Elapsed(const BotContext& ctx) const { return begun_ ? ctx.now() - startedAt_ : 0.0; }

void Task::Finish(BotContext& ctx) {
  // Set before End runs, so an Abort from inside it would do nothing.
  ended_ = true;
  End(ctx);
}

std::string Sequence::CurrentPath() const {
  if (current_ >= stepCount()) return {};
  const Task& step = *steps_[static_cast<size_t>(current_)];
  const std::string rest = step.CurrentPath();
  return rest.empty() ? step.label() : step.label() + " / " + rest;
}

TaskResult Sequence::Step(BotContext& ctx) {
  // Several instant steps (actions, conditions already met) may pass in one frame.
  while (current_ < stepCount()) {
    Task& step = *steps_[static_cast<size_t>(current_)];
    // A step is not running until its first tick, so this traces its start once.
    if (!step.running()) ctx.Trace(label() + ": " + step.label());
    TaskResult r = step.Tick(ctx);
    if (r.state == TaskState::Running) return r;
    if (r.state == TaskState::Failed) return TaskResult::Fail(step.label() + ": " + r.reason);
    ++current_;
  }
  return TaskResult::Done();
}

void Sequence::End(BotContext& ctx) {
  // Matters when the sequence times out or is aborted. After a failed step it does nothing, as
  // that step has already ended.
  if (current_ < stepCount()) steps_[static_cast<size_t>(current_)]->Abort(ctx);
}

std::string Sequence::Status(const BotContext&) const {
  const std::string path = CurrentPath();
  return path.empty() ? std::string() : "at step '" + path + "'";
}

WaitUntil::WaitUntil(std::string label, std::function<bool(BotContext&)> condition, double timeout,
                     std::function<std::string(const BotContext&)> status)
    : Task(std::move(label)), status_(std::move(status)) {
  check_ = [condition = std::move(condition)](BotContext& ctx) -> std::optional<TaskResult> {
    if (condition(ctx)) return TaskResult::Done();
    return std::nullopt;
  };
  SetTimeout(timeout);
}

WaitUntil::WaitUntil(std::string label, Check check, double timeout,
                     std::function<std::string(const BotContext&)> status)
    : Task(std::move(label)), check_(std::move(check)), status_(std::move(status)) {
  SetTimeout(timeout);
}

TaskResult WaitUntil::Step(BotContext& ctx) {
  if (auto r = check_(ctx)) return *r;
  return TaskResult::Running();
}

// The base is built before line_, so the label copies the text before it is moved away.
WaitForLog::WaitForLog(std::string line, double timeout, bool seenBefore)
    : Task("wait for \"" + line + "\""), line_(std::move(line)), seenBefore_(seenBefore) {
  SetTimeout(timeout);
}

void WaitForLog::Begin(BotContext& ctx) { from_ = seenBefore_ ? 0 : ctx.log().size(); }

TaskResult WaitForLog::Step(BotContext& ctx) {
  return ctx.log().Find(line_, from_) >= 0 ? TaskResult::Done() : TaskResult::Running();
}

TaskResult Deferred::Step(BotContext& ctx) {
  if (!inner_) return TaskResult::Fail("nothing to do");
  // The made task stands in for this one: its failure reads under this label.
  return inner_->Tick(ctx);
}

TaskResult Retry::Step(BotContext& ctx) {
  if (!inner_) {
    ++attempt_;
    inner_ = make_(ctx);
    if (!inner_) return TaskResult::Fail("nothing to do");
    if (attempt_ > 1) ctx.Trace(label() + ": attempt " + std::to_string(attempt_));
  }
  TaskResult r = inner_->Tick(ctx);
  if (r.state != TaskState::Failed) return r;
  const std::string why = inner_->label() + ": " + r.reason;
  // The failed task has already ended through its own Tick and needs no Abort. An empty inner_
  // makes the next frame start a new attempt.
  inner_.reset();
  if (attempt_ >= attempts_)
    return TaskResult::Fail("gave up after " + std::to_string(attempts_) + " attempts; last: " + why);
  ctx.Trace(label() + ": " + why);
  return TaskResult::Running();
}

TaskState Bot::Tick(BotContext& ctx) {
  if (state_ != TaskState::Running) return state_;
  TaskResult r = root_->Tick(ctx);
  state_ = r.state;
  if (state_ == TaskState::Failed) failure_ = r.reason;
  if (state_ != TaskState::Running) ctx.input().ReleaseAll();
  return state_;
}

void Bot::Stop(BotContext& ctx) {
  root_->Abort(ctx);
  ctx.input().ReleaseAll();
  // An outcome reached earlier is kept; only a bot still running becomes a failure.
  if (state_ == TaskState::Running) {
    state_ = TaskState::Failed;
    failure_ = "stopped";
  }
}

std::string Bot::CurrentStep() const { return root_->CurrentPath(); }

}  // namespace ws::autoplay
