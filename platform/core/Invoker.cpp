/*
 * Keeps a list of calls by name and makes those that are due each time Advance runs, on the scaled
 * or the unscaled clock as each was booked. Cancelling only marks an entry; Sweep erases marked
 * ones, and only when no Advance is on the stack, because Advance works by index. Owners are held
 * as plain pointers, so their calls must be cancelled before they are freed.
 */
#include "platform/core/Invoker.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace ws {

namespace {
// Tolerance for rounding in the clock: with 1.0 due, 0.999995 already counts as reached.
constexpr double kTimeEpsilon = 1e-5;
// A frame far longer than a repeating call's rate catches up at most this often.
constexpr int kMaxRepeatsPerFrame = 16;
}  // namespace

// A negative delay counts as zero, and even a zero delay waits for the next frame through
// notBeforeFrame.
void Invoker::Add(Component* owner, std::string_view name, float delay, double rate, bool unscaled) {
  const double now = unscaled ? time_.unscaledTime : time_.time;
  calls_.push_back(
      {owner, std::string(name), now + std::max(0.0f, delay), rate, time_.frameCount + 1, false, unscaled});
}

void Invoker::Invoke(Component* owner, std::string_view name, float delay) { Add(owner, name, delay, -1.0, false); }

void Invoker::InvokeRepeating(Component* owner, std::string_view name, float delay, float rate) {
  // Clamped because a negative rate marks a one-time call; a rate of 0 repeats once a frame.
  Add(owner, name, delay, std::max(0.0f, rate), false);
}

void Invoker::InvokeUnscaled(Component* owner, std::string_view name, float delay) {
  Add(owner, name, delay, -1.0, true);
}

void Invoker::InvokeRepeatingUnscaled(Component* owner, std::string_view name, float delay, float rate) {
  Add(owner, name, delay, std::max(0.0f, rate), true);
}

void Invoker::Cancel(const Component* owner, std::string_view name) {
  for (auto& c : calls_)
    if (c.owner == owner && c.name == name) c.cancelled = true;
  if (depth_ == 0) Sweep();
}

void Invoker::CancelAll(const Component* owner) {
  for (auto& c : calls_)
    if (c.owner == owner) c.cancelled = true;
  if (depth_ == 0) Sweep();
}

bool Invoker::IsInvoking(const Component* owner, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return !c.cancelled && c.owner == owner && c.name == name; });
}

bool Invoker::IsInvoking(const Component* owner) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return !c.cancelled && c.owner == owner; });
}

int Invoker::pendingCount() const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled; }));
}

void Invoker::Advance(bool unscaledOnly) {
  const size_t n = calls_.size();
  ++depth_;
  for (size_t i = 0; i < n; ++i) {
    for (int repeat = 0; repeat < kMaxRepeatsPerFrame; ++repeat) {
      Call& c = calls_[i];
      if (c.cancelled || (unscaledOnly && !c.unscaled)) break;
      const double now = c.unscaled ? time_.unscaledTime : time_.time;
      if (time_.frameCount < c.notBeforeFrame || now + kTimeEpsilon < c.at) break;
      Component* owner = c.owner;
      const std::string name = c.name;
      if (c.rate < 0.0) {
        // Marked before the call is made, so the owner can book the same name again and IsInvoking
        // no longer reports this one.
        c.cancelled = true;
      } else {
        // Steps from the due time, not from now, so lateness does not build up: due 1.0, rate 0.5,
        // clock 2.2 runs for 1.0, 1.5 and 2.0, leaving 2.5.
        c.at += c.rate > 0.0 ? c.rate : 0.0;
        if (c.rate == 0.0) c.notBeforeFrame = time_.frameCount + 1;
      }
      // The call may add calls (reallocating calls_), so nothing above is used after it.
      if (!owner->InvokeByName(name))
        log_.Write("Trying to Invoke method: " + owner->typeName() + "." + name + " couldn't be called.");
    }
  }
  --depth_;
  if (depth_ == 0) Sweep();
}

void Invoker::Sweep() {
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }), calls_.end());
}

}  // namespace ws
