#pragma once
#include <optional>

#include "platform/core/Math.h"

namespace ws {

class Collider;
class Component;
class GameObject;

// How a parking place takes a vehicle from the player: the place's highlight and
// box collider go off, the vehicle root (two levels above the entering collider)
// loses its driver control, is frozen on every axis and is put at the place's
// world pose or at a fixed one. Every parking place of the pipe, loader and mixer
// missions parks through this one routine.
class ParkingSnap {
 public:
  // Levels between a vehicle's tagged collider and its root.
  static constexpr int kVehicleDepth = 2;

  struct FixedPose {
    Vec3 position{0.0f};
    Vec3 euler{0.0f};
  };

  // False when `place` has already parked a vehicle (its box collider is off):
  // entries raised in the same physics step as the first must not park again.
  static bool Ready(const Component& place);

  // Parks the vehicle whose collider entered `place`. Returns the vehicle root,
  // or null when the collider has no root two levels up (the highlight still
  // goes out). A missing part of the vehicle skips its step and is logged.
  static GameObject* Park(Component& place, Collider& entering, const std::optional<FixedPose>& fixed = std::nullopt);

  // Gives a parked vehicle back to the player: constraints released, driver
  // control on (the mixer after its pour).
  static void Release(const Component& place, GameObject& vehicle);

  // The driver-control switch of `vehicle`'s controller; logged for `place` when missing.
  static void SetDriverControl(const Component& place, GameObject& vehicle, bool on);
};

}  // namespace ws
