#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace ws {

// The player's hands on a vehicle: every physics step, while the vehicle
// controller on this object is the one the player drives, it hands the driving
// axes to it as its command; otherwise it lets every lever go. Runs before the
// physics step of the same fixed step, so the vehicle answers the axes at once.
class VehicleDriver : public Component {
 public:
  void FixedUpdate() override;
  void OnDisable() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
