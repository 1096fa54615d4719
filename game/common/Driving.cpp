/*
 * Gates arm input: each read looks up the arm's vehicle afresh, so a change of driven machine
 * counts at once.
 */
#include "game/common/Driving.h"

#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/VehicleController.h"

namespace ws::driving {

bool IsDriven(const VehicleController* vehicle) { return vehicle && vehicle->driverControl(); }

const VehicleController* VehicleOf(const Component& arm) { return arm.gameObject().GetComponent<VehicleController>(); }

float ReadArmAxis(const Component& arm, std::string_view axis) {
  if (!IsDriven(VehicleOf(arm))) return 0.0f;
  return TouchControls::Of(arm.engine()).GetAxis(axis);
}

// The cast drops the fraction, so 0.99 gives 0 and -1 gives -1; NaN and infinity give 0.
int AxisCommand(float axis) { return std::isfinite(axis) ? static_cast<int>(axis) : 0; }

}  // namespace ws::driving
