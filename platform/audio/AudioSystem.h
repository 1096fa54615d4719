#pragma once
#include "platform/core/EngineSubsystem.h"

namespace ws {

class Engine;

// The engine's audio: global pause, and the device the backend provides.
class AudioSystem : public EngineSubsystem {
 public:
  explicit AudioSystem(Engine&) {}
  static AudioSystem& Of(Engine& engine);
  bool paused() const { return paused_; }
  void SetPaused(bool on) { paused_ = on; }

 private:
  bool paused_ = false;
};

}  // namespace ws
