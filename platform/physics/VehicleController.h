#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsHandle.h"

namespace ws {

class PhysicsWorld;

// One wheel: where its suspension is mounted, in the vehicle root's frame
// (+z forward, +y up, +x right).
struct VehicleWheel {
  Vec3 position{0.0f};
  bool steered = false;
  bool driven = true;
  bool operator==(const VehicleWheel&) const = default;
};

// Everything that makes one vehicle drive unlike another; set by the scene
// builder. Changes take effect at the next physics step (a changed wheel or
// suspension value rebuilds the wheels).
struct VehicleTuning {
  float mass = 1500.0f;         // kg; written into the vehicle's Rigidbody every step
  Vec3 centerOfMass{0.0f};      // in the root's frame; low keeps tall vehicles on their wheels
  float engineForce = 6000.0f;  // N, shared by the driven wheels
  float topSpeed = 14.0f;       // m/s forward
  float reverseSpeed = 4.0f;    // m/s backward
  float brakeForce = 12000.0f;  // N, throttle against the motion, and holding with driver control off
  float handbrakeForce = 15000.0f;
  float rollingResistance = 300.0f;  // N of braking while coasting
  float maxSteeringAngle = 30.0f;    // degrees at the steered wheels
  float steeringRate = 120.0f;       // degrees per second the wheels turn toward the command
  float steeringAtTopSpeed = 0.5f;   // share of maxSteeringAngle left at top speed
  float wheelRadius = 0.4f;
  float wheelWidth = 0.3f;
  float suspensionRestLength = 0.35f;
  float suspensionTravel = 0.25f;     // m the wheel may move up from rest
  float suspensionStiffness = 30.0f;  // per kg of the vehicle: N/m/kg
  float suspensionDamping = 3.0f;     // while compressing, per kg
  float suspensionRelaxation = 3.5f;  // while extending, per kg
  float friction = 3.0f;              // tyre grip; lower lets the wheels slide
  float rollInfluence = 0.05f;        // 0: side forces do not roll the body; 1: fully
  // How many times heavier the vehicle counts while its driver-control switch
  // is off: parked on its brakes, another vehicle pushing it meets a heavy
  // machine, not a toy. Suspension, brakes and the slope hold scale with it, so
  // it stands and rolls as before.
  float parkedMassScale = 1.0f;
  // Tracks: steering with the throttle let go turns the vehicle on the spot,
  // its two sides driven opposite ways, up to `spinRate` degrees per second.
  bool skidSteer = false;
  float spinRate = 30.0f;
  // Empty: four wheels at the bottom corners of the chassis colliders, the
  // front two steered.
  std::vector<VehicleWheel> wheels;

  // Two axles: front steered, all driven, mounted `height` above the root.
  static std::vector<VehicleWheel> FourWheels(float halfTrack, float frontZ, float rearZ, float height);
  bool operator==(const VehicleTuning&) const = default;
};

// What the driver asks of the vehicle: its levers, held until changed.
// Values outside the ranges are clamped.
struct VehicleCommand {
  float throttle = 0.0f;   // +1 forward, -1 reverse (brakes first while rolling forward)
  float steering = 0.0f;   // +1 right, -1 left
  float handbrake = 0.0f;  // 0..1; 1 holds the vehicle
  bool operator==(const VehicleCommand&) const = default;
};

// What the controller asks of the wheels in one step.
struct WheelCommand {
  float engineForce = 0.0f;  // N, signed: + drives forward
  float brakeForce = 0.0f;   // N, shared by every wheel
  float steering = 0.0f;     // degrees at the steered wheels, + to the right
  // Turning on the spot (skid steer): N shared by all wheels, each set along
  // the circle round the centre; + turns right. Replaces engine and steering.
  float spinForce = 0.0f;
};

// A wheeled vehicle driven by real physics from a command, which a driver
// component sets (the engine reads no input here). With its driver-control
// switch off it ignores the command and holds still on its brakes.
// Needs a Rigidbody on the same object; the chassis is built from the
// colliders below it.
class VehicleController : public Component {
 public:
  VehicleTuning tuning;
  VehicleCommand command;

  bool driverControl() const { return driverControl_; }
  void SetDriverControl(bool on) { driverControl_ = on; }
  // Forward speed in metres per second (negative when reversing).
  float speed() const;
  int wheelCount() const;
  int wheelsOnGround() const;
  // World pose of a wheel's centre and its spin and steering, for wheel models.
  Vec3 wheelPosition(int index) const;
  Quat wheelRotation(int index) const;
  // Both at once (a wheel model every frame: one lookup, not two).
  void wheelPose(int index, Vec3& position, Quat& rotation) const;
  // Current angle of the steered wheels, degrees, + right.
  float steeringAngle() const { return steering_; }
  // The wheel forces and steering of the last step.
  const WheelCommand& lastWheelCommand() const { return wheels_; }

  void OnEnable() override;
  void OnDisable() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  friend class PhysicsWorld;
  // The step's wheel command from `command` (or the brakes when the switch is
  // off); moves the steering toward its target by the steering rate.
  // `yawRate` in degrees per second, + turning right.
  WheelCommand Drive(float forwardSpeed, float yawRate, float dt);

  bool driverControl_ = false;
  float steering_ = 0.0f;
  WheelCommand wheels_;
  physics_detail::Handle<physics_detail::VehicleRec> rec_;
};

}  // namespace ws
