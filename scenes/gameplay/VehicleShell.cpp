#include "scenes/gameplay/VehicleShell.h"

#include <utility>

#include "game/common/VehicleDriver.h"
#include "game/sound/VehicleSound.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/MiniMap.h"
#include "scenes/gameplay/RigParts.h"
#include "scenes/ui/Icons.h"

namespace ws {

namespace {
constexpr float kGravity = 9.81f;
// A machine nobody drives stands on its brakes: a driven one pushing it meets
// a heavy machine and stops, it does not shove it about.
constexpr float kParkedMassScale = 40.0f;
}  // namespace

// With no wheels or no stiffness there is nothing to divide by; the sag then counts as zero and
// the mount sits at the full rest length.
float WheelMountHeight(const VehicleTuning& tuning, int wheelCount, float rootHeight) {
  // Each wheel carries stiffness * compression * mass, so n wheels hold the
  // weight at a compression of g / (n * stiffness), whatever the mass.
  const float sag = wheelCount > 0 && tuning.suspensionStiffness > 0.0f
                        ? kGravity / (static_cast<float>(wheelCount) * tuning.suspensionStiffness)
                        : 0.0f;
  // The wheel centre rests one radius above the ground, and the mount is the settled spring length
  // above that; taking off rootHeight moves it into the root frame. Radius 0.5, rest length 0.3,
  // stiffness 50 and four wheels give a sag of 9.81 / 200 = 0.049, so a root at 0.35 gets mounts
  // at 0.401.
  return tuning.wheelRadius + tuning.suspensionRestLength - sag - rootHeight;
}

VehicleBlueprint TrackedBlueprint(std::string name, std::string tag, int tagDepth, const scene::Pose& pose,
                                  float rootHeight, const TrackedDrive& drive) {
  // steeredAxles, tyreWidth and engineSound keep the blueprint's defaults, so the front pair is
  // still marked as steered. A caller who needs other values sets them on the result.
  VehicleBlueprint s;
  s.name = std::move(name);
  s.tag = std::move(tag);
  s.tagDepth = tagDepth;
  s.pose = pose;
  s.rootHeight = rootHeight;
  s.tuning = drive.tuning;
  s.halfTrack = drive.halfTrack;
  s.axleZ = {drive.axleZ, -drive.axleZ};
  s.wheelModels = false;
  s.hullSize = drive.hullSize;
  s.hullCenter = drive.hullCenter;
  s.view = drive.view;
  return s;
}

GameObject& MakeFollowCamera(Engine& engine, std::string name, Transform& target, const FollowView& view) {
  GameObject& cam = engine.CreateObject(std::move(name));
  auto& camera = cam.AddComponent<Camera>();
  camera.fieldOfView = view.fieldOfView;
  auto& follow = cam.AddComponent<FollowCamera>();
  follow.target = target;
  follow.offset = view.offset;
  follow.lookOffset = view.lookOffset;
  follow.positionSharpness = view.positionSharpness;
  cam.SetActive(false);
  return cam;
}

VehicleShell BuildVehicleShell(Engine& engine, const VehicleBlueprint& bp, float groundTop) {
  VehicleShell shell;
  Vec3 position = bp.pose.position;
  position.y = groundTop + bp.rootHeight;
  GameObject& root = scene::Node(engine, bp.name, nullptr, position, bp.pose.euler());
  shell.root = root;

  auto& body = root.AddComponent<Rigidbody>();
  body.angularDrag = 0.2f;
  shell.body = body;
  auto& controller = root.AddComponent<VehicleController>();
  controller.tuning = bp.tuning;
  controller.tuning.parkedMassScale = kParkedMassScale;
  const int wheelCount = 2 * static_cast<int>(bp.axleZ.size());
  const float mount = WheelMountHeight(bp.tuning, wheelCount, bp.rootHeight);
  controller.tuning.wheels.clear();
  for (size_t axle = 0; axle < bp.axleZ.size(); ++axle) {
    const bool steered = static_cast<int>(axle) < bp.steeredAxles;
    for (float side : {-1.0f, 1.0f})
      controller.tuning.wheels.push_back({Vec3(side * bp.halfTrack, mount, bp.axleZ[axle]), steered, true});
  }
  shell.controller = controller;
  // The player's axes reach the controller only through its driver.
  root.AddComponent<VehicleDriver>();
  auto& sound = root.AddComponent<VehicleSound>();
  sound.vehicle = controller;
  sound.kind = bp.engineSound;
  shell.sound = sound;

  // The tagged collider sits exactly tagDepth levels below the root: the parking
  // places and the other triggers walk up that many parents to find the vehicle.
  Transform* level = &root.transform();
  const char* between[] = {"Chassis", "Frame", "Subframe"};
  for (int i = 0; i < bp.tagDepth - 1 && i < 3; ++i) level = &scene::Node(engine, between[i], level).transform();
  GameObject& hull = scene::Node(engine, "Hull", level);
  hull.tag = bp.tag;
  scene::Solid(hull, bp.hullSize, bp.hullCenter);
  shell.hull = hull;

  auto& mark = root.AddComponent<MiniMapMarker>();
  mark.color = scene::kPalette.machineYellow;
  mark.icon = icons::Machine();
  GameObject& model = scene::Node(engine, "Model", &root.transform());
  shell.model = model;

  if (bp.wheelModels) {
    const scene::Palette& p = scene::kPalette;
    const float d = 2.0f * bp.tuning.wheelRadius;
    GameObject& wheelGroup = scene::Node(engine, "Wheels", &root.transform());
    auto& visuals = root.AddComponent<WheelVisuals>();
    visuals.vehicle = controller;
    for (int i = 0; i < wheelCount; ++i) {
      const VehicleWheel& w = controller.tuning.wheels[static_cast<size_t>(i)];
      // Until the first physics step the wheel hangs at its resting place.
      GameObject& wheel = scene::Node(engine, "Wheel" + std::to_string(i), &wheelGroup.transform(),
                                      Vec3(w.position.x, bp.tuning.wheelRadius - bp.rootHeight, w.position.z));
      scene::Rod(wheel.transform(), "Tyre", Vec3(0.0f), d, bp.tyreWidth, 0, p.tyre);
      scene::Rod(wheel.transform(), "Rim", Vec3(0.0f), 0.6f * d, bp.tyreWidth + 0.04f, 0, p.rim);
      scene::Block(wheel.transform(), "Spoke", Vec3(0.0f), Vec3(bp.tyreWidth + 0.06f, 0.1f, 0.5f * d), p.steel);
      visuals.wheels.emplace_back(wheel.transform());
      shell.wheels.emplace_back(wheel.transform());
    }
  }

  shell.camera = MakeFollowCamera(engine, bp.name + "Cam", root.transform(), bp.view);
  return shell;
}

}  // namespace ws
