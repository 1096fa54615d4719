#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/BotContext.h"

namespace ws::autoplay {

enum class TaskState { Running, Done, Failed };

struct TaskResult {
  TaskState state = TaskState::Running;
  std::string reason;  // why it failed

  static TaskResult Running() { return {}; }
  static TaskResult Done() { return {TaskState::Done, {}}; }
  static TaskResult Fail(std::string why) { return {TaskState::Failed, std::move(why)}; }
};

// One step of a bot, advanced once per frame until it is done or fails. A task
// acts only through the player's controls (ctx.input(), button clicks) and
// lets go of every control it holds when it ends.
class Task {
 public:
  explicit Task(std::string label) : label_(std::move(label)) {}
  virtual ~Task() = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  const std::string& label() const { return label_; }
  // Fails the task once it has run this many frame-clock seconds (0: never).
  Task& SetTimeout(double seconds) {
    timeout_ = seconds;
    return *this;
  }
  double timeout() const { return timeout_; }

  // One frame; the first call begins the task.
  TaskResult Tick(BotContext& ctx);
  // Ends the task early (the bot was stopped); controls are released.
  void Abort(BotContext& ctx);
  bool running() const { return begun_ && !ended_; }
  // What the task sees now (see Status).
  std::string Describe(const BotContext& ctx) const { return Status(ctx); }
  // The label path of what runs inside it now ("cycle 2 / lower the bucket";
  // empty when nothing is nested).
  virtual std::string CurrentPath() const { return {}; }

 protected:
  virtual void Begin(BotContext&) {}
  virtual TaskResult Step(BotContext& ctx) = 0;
  virtual void End(BotContext&) {}
  // What the task sees now, added to a time-out ("bucket 3.2 m from the target").
  virtual std::string Status(const BotContext&) const { return {}; }
  double Elapsed(const BotContext& ctx) const;

 private:
  void Finish(BotContext& ctx);

  std::string label_;
  double timeout_ = 0.0;
  double startedAt_ = 0.0;
  bool begun_ = false;
  bool ended_ = false;
};

using TaskPtr = std::unique_ptr<Task>;

// Steps in order; fails with the failing step's label and reason.
class Sequence : public Task {
 public:
  explicit Sequence(std::string label) : Task(std::move(label)) {}
  Sequence& Then(TaskPtr step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  int stepCount() const { return static_cast<int>(steps_.size()); }
  int currentIndex() const { return current_; }
  // The innermost running step's label path, e.g. "cycle 2 / lower the bucket".
  std::string CurrentPath() const override;

 protected:
  TaskResult Step(BotContext& ctx) override;
  void End(BotContext& ctx) override;
  std::string Status(const BotContext& ctx) const override;

 private:
  std::vector<TaskPtr> steps_;
  int current_ = 0;
};

// Runs a function once and is done.
class Action : public Task {
 public:
  Action(std::string label, std::function<void(BotContext&)> run) : Task(std::move(label)), run_(std::move(run)) {}

 protected:
  TaskResult Step(BotContext& ctx) override {
    run_(ctx);
    return TaskResult::Done();
  }

 private:
  std::function<void(BotContext&)> run_;
};

// Waits until a condition on the scene holds. The condition may fail the bot
// by returning a reason ("the excavator is gone").
class WaitUntil : public Task {
 public:
  using Check = std::function<std::optional<TaskResult>(BotContext&)>;
  WaitUntil(std::string label, std::function<bool(BotContext&)> condition, double timeout,
            std::function<std::string(const BotContext&)> status = {});
  WaitUntil(std::string label, Check check, double timeout, std::function<std::string(const BotContext&)> status = {});

 protected:
  TaskResult Step(BotContext& ctx) override;
  std::string Status(const BotContext& ctx) const override { return status_ ? status_(ctx) : std::string(); }

 private:
  Check check_;
  std::function<std::string(const BotContext&)> status_;
};

// Waits for a developer log line written after the task began (or at any time
// since the bot's context was made, with `seenBefore`).
class WaitForLog : public Task {
 public:
  WaitForLog(std::string line, double timeout, bool seenBefore = false);

 protected:
  void Begin(BotContext& ctx) override;
  TaskResult Step(BotContext& ctx) override;

 private:
  std::string line_;
  bool seenBefore_;
  int from_ = 0;
};

// Makes its task when it begins, from what the scene looks like then (a drive
// whose stand-off is the arm's reach at that moment).
class Deferred : public Task {
 public:
  using Factory = std::function<TaskPtr(BotContext&)>;
  Deferred(std::string label, Factory make) : Task(std::move(label)), make_(std::move(make)) {}

 protected:
  void Begin(BotContext& ctx) override { inner_ = make_(ctx); }
  TaskResult Step(BotContext& ctx) override;
  void End(BotContext& ctx) override {
    if (inner_) inner_->Abort(ctx);
  }
  std::string Status(const BotContext& ctx) const override { return inner_ ? inner_->Describe(ctx) : std::string(); }

 private:
  Factory make_;
  TaskPtr inner_;
};

// Runs a freshly made task until one succeeds, at most `attempts` times.
class Retry : public Task {
 public:
  Retry(std::string label, int attempts, Deferred::Factory make)
      : Task(std::move(label)), attempts_(attempts), make_(std::move(make)) {}
  int attempt() const { return attempt_; }

 protected:
  TaskResult Step(BotContext& ctx) override;
  void End(BotContext& ctx) override {
    if (inner_) inner_->Abort(ctx);
  }
  std::string Status(const BotContext& ctx) const override { return inner_ ? inner_->Describe(ctx) : std::string(); }

 private:
  int attempts_;
  int attempt_ = 0;
  Deferred::Factory make_;
  TaskPtr inner_;
};

// Waits a number of frame-clock seconds.
class Pause : public Task {
 public:
  explicit Pause(double seconds) : Task("pause"), seconds_(seconds) {}

 protected:
  TaskResult Step(BotContext& ctx) override {
    return Elapsed(ctx) + 1e-9 >= seconds_ ? TaskResult::Done() : TaskResult::Running();
  }

 private:
  double seconds_;
};

// A whole mission played through the controls: a root task and its outcome.
class Bot {
 public:
  Bot(std::string name, TaskPtr root) : name_(std::move(name)), root_(std::move(root)) {}
  const std::string& name() const { return name_; }
  // One frame. Once done or failed, further ticks do nothing.
  TaskState Tick(BotContext& ctx);
  void Stop(BotContext& ctx);
  TaskState state() const { return state_; }
  const std::string& failure() const { return failure_; }
  // The step it is at, e.g. "cycle 2 / lower the bucket" (empty when nothing is nested).
  std::string CurrentStep() const;

 private:
  std::string name_;
  TaskPtr root_;
  TaskState state_ = TaskState::Running;
  std::string failure_;
};

// Keeps bot scripts short: Make<DriveTo>("drive to the site", goal, 120.0).
template <class T, class... Args>
TaskPtr Make(Args&&... args) {
  return std::make_unique<T>(std::forward<Args>(args)...);
}

}  // namespace ws::autoplay
