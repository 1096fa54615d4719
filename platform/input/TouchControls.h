#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/input/InputSource.h"
#include "platform/input/ScriptedInput.h"

namespace ws {

class Engine;

// The touch-control layer the game reads: named analogue axes in [-1, 1] and
// "key went down this frame". Sources (script, keyboard, gamepad, on-screen
// controls) are polled at the start of every frame.
class TouchControls : public EngineSubsystem {
 public:
  explicit TouchControls(Engine& engine);
  static TouchControls& Of(Engine& engine);

  int priority() const override { return -100; }
  void BeginFrame(Engine&) override;
  // While set, each key that went down from a source with no capture of its
  // own (an input script's "key") is offered here after polling, in name
  // order; a key it takes is taken out of the frame's keys down.
  std::function<bool(std::string_view key)> keyCapture;
  // While it says so (a full-screen ad is up), nothing polled reaches the
  // game: no axis, no key. The ad is worked by its own buttons.
  std::function<bool()> covered;

  float GetAxis(std::string_view name) const { return state_.Axis(name); }
  bool GetKeyDown(std::string_view key) const { return state_.IsKeyDown(key); }
  bool GetKey(std::string_view key) const { return state_.IsKeyHeld(key); }

  // The programmatic source, always present.
  ScriptedInput& scripted() { return *scripted_; }

  template <class T, class... Args>
  T& AddSource(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    sources_.push_back(std::move(s));
    return ref;
  }
  void RemoveSource(const InputSource* source);
  // The first source of type T, or null.
  template <class T>
  T* FindSource() const {
    for (const auto& s : sources_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  const InputState& state() const { return state_; }

 private:
  std::vector<std::unique_ptr<InputSource>> sources_;
  ScriptedInput* scripted_;
  InputState state_;
};

}  // namespace ws
