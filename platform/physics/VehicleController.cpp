#include "platform/physics/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace ws {

namespace {

// Below this speed the throttle lever changes meaning: pulling it brakes while
// rolling forward and reverses once (nearly) stopped.
constexpr float kDirectionChangeSpeed = 0.5f;
// Tracks turn on the spot only from (nearly) standing: rolling, the steering steers.
constexpr float kSpinFromSpeed = 0.6f;

// Full force up to 90 % of the limit, fading to none at the limit, so the
// speed settles instead of hunting around it.
float Taper(float speed, float limit) {
  if (limit <= 0.0f) return 0.0f;
  // With a limit of 14, a speed of 12.6 gives 1, 13.3 gives 0.5, and 14 or more gives 0. Motion
  // the other way clamps to 1.
  return std::clamp((limit - speed) / (0.1f * limit), 0.0f, 1.0f);
}

// A command lever in range; a non-finite one (a driver's fault) counts as let go,
// so it can never reach Bullet.
float Lever(float value, float lo, float hi) { return std::isfinite(value) ? std::clamp(value, lo, hi) : 0.0f; }

float MoveToward(float from, float to, float maxDelta) {
  // Landing exactly on the target keeps the value from swinging around it.
  if (std::abs(to - from) <= maxDelta) return to;
  return from + (to > from ? maxDelta : -maxDelta);
}

}  // namespace

std::vector<VehicleWheel> VehicleTuning::FourWheels(float halfTrack, float frontZ, float rearZ, float height) {
  return {
      {Vec3(-halfTrack, height, frontZ), true, true},
      {Vec3(halfTrack, height, frontZ), true, true},
      {Vec3(-halfTrack, height, rearZ), false, true},
      {Vec3(halfTrack, height, rearZ), false, true},
  };
}

void VehicleController::OnEnable() { PhysicsWorld::Of(engine()).Add(*this); }

void VehicleController::OnDisable() {
  if (auto* world = engine().FindSubsystem<PhysicsWorld>()) world->Remove(*this);
  // Only the last command is cleared; steering_ keeps its angle for the next enable.
  wheels_ = {};
}

WheelCommand VehicleController::Drive(float v, float yawRate, float dt) {
  WheelCommand cmd;
  float steerTarget = 0.0f;
  if (!driverControl_) {
    cmd.brakeForce = tuning.brakeForce;
  } else {
    const float throttle = Lever(command.throttle, -1.0f, 1.0f);
    const float steer = Lever(command.steering, -1.0f, 1.0f);
    const float handbrake = Lever(command.handbrake, 0.0f, 1.0f);
    cmd.brakeForce = throttle == 0.0f ? tuning.rollingResistance : 0.0f;
    const bool spin =
        tuning.skidSteer && throttle == 0.0f && handbrake == 0.0f && steer != 0.0f && std::abs(v) < kSpinFromSpeed;
    if (spin) {
      // The brakes would hold the tracks the spin drives; the rolling
      // resistance still stops what is left of the straight motion.
      const float turn = steer > 0.0f ? yawRate : -yawRate;
      cmd.spinForce = (steer > 0.0f ? 1.0f : -1.0f) * tuning.engineForce * std::abs(steer) *
                      Taper(turn, tuning.spinRate * std::abs(steer));
      cmd.brakeForce = 0.0f;
    } else if (handbrake > 0.0f) {
      cmd.brakeForce = std::max(cmd.brakeForce, tuning.handbrakeForce * handbrake);
    } else if (throttle > 0.0f) {
      if (v < -kDirectionChangeSpeed)
        cmd.brakeForce = tuning.brakeForce * throttle;
      else
        cmd.engineForce = tuning.engineForce * throttle * Taper(v, tuning.topSpeed);
    } else if (throttle < 0.0f) {
      if (v > kDirectionChangeSpeed)
        cmd.brakeForce = tuning.brakeForce * -throttle;
      else
        cmd.engineForce = -tuning.engineForce * -throttle * Taper(-v, tuning.reverseSpeed);
    }
    const float atSpeed = tuning.topSpeed > 0.0f ? std::clamp(std::abs(v) / tuning.topSpeed, 0.0f, 1.0f) : 0.0f;
    const float reach = 1.0f + (tuning.steeringAtTopSpeed - 1.0f) * atSpeed;
    if (!spin) steerTarget = steer * tuning.maxSteeringAngle * reach;
  }
  steering_ = MoveToward(steering_, steerTarget, tuning.steeringRate * dt);
  cmd.steering = steering_;
  wheels_ = cmd;
  return cmd;
}

float VehicleController::speed() const { return rec_ ? PhysicsWorld::Of(engine()).ForwardSpeed(*this) : 0.0f; }

int VehicleController::wheelCount() const { return rec_ ? PhysicsWorld::Of(engine()).WheelCount(*this) : 0; }

int VehicleController::wheelsOnGround() const { return rec_ ? PhysicsWorld::Of(engine()).WheelsOnGround(*this) : 0; }

Vec3 VehicleController::wheelPosition(int index) const {
  Vec3 p(0.0f);
  Quat q(1.0f, 0.0f, 0.0f, 0.0f);
  // The values set above are the result when there is no record.
  if (rec_) PhysicsWorld::Of(engine()).WheelPose(*this, index, p, q);
  return p;
}

void VehicleController::wheelPose(int index, Vec3& position, Quat& rotation) const {
  position = Vec3(0.0f);
  rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (rec_) PhysicsWorld::Of(engine()).WheelPose(*this, index, position, rotation);
}

Quat VehicleController::wheelRotation(int index) const {
  Vec3 p(0.0f);
  Quat q(1.0f, 0.0f, 0.0f, 0.0f);
  if (rec_) PhysicsWorld::Of(engine()).WheelPose(*this, index, p, q);
  return q;
}

}  // namespace ws
