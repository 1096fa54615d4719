#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

namespace ws {

class Component;
class RoutineScheduler;
struct Time;

// A timed routine: a C++20 coroutine owned by a component. Write routines as
// member functions returning Routine and start them with StartCoroutine; they
// end with their component or when its object is deactivated. Do not write
// capturing lambdas as coroutines: the captures die before the routine does.
class Routine {
 public:
  enum class Wake { Now, Frame, Seconds, UnscaledSeconds, Until };
  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    RoutineScheduler* scheduler = nullptr;
    Wake wake = Wake::Now;
    double wakeTime = 0.0;
    std::uint64_t wakeFrame = 0;
    std::function<bool()> until;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// co_await Wait(2): two seconds of scaled game time, and never less than one frame.
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await WaitUnscaled(2): two seconds of the unscaled clock, never less than one
// frame; runs on while the time scale is 0 (ad screens, download timeouts, menus).
struct WaitUnscaled {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await Until(pred): resume in the first routine phase where pred() holds.
struct Until {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

using RoutineId = std::uint64_t;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine up to its first wait, then keeps it until it ends.
  RoutineId Start(Component* owner, Routine routine);
  void Stop(RoutineId id);
  void StopOwner(const Component* owner);
  void StopAll();
  // Resumes every routine whose wait is over; routines started meanwhile wait for the next call.
  // With `unscaledOnly` (time scale 0) only unscaled waits can end.
  void Advance(bool unscaledOnly = false);
  int activeCount() const;
  const Time& time() const { return time_; }

 private:
  struct Entry {
    Routine::Handle handle;
    const Component* owner;
    RoutineId id;
    bool cancelled;
  };
  bool Ready(const Routine::promise_type& p, bool unscaledOnly) const;
  void Sweep();

  const Time& time_;
  std::vector<Entry> entries_;
  RoutineId nextId_ = 1;
  int depth_ = 0;  // > 0 while a routine body is running
};

}  // namespace ws
