/*
 * Rebuilds the vehicle's command from the driving axes on every fixed step, and clears it on
 * disable so the last input does not stay behind.
 */
#include "game/common/VehicleDriver.h"

#include "game/common/ControlAxes.h"
#include "game/common/Driving.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/VehicleController.h"

namespace ws {

void VehicleDriver::FixedUpdate() {
  auto* vehicle = gameObject().GetComponent<VehicleController>();
  if (!vehicle) return;
  VehicleCommand command;
  if (driving::IsDriven(vehicle)) {
    const TouchControls& input = TouchControls::Of(engine());
    command.throttle = input.GetAxis(DriveAxis::kThrottle);
    command.steering = input.GetAxis(DriveAxis::kSteering);
    command.handbrake = input.GetAxis(DriveAxis::kHandbrake);
  }
  // Written even when not driven: the default command replaces the last one, which would otherwise
  // stay set after the player leaves.
  vehicle->command = command;
}

void VehicleDriver::OnDisable() {
  if (auto* vehicle = gameObject().GetComponent<VehicleController>()) vehicle->command = {};
}

}  // namespace ws
