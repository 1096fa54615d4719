#pragma once
#include <string>
#include <vector>

#include "game/sound/ClipSynth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/VehicleController.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {

class Engine;
class Rigidbody;
class VehicleController;
class VehicleSound;

// How a vehicle's own camera follows it.
struct FollowView {
  Vec3 offset{0.0f, 4.5f, -9.0f};
  Vec3 lookOffset{0.0f, 1.5f, 2.0f};
  float fieldOfView = 60.0f;
  float positionSharpness = 5.0f;
};

// What every drivable vehicle shares: the root with its rigid body and vehicle
// controller, the chassis collider carrying the vehicle's tag at the depth the
// triggers walk up from, a model group for the looks, wheel models, and a camera.
struct VehicleBlueprint {
  std::string name;
  std::string tag;
  // Levels from the root down to the tagged collider (root / a / [b /] collider).
  int tagDepth = 2;
  scene::Pose pose;
  // Root above the ground at rest; the wheel mounts are derived from it.
  float rootHeight = 0.35f;
  VehicleTuning tuning;
  // Wheel centres across and along the root frame.
  float halfTrack = 0.9f;
  std::vector<float> axleZ{1.3f, -1.3f};
  int steeredAxles = 1;  // the first axles of axleZ steer
  bool wheelModels = true;
  float tyreWidth = 0.35f;
  Vec3 hullSize{2.0f, 1.5f, 4.0f};
  Vec3 hullCenter{0.0f, 0.9f, 0.0f};
  FollowView view;
  EngineSound engineSound = EngineSound::HeavyMachine;
};

struct VehicleShell {
  Ref<GameObject> root;
  Ref<GameObject> model;   // looks go here; turns with the root
  Ref<GameObject> hull;    // the tagged chassis collider
  Ref<GameObject> camera;  // inactive
  Ref<VehicleController> controller;
  Ref<Rigidbody> body;
  Ref<VehicleSound> sound;  // the engine note while driven
  std::vector<Ref<Transform>> wheels;
};

// How a tracked machine drives: its tracks ride on hidden wheels, one pair at
// each end of the track frames.
struct TrackedDrive {
  VehicleTuning tuning;
  float halfTrack = 0.0f;
  float axleZ = 0.0f;  // front at +axleZ, rear at -axleZ
  Vec3 hullSize{0.0f};
  Vec3 hullCenter{0.0f};
  FollowView view;
};

// The blueprint of a tracked machine: no wheel models, the tracks are its looks.
VehicleBlueprint TrackedBlueprint(std::string name, std::string tag, int tagDepth, const scene::Pose& pose,
                                  float rootHeight, const TrackedDrive& drive);

// Mount height of the wheels in the root frame that leaves the root `rootHeight`
// above the ground once the suspension has settled under the vehicle's weight.
float WheelMountHeight(const VehicleTuning& tuning, int wheelCount, float rootHeight);

// Builds the shell at `bp.pose` (its y is ignored: the root is put at ground + rootHeight).
VehicleShell BuildVehicleShell(Engine& engine, const VehicleBlueprint& bp, float groundTop);

// A follow camera object for `target`, inactive.
GameObject& MakeFollowCamera(Engine& engine, std::string name, Transform& target, const FollowView& view);

}  // namespace ws
