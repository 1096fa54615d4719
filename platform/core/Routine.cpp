/*
 * Runs coroutines in step with the frame clock. Each awaitable writes its wake condition into the
 * coroutine's promise when it suspends, and Advance later tests that condition and resumes the
 * body. Stopping only marks an entry as cancelled; Sweep erases marked entries once depth_ is back
 * to 0, so a body may start or stop routines, itself included, while it runs.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/core/Time.h"

namespace ws {

namespace {
// Waits shorter than this are treated as met: frame times are float sums.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// Ends the process, so no exception from a body gets past resume() and leaves depth_ raised.
void Routine::promise_type::unhandled_exception() noexcept {
  std::fputs("routine threw an exception\n", stderr);
  std::terminate();
}

void Wait::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  const Time& t = p.scheduler->time();
  p.wake = Routine::Wake::Seconds;
  p.wakeTime = t.time + static_cast<double>(seconds);
  // Even Wait(0) made in frame 10 resumes in frame 11 at the earliest, because Ready tests the
  // frame as well as the time.
  p.wakeFrame = t.frameCount + 1;
}

void WaitUnscaled::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  const Time& t = p.scheduler->time();
  p.wake = Routine::Wake::UnscaledSeconds;
  p.wakeTime = t.unscaledTime + static_cast<double>(seconds);
  p.wakeFrame = t.frameCount + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wake = Routine::Wake::Frame;
  p.wakeFrame = p.scheduler->time().frameCount + 1;
}

void Until::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wake = Routine::Wake::Until;
  // The predicate moves into the promise, where Ready calls it. await_ready has already tried it
  // once, so a condition that holds at once never suspends.
  p.until = std::move(pred);
  p.wakeFrame = p.scheduler->time().frameCount + 1;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_) e.handle.destroy();
}

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  // Ids start at 1, so 0 never names a routine.
  if (!h) return 0;
  h.promise().scheduler = this;
  const RoutineId id = nextId_++;
  entries_.push_back({h, owner, id, false});
  const size_t index = entries_.size() - 1;
  // No Sweep runs while depth_ is above 0, so index still names this entry after resume().
  ++depth_;
  h.resume();
  --depth_;
  // The body may have started other routines: look the entry up again.
  if (h.done() && index < entries_.size() && entries_[index].handle == h) entries_[index].cancelled = true;
  if (depth_ == 0) Sweep();
  return id;
}

bool RoutineScheduler::Ready(const Routine::promise_type& p, bool unscaledOnly) const {
  // While the time scale is 0, NextFrame and Until waits stay suspended too.
  if (unscaledOnly && p.wake != Routine::Wake::UnscaledSeconds) return false;
  switch (p.wake) {
    case Routine::Wake::Now:
      return true;
    case Routine::Wake::Frame:
      return time_.frameCount >= p.wakeFrame;
    case Routine::Wake::Seconds:
      // With the slack, a wake time of 2.0 is met at 1.999995.
      return time_.frameCount >= p.wakeFrame && time_.time + kTimeEpsilon >= p.wakeTime;
    case Routine::Wake::UnscaledSeconds:
      return time_.frameCount >= p.wakeFrame && time_.unscaledTime + kTimeEpsilon >= p.wakeTime;
    case Routine::Wake::Until:
      return time_.frameCount >= p.wakeFrame && p.until && p.until();
  }
  return false;
}

void RoutineScheduler::Advance(bool unscaledOnly) {
  const size_t n = entries_.size();
  ++depth_;
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].cancelled) continue;
    // entries_ is indexed afresh on each access, since a body that calls Start can make the vector
    // reallocate.
    Routine::Handle h = entries_[i].handle;
    if (!Ready(h.promise(), unscaledOnly)) continue;
    h.resume();
    if (h.done()) entries_[i].cancelled = true;
  }
  --depth_;
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e.id == id) e.cancelled = true;
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopOwner(const Component* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.cancelled = true;
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopAll() {
  for (auto& e : entries_) e.cancelled = true;
  if (depth_ == 0) Sweep();
}

int RoutineScheduler::activeCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
}

void RoutineScheduler::Sweep() {
  // Frames are destroyed only here, never while a routine body is on the stack.
  auto it = std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) {
    if (!e.cancelled) return false;
    // remove_if applies the predicate once per element, so each cancelled frame is destroyed
    // exactly once.
    e.handle.destroy();
    return true;
  });
  entries_.erase(it, entries_.end());
}

}  // namespace ws
