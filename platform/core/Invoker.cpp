#include "platform/core/Invoker.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace ws {

namespace {
constexpr double kTimeEpsilon = 1e-5;
// A frame far longer than a repeating call's rate catches up at most this often.
constexpr int kMaxRepeatsPerFrame = 16;
}  // namespace

void Invoker::Invoke(Component* owner, std::string_view name, float delay) {
  calls_.push_back({owner, std::string(name), time_.time + std::max(0.0f, delay), -1.0, time_.frameCount + 1, false});
}

void Invoker::InvokeRepeating(Component* owner, std::string_view name, float delay, float rate) {
  calls_.push_back({owner, std::string(name), time_.time + std::max(0.0f, delay), std::max(0.0f, rate),
                    time_.frameCount + 1, false});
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

void Invoker::Advance() {
  const size_t n = calls_.size();
  ++depth_;
  for (size_t i = 0; i < n; ++i) {
    for (int repeat = 0; repeat < kMaxRepeatsPerFrame; ++repeat) {
      Call& c = calls_[i];
      if (c.cancelled || time_.frameCount < c.notBeforeFrame || time_.time + kTimeEpsilon < c.at) break;
      Component* owner = c.owner;
      const std::string name = c.name;
      if (c.rate < 0.0) {
        c.cancelled = true;
      } else {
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
