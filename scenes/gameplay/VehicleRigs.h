#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "scenes/gameplay/RigTuning.h"
#include "scenes/gameplay/SceneKit.h"
#include "scenes/gameplay/VehicleShell.h"

namespace ws {

class ExcavatorControl;
class MagneticpickerControl;

// The vehicles of the pipe and delivery missions as drivable rigs. Their task
// components come with their missions; the rigs expose the parts those need.

// Truck crane with a slewing boom, a knuckle jib and a magnet. Its chassis
// collider is tagged "Excavator" (the parking and arrival triggers of mission 2
// test that tag) three levels below the root. The arm panel works it through
// an ExcavatorControl: swing, boom (+1 up), jib (+1 out).
struct MagnetCraneRigValues {
  float rootHeight = 0.45f;
  Vec3 slewAt{0.0f, 1.15f, -1.6f};
  Vec3 boomPivot{0.0f, 0.9f, -0.4f};  // on the slewing deck
  float boomLength = 7.5f;
  float jibLength = 3.5f;
  float boomStart = 30.0f, jibStart = -60.0f;
  // The excavator's arm, wider and slower; the magnet hangs free. 25 deg/s on
  // boom and jib: the long boom takes about 3 s from level to its top, so a
  // load at the jib's end can be placed.
  ArmJoints arm = Override(kExcavatorArm, [](ArmJoints& a) {
    a.minBody = -160.0f;
    a.maxBody = 160.0f;
    a.minLBow = 0.0f;
    a.maxLBow = 70.0f;
    a.minArm = -140.0f;
    a.maxArm = 0.0f;
    a.minHand = 0.0f;
    a.maxHand = 0.0f;
    a.value = Vec3(0.5f, 0.0f, 0.0f);
    a.bodyvalue = Vec3(0.0f, 0.8f, 0.0f);
  });
  float chainLength = 1.4f;
  Vec3 magnetTriggerSize{1.3f, 0.5f, 1.3f};
};
inline const MagnetCraneRigValues kMagnetCraneRig;

struct MagnetCraneRig {
  VehicleShell shell;
  Ref<Transform> body, lBow, arm, magnet;
  Ref<ExcavatorControl> control;
};
MagnetCraneRig BuildMagnetCrane(Engine& engine, const scene::Pose& pose, float groundTop);

// Telehandler with one boom (`Piston`) and a magnet on a short chain. The boom's
// x angle reads 5..70 over its travel (30 level, larger raises), away from the
// 0/360 seam and more than one increment inside it, for the picker's arm
// control (`MagneticpickerControl`) that compares it unfolded. It starts raised,
// so the magnet clears the loads until the player lowers it.
struct MagnetPickerRigValues {
  float rootHeight = 0.391f;  // rests at y -2.159 on the map's ground
  Vec3 boomPivot{0.0f, 1.7f, -1.6f};
  float boomLength = 5.6f;
  float boomStart = 42.0f;
  float boomLevel = 30.0f;  // the boom's geometry is turned back by this much
  float minPiston = 5.0f, maxPiston = 70.0f;
  Vec3 value{0.6f, 0.0f, 0.0f};  // 30 degrees a second
  ArmRamp ramp = kArmRamp;
  float chainLength = 1.0f;
  Vec3 magnetTriggerSize{1.1f, 0.5f, 1.1f};
  // Spinning parts (WheelMover): the amber beacon on the cab roof and the radiator fan.
  float beaconDegreesPerFrame = 6.0f;
  float fanDegreesPerFrame = 14.0f;
};
inline const MagnetPickerRigValues kMagnetPickerRig;

struct MagnetPickerRig {
  VehicleShell shell;
  Ref<Transform> piston, magnet;
  Ref<MagneticpickerControl> control;
};
MagnetPickerRig BuildMagnetPicker(Engine& engine, const scene::Pose& pose, float groundTop);

// Box van with two rear doors hinged at the sides (turn about y to open: the
// left one to +85, the right one to -85) and a new pipe lying on the load
// floor. The pipe's trigger reaches out behind the doors, where the worker
// stands to take it, and is off until the pipe may be taken.
struct VanRigValues {
  float pipeDiameter = 0.3f;
  float pipeLength = 2.4f;
  Vec3 pipeAt{0.0f, 0.17f, 0.0f};  // on the load floor, along the van
  // In the pipe's frame, whose +x points out of the doors: from the pipe's
  // front end to 1.1 m behind the van.
  Vec3 pipeTriggerSize{3.8f, 1.4f, 1.2f};
  Vec3 pipeTriggerCenter{0.7f, 0.3f, 0.0f};
};
inline const VanRigValues kVanRig;

struct VanRig {
  VehicleShell shell;
  Ref<GameObject> LDoor, RDoor;
  Ref<Transform> cargo;  // the load floor, for the pipe it carries
  Ref<GameObject> pipe;  // the new pipe; its trigger box is disabled
};
VanRig BuildVan(Engine& engine, const scene::Pose& pose, float groundTop);

// Wheel loader with a fork carriage; mission 4's pipe and mission 8's pipes
// ride on the forks, inactive until their mission's start-up shows them.
struct LoaderRig {
  VehicleShell shell;
  Ref<Transform> forks;
  Ref<GameObject> lev4Pipe, lev8Pipes;
  Ref<GameObject> lev4PipeSolid;  // the pipe's solid box while it rides the forks
};
LoaderRig BuildLoader(Engine& engine, const scene::Pose& pose, float groundTop);

// Concrete mixer truck; the drum is its own object so it can be set spinning.
struct MixerRig {
  VehicleShell shell;
  Ref<Transform> drum, chute;
};
MixerRig BuildMixer(Engine& engine, const scene::Pose& pose, float groundTop);

// Road roller, tagged "Roller" for the gravel it flattens.
struct RollerRig {
  VehicleShell shell;
  Ref<Transform> drum;
};
RollerRig BuildRoller(Engine& engine, const scene::Pose& pose, float groundTop);

}  // namespace ws
