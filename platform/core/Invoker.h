#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

class Component;
class Log;
struct Time;

// Delayed and repeating calls by name ("PlayDust", "UpdateTime", "LateStart").
// The owner maps the name to its operation in Component::InvokeByName.
class Invoker {
 public:
  Invoker(const Time& time, Log& log) : time_(time), log_(log) {}

  void Invoke(Component* owner, std::string_view name, float delay);
  void InvokeRepeating(Component* owner, std::string_view name, float delay, float rate);
  // The same on the unscaled clock: these run on while the time scale is 0.
  void InvokeUnscaled(Component* owner, std::string_view name, float delay);
  void InvokeRepeatingUnscaled(Component* owner, std::string_view name, float delay, float rate);
  void Cancel(const Component* owner, std::string_view name);
  void CancelAll(const Component* owner);
  bool IsInvoking(const Component* owner, std::string_view name) const;
  bool IsInvoking(const Component* owner) const;
  // Makes every call whose time has come; calls made meanwhile wait for the next frame.
  // With `unscaledOnly` (time scale 0) only calls on the unscaled clock are made.
  void Advance(bool unscaledOnly = false);
  int pendingCount() const;

 private:
  struct Call {
    Component* owner;
    std::string name;
    double at;
    double rate;  // < 0: once
    std::uint64_t notBeforeFrame;
    bool cancelled;
    bool unscaled;
  };
  void Add(Component* owner, std::string_view name, float delay, double rate, bool unscaled);
  void Sweep();

  const Time& time_;
  Log& log_;
  std::vector<Call> calls_;
  int depth_ = 0;
};

}  // namespace ws
