#pragma once
#include <string_view>

namespace ws {

class Component;
class VehicleController;

// The one rule for who reads the player's controls: a machine reads them only
// while it is the one the player drives, that is while its vehicle controller's
// driver-control switch is on. Every arm shares the same axes, so without the
// rule a parked excavator's boom would move with the crane the player works.
namespace driving {

bool IsDriven(const VehicleController* vehicle);

// The vehicle an arm controller works: the vehicle controller on the arm
// controller's own object (the rigs put both on the vehicle root). Null when
// there is none; such an arm is never driven.
const VehicleController* VehicleOf(const Component& arm);

// An axis as an arm controller may read it: its value while the arm's vehicle
// is driven, 0 otherwise.
float ReadArmAxis(const Component& arm, std::string_view axis);

// Only a full deflection commands a joint; anything short of it truncates to 0.
int AxisCommand(float axis);

// Joint limits are given in (-180, 180]; the transform reports [0, 360).
inline float FoldAngle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

}  // namespace driving
}  // namespace ws
