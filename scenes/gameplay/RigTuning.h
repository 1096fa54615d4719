#pragma once
#include "game/common/JointRamp.h"
#include "platform/core/Math.h"
#include "scenes/gameplay/VehicleShell.h"

namespace ws {

class ExcavatorControl;

// Tuning the machines share, each as one value; a machine writes only what it
// does differently: `Override(kTrackedDrive, [](TrackedDrive& d) { d.tuning.mass = ...; })`.
template <class T, class F>
T Override(T base, F&& change) {
  change(base);
  return base;
}

// The tracked machines (excavator, bulldozer): slow and heavy, tracks riding on
// hidden wheels, stopping soon after the lever is let go. Each sets its own
// mass, forces, speeds, track frame, hull and view.
inline const TrackedDrive kTrackedDrive = [] {
  TrackedDrive d;
  VehicleTuning& t = d.tuning;
  t.maxSteeringAngle = 32.0f;
  t.steeringRate = 45.0f;
  t.steeringAtTopSpeed = 0.8f;
  t.wheelRadius = 0.35f;
  t.suspensionRestLength = 0.25f;
  t.suspensionTravel = 0.12f;
  t.suspensionStiffness = 45.0f;
  t.suspensionDamping = 6.0f;
  t.suspensionRelaxation = 7.0f;
  t.friction = 2.5f;
  t.rollInfluence = 0.02f;
  t.skidSteer = true;  // steered without throttle, the tracks turn it on the spot
  t.spinRate = 30.0f;
  t.wheels.clear();  // the shell mounts them
  return d;
}();

// Every arm joint of every machine: a press starts at a fifth of the joint's
// increment and reaches the whole of it after 0.4 s of holding, so a tap of a
// tenth of a second moves a joint about 1.5 increments' worth and a 0.15 s tap
// about 2 (a degree or two), while a hold still reaches full speed at once.
inline constexpr ArmRamp kArmRamp{.seconds = 0.4f, .startShare = 0.2f};

// An arm worked by an ExcavatorControl: swing, boom, stick (the magnet crane's
// slewing deck, boom and jib too). Limits in folded degrees, well inside the
// +-180 seam; increments per physics step (50 a second).
struct ArmJoints {
  float minBody = 0.0f, maxBody = 0.0f;
  float minLBow = 0.0f, maxLBow = 0.0f;
  float minArm = 0.0f, maxArm = 0.0f;
  float minHand = 0.0f, maxHand = 0.0f;  // read by nothing: no arm lets the player work its tool
  Vec3 value{0.0f};                      // boom and stick, about x
  Vec3 bodyvalue{0.0f};                  // swing, about y
  ArmRamp ramp = kArmRamp;
};

// The excavator's arm, the base of every other: 40 deg/s on boom and stick, 50 deg/s swing.
inline constexpr ArmJoints kExcavatorArm{
    .minBody = -135.0f,
    .maxBody = 135.0f,
    .minLBow = -20.0f,
    .maxLBow = 50.0f,
    .minArm = -150.0f,
    .maxArm = -40.0f,
    .minHand = -170.0f,
    .maxHand = 70.0f,
    .value = {0.8f, 0.0f, 0.0f},
    .bodyvalue = {0.0f, 1.0f, 0.0f},
};

// Gives the arm controller the joints' limits and increments.
void ApplyArmJoints(ExcavatorControl& control, const ArmJoints& joints);

}  // namespace ws
