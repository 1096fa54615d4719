#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace ws {

// Spins its object about its own local axes by a fixed angle every frame. The
// turn follows the frame rate, not the clock, and goes on while the game is paused.
class WheelMover : public Component {
 public:
  float turnSpeed = 10.0f;  // degrees per frame
  bool X = false;
  bool Y = false;
  bool Z = false;
  float direction = 1.0f;

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
