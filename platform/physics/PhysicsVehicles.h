#pragma once
#include "platform/physics/PhysicsState.h"
#include "platform/physics/PhysicsWorld.h"

namespace ws {

// Raycast vehicles: each step a VehicleController's tuning (re)builds its
// wheels on its body, its command becomes engine, brake and steering at the
// wheels, and a braked vehicle is held on slopes. Runs after the bodies sync.
class PhysicsWorld::Vehicles {
 public:
  explicit Vehicles(physics_detail::WorldState& state) : s_(state) {}

  // The tuning is the one place a vehicle's mass is set: before the bodies sync.
  void TuneVehicleBodies();
  void SyncVehicles(float dt);
  // Takes the vehicle's wheels out of the world (its body stays).
  void DropVehicle(physics_detail::VehicleRec& v);
  void DropAll();

  static float ForwardSpeed(const btRigidBody& body);
  // Degrees per second about the body's up axis, + turning right.
  static float YawRate(const btRigidBody& body);

 private:
  using VehicleRec = physics_detail::VehicleRec;
  using BodyRec = physics_detail::BodyRec;

  void BuildVehicle(VehicleRec& v, BodyRec& b);
  void HoldOnSlope(VehicleRec& v, BodyRec& b, const WheelCommand& cmd, float heavier, float dt);

  physics_detail::WorldState& s_;
};

}  // namespace ws
