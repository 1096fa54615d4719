/*
 * Assembles six drivable vehicles out of primitive shapes: a magnet crane, a magnet picker, a van,
 * a loader, a mixer and a roller. Each builder turns a set of drive figures into a blueprint,
 * passes it to BuildVehicleShell for the root, physics, wheels and camera, then hangs the looks
 * and moving parts under the shell's model node. The two magnet machines also get an arm control
 * on the root and, after it, a ground stop that works on the same joints. Parts that a mission has
 * to move, show or query go back to the caller in a rig struct. The builders share only constants,
 * which they read and do not change.
 */
#include "scenes/gameplay/VehicleRigs.h"

#include <string>

#include "game/common/ArmStop.h"
#include "game/excavation/ExcavatorControl.h"
#include "game/pipework/MagnetGroundStop.h"
#include "game/pipework/MagneticpickerControl.h"
#include "game/pipework/WheelMover.h"
#include "game/sound/HydraulicSound.h"
#include "game/sound/MagnetSound.h"
#include "game/sound/VehicleSound.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "scenes/gameplay/RigParts.h"

namespace ws {

namespace {

// How each vehicle drives: the tuning fields that differ between them (the
// figures they give are in docs/driving.md).
struct Drive {
  // Mass and the forces set the pace together. The crane's engine gives 82000 / 24000 = 3.4 m/s2,
  // and its rolling resistance takes off 58000 / 24000 = 2.4 m/s2. Held steady from 6 m/s, that is
  // a roll of about 7.4 m, so change mass and forces as a set.
  float mass;
  float engineForce;
  float rollingResistance;  // N holding it back with the throttle let go
  float topSpeed;
  float reverseSpeed;
  float wheelRadius;
  float halfTrack;
  // Front axle first: BuildVehicleShell steers the leading entries and mounts a wheel on either
  // side of each one. The crane's three entries therefore make six wheels.
  std::vector<float> axleZ;
  // From here on the fields have defaults, and a vehicle names only what it changes; the picker
  // keeps all five. The designated initialisers below must follow the order of declaration, so a
  // field moved here has to move there too.
  float maxSteeringAngle = 32.0f;
  // Together with the wheel count this decides how far the springs sag at rest. Four wheels at 35
  // give 9.81 / (4 * 35) = 0.07 m, six at 40 give 0.04 m.
  float suspensionStiffness = 35.0f;
  float suspensionRestLength = 0.3f;
  float tyreWidth = 0.4f;
  float steeringAtTopSpeed = 0.8f;  // site speeds are low: most of the lock stays
};

// One set of figures per vehicle, plus root heights and camera views. The crane and the picker
// take their root heights and arm dimensions from their own rig values instead.
struct RigValues {
  Drive crane{.mass = 24000.0f,
              .engineForce = 82000.0f,
              .rollingResistance = 58000.0f,
              .topSpeed = 6.0f,
              .reverseSpeed = 3.5f,
              .wheelRadius = 0.55f,
              .halfTrack = 1.15f,
              .axleZ = {2.6f, -1.2f, -2.7f},
              .maxSteeringAngle = 34.0f,
              .suspensionStiffness = 40.0f};
  Drive picker{.mass = 9000.0f,
               .engineForce = 31000.0f,
               .rollingResistance = 40000.0f,
               .topSpeed = 6.0f,
               .reverseSpeed = 3.5f,
               .wheelRadius = 0.45f,
               .halfTrack = 1.0f,
               .axleZ = {1.3f, -1.3f}};
  Drive van{.mass = 3200.0f,
            .engineForce = 15500.0f,
            .rollingResistance = 22500.0f,
            .topSpeed = 8.5f,
            .reverseSpeed = 5.0f,
            .wheelRadius = 0.38f,
            .halfTrack = 0.85f,
            .axleZ = {1.55f, -1.45f},
            .tyreWidth = 0.26f};
  Drive loader{.mass = 14000.0f,
               .engineForce = 45000.0f,
               .rollingResistance = 48000.0f,
               .topSpeed = 5.5f,
               .reverseSpeed = 3.5f,
               .wheelRadius = 0.6f,
               .halfTrack = 1.05f,
               .axleZ = {1.4f, -1.4f},
               .maxSteeringAngle = 36.0f,
               .suspensionStiffness = 40.0f,
               .tyreWidth = 0.5f};
  Drive mixer{.mass = 20000.0f,
              .engineForce = 72000.0f,
              .rollingResistance = 56000.0f,
              .topSpeed = 6.5f,
              .reverseSpeed = 3.5f,
              .wheelRadius = 0.52f,
              .halfTrack = 1.05f,
              .axleZ = {2.7f, -1.3f, -2.7f},
              .maxSteeringAngle = 34.0f,
              .suspensionStiffness = 40.0f};
  Drive roller{.mass = 11000.0f,
               .engineForce = 23000.0f,
               .rollingResistance = 17500.0f,
               .topSpeed = 3.5f,
               .reverseSpeed = 2.5f,
               .wheelRadius = 0.55f,
               .halfTrack = 0.8f,
               .axleZ = {1.6f, -1.3f},
               .maxSteeringAngle = 30.0f,
               .suspensionStiffness = 40.0f,
               .tyreWidth = 0.45f};
  float craneRootHeight = 0.45f;
  // Height of the root above the ground. WheelMountHeight subtracts it again, so a larger value
  // lifts the hull and the model while the wheel mounts stay at the same height above the ground.
  float vanRootHeight = 0.40f;
  float loaderRootHeight = 0.33f;  // rests at y -2.22 on the map's ground
  float mixerRootHeight = 0.45f;
  float rollerRootHeight = 0.45f;
  // Views sit behind the vehicle (negative z) and look ahead of it. The loader and the mixer share
  // this one, and the van and the roller share smallView, so a change made for one moves the
  // other's camera as well.
  FollowView truckView{{0.0f, 5.0f, -11.0f}, {0.0f, 1.5f, 3.0f}, 60.0f, 4.0f};
  FollowView craneView{{-2.0f, 7.5f, -12.0f}, {0.0f, 2.0f, 6.0f}, 60.0f, 4.0f};
  FollowView smallView{{0.0f, 4.0f, -8.5f}, {0.0f, 1.2f, 3.0f}, 60.0f, 5.0f};
  // Higher and off to the left, looking past the boom to the magnet and its load.
  FollowView pickerView{{-3.2f, 6.0f, -7.5f}, {0.0f, 0.6f, 5.0f}, 60.0f, 5.0f};
};
// It holds vectors, so it is filled during start-up and not at compile time. A static object in
// another source file must not call a builder from its constructor, as it could run before these
// values exist.
const RigValues kRigs;

// Copies one vehicle's figures into the form BuildVehicleShell takes and fills in what the six
// have in common. Fields it leaves alone, such as the engine sound and the number of steered
// axles, keep the blueprint's defaults.
VehicleBlueprint Blueprint(std::string name, std::string tag, int depth, const scene::Pose& pose, float rootHeight,
                           const Drive& d, Vec3 hullSize, Vec3 hullCenter, const FollowView& view) {
  VehicleBlueprint s;
  s.name = std::move(name);
  s.tag = std::move(tag);
  // Number of levels from the root down to the tagged hull. With 3 the shell puts Chassis and
  // Frame in between, with 2 only Chassis. Triggers climb that many parents to find the vehicle,
  // so a wrong depth makes them miss it.
  s.tagDepth = depth;
  s.pose = pose;
  s.rootHeight = rootHeight;
  VehicleTuning& t = s.tuning;
  t.mass = d.mass;
  t.engineForce = d.engineForce;
  t.topSpeed = d.topSpeed;
  t.reverseSpeed = d.reverseSpeed;
  // Both brakes scale with the engine, so a new engine force changes the stopping power too. For
  // the crane they come to 205000 N here and 246000 N for the handbrake.
  t.brakeForce = 2.5f * d.engineForce;
  t.handbrakeForce = 3.0f * d.engineForce;
  t.rollingResistance = d.rollingResistance;
  t.maxSteeringAngle = d.maxSteeringAngle;
  t.steeringAtTopSpeed = d.steeringAtTopSpeed;
  t.wheelRadius = d.wheelRadius;
  t.wheelWidth = d.tyreWidth;
  t.suspensionStiffness = d.suspensionStiffness;
  t.suspensionRestLength = d.suspensionRestLength;
  // The suspension figures from here to the roll influence are the same for the six vehicles.
  // Their sag at rest lies between 0.04 and 0.07 m, which leaves most of this travel for bumps.
  t.suspensionTravel = 0.2f;
  t.suspensionDamping = 4.0f;
  t.suspensionRelaxation = 5.0f;
  t.rollInfluence = 0.05f;
  s.halfTrack = d.halfTrack;
  s.axleZ = d.axleZ;
  // The same width goes in twice: the tuning's copy is for the physics wheel, this one sizes the
  // tyre, rim and spoke that are drawn.
  s.tyreWidth = d.tyreWidth;
  s.hullSize = hullSize;
  s.hullCenter = hullCenter;
  s.view = view;
  return s;
}

const scene::Palette& P() { return scene::kPalette; }

// A truck cab facing +z at `front`, with glass and lights.
void Cab(Transform& t, Vec3 center, Vec3 size, Vec4 color) {
  scene::Block(t, "Cab", center, size, color);
  // The pane is 0.04 thick and centred 0.01 outside the cab's face, so it sinks 0.01 in and stands
  // 0.03 out. Flush faces would flicker against each other. The side windows use the same offset.
  scene::Block(t, "Windscreen", center + Vec3(0.0f, 0.2f * size.y, 0.5f * size.z + 0.01f),
               Vec3(0.88f * size.x, 0.42f * size.y, 0.04f), P().glass);
  for (float side : {-1.0f, 1.0f}) {
    scene::Block(t, "SideWindow", center + Vec3(side * (0.5f * size.x + 0.01f), 0.2f * size.y, 0.1f * size.z),
                 Vec3(0.04f, 0.4f * size.y, 0.55f * size.z), P().glass);
    scene::Glow(t, "Headlight", PrimitiveMesh::Box,
                center + Vec3(side * 0.35f * size.x, -0.3f * size.y, 0.5f * size.z + 0.02f), Vec3(0.3f, 0.15f, 0.05f),
                Vec4(1.0f, 1.0f, 0.9f, 1.0f), Vec3(0.5f, 0.5f, 0.4f));
  }
}

// Hangs a magnet from `parent` on a chain of the given length and returns the magnet, not the
// hanger. StopOnGround relies on the hanger being the magnet's direct parent, so no node may be
// put between the two.
GameObject& Magnet(Engine& engine, Transform& parent, float chain, Vec3 triggerSize) {
  const scene::Palette& p = P();
  GameObject& hanger = scene::Node(engine, "MagnetHanger", &parent);
  // Chain and magnet are laid out along the hanger's own down axis. The hanger has to stay upright
  // while the boom above it tilts, or the magnet would swing out with the boom.
  hanger.AddComponent<StayUpright>();
  scene::Block(hanger.transform(), "Chain", Vec3(0.0f, -0.5f * chain, 0.0f), Vec3(0.05f, chain, 0.05f), p.machineDark);
  GameObject& magnet = scene::Node(engine, "Magnet", &hanger.transform(), Vec3(0.0f, -chain, 0.0f));
  magnet.tag = "Magnet";
  scene::Rod(magnet.transform(), "Disc", Vec3(0.0f, -0.15f, 0.0f), 1.1f, 0.3f, 1, p.machineDark);
  scene::Rod(magnet.transform(), "Rim", Vec3(0.0f, -0.15f, 0.0f), 1.16f, 0.1f, 1, p.machineOrange);
  scene::Block(magnet.transform(), "Lug", Vec3(0.0f, 0.05f, 0.0f), Vec3(0.2f, 0.2f, 0.1f), p.steel);
  // The disc reaches from 0 to 0.3 below the magnet's origin. A trigger 0.5 high, centred at -0.2,
  // spans 0.05 to -0.45, so it reaches 0.15 past the underside and can touch a load just before
  // the disc does.
  scene::Trigger(magnet, triggerSize, Vec3(0.0f, -0.2f, 0.0f));
  magnet.AddComponent<MagnetSound>();
  return magnet;
}

// Added after the arm's control, so it sees each physics step's move of the joints.
void StopOnGround(GameObject& root, std::vector<Ref<Transform>> joints, const GameObject& magnet) {
  auto& stop = root.AddComponent<MagnetGroundStop>();
  stop.joints = std::move(joints);
  // The hanger, and not the magnet, is what hangs from the last joint, so chain and magnet count
  // together.
  if (Transform* hanger = magnet.transform().parent()) stop.hanging = *hanger;
}

}  // namespace

// Builds the crane as one chain of nodes: model, superstructure, boom, jib, jib tip, hanger,
// magnet. Turning a joint carries everything after it. At the start angles the boom stands 30
// degrees up and the jib, at -60 to it, points 30 degrees down. Boom and jib then reach 9.5 m
// ahead of the boom's pivot, and the magnet hangs at 2.05 + 3.75 - 1.75 - 1.4 = 2.65 above the
// model's origin.
MagnetCraneRig BuildMagnetCrane(Engine& engine, const scene::Pose& pose, float groundTop) {
  const MagnetCraneRigValues& v = kMagnetCraneRig;
  const scene::Palette& p = P();
  MagnetCraneRig rig;
  rig.shell = BuildVehicleShell(engine,
                                Blueprint("MobileMagnetCrane", "Excavator", 3, pose, v.rootHeight, kRigs.crane,
                                          Vec3(2.6f, 1.4f, 8.6f), Vec3(0.0f, 0.8f, 0.0f), kRigs.craneView),
                                groundTop);
  Transform& m = rig.shell.model->transform();
  scene::Block(m, "Chassis", Vec3(0.0f, 0.55f, 0.0f), Vec3(2.4f, 0.5f, 8.6f), p.machineDark);
  scene::Block(m, "Deck", Vec3(0.0f, 0.95f, -1.0f), Vec3(2.5f, 0.3f, 5.6f), p.red);
  Cab(m, Vec3(-0.45f, 1.55f, 3.3f), Vec3(1.5f, 1.5f, 1.6f), p.red);
  for (float side : {-1.0f, 1.0f})
    for (float z : {3.6f, -3.8f})
      scene::Block(m, "Outrigger", Vec3(side * 1.35f, 0.55f, z), Vec3(0.3f, 0.3f, 0.6f), p.machineYellow);
  // The slewing joint: turning this node about y swings the cab, counterweight, boom and load
  // together, while chassis and truck cab stay put.
  GameObject& body = scene::Node(engine, "Superstructure", &m, v.slewAt);
  Transform& b = body.transform();
  scene::Rod(b, "Turntable", Vec3(0.0f, -0.05f, 0.0f), 2.0f, 0.12f, 1, p.steel);
  scene::Block(b, "Deck", Vec3(0.0f, 0.4f, -0.3f), Vec3(2.2f, 0.7f, 3.0f), p.machineYellow);
  scene::Block(b, "OperatorCab", Vec3(0.85f, 1.1f, 0.6f), Vec3(0.8f, 1.2f, 1.2f), p.machineYellow);
  scene::Block(b, "CabGlass", Vec3(0.85f, 1.25f, 1.21f), Vec3(0.7f, 0.7f, 0.04f), p.glass);
  scene::Block(b, "Counterweight", Vec3(0.0f, 0.6f, -1.9f), Vec3(2.2f, 0.9f, 0.6f), p.machineDark);
  // Boom and jib turned half round like the excavator's: +1 raises and stretches.
  GameObject& boom = scene::Node(engine, "Boom", &b, v.boomPivot, Vec3(v.boomStart, 180.0f, 0.0f));
  // The base covers the first 0.6 of the boom and the fly the last half, so they overlap by a
  // tenth (0.75 m) and look telescoped. Both run along -z, which the half turn points forward.
  scene::Block(boom.transform(), "BoomBase", Vec3(0.0f, 0.0f, -0.3f * v.boomLength),
               Vec3(0.7f, 0.7f, 0.6f * v.boomLength), p.machineYellow);
  scene::Block(boom.transform(), "BoomFly", Vec3(0.0f, 0.0f, -0.75f * v.boomLength),
               Vec3(0.5f, 0.5f, 0.5f * v.boomLength), p.machineYellow);
  scene::Rod(boom.transform(), "LiftCylinder", Vec3(0.0f, -0.5f, -0.25f * v.boomLength), 0.3f, 0.45f * v.boomLength, 2,
             p.chrome);
  GameObject& jib =
      scene::Node(engine, "Jib", &boom.transform(), Vec3(0.0f, 0.0f, -v.boomLength), Vec3(v.jibStart, 0.0f, 0.0f));
  // The beam is 0.2 longer than the jib and so sticks out 0.1 past each end, which covers the
  // joint with the boom. The tip node stays at the true length.
  scene::Block(jib.transform(), "JibBeam", Vec3(0.0f, 0.0f, -0.5f * v.jibLength), Vec3(0.4f, 0.4f, v.jibLength + 0.2f),
               p.machineYellow);
  GameObject& tip = scene::Node(engine, "JibTip", &jib.transform(), Vec3(0.0f, 0.0f, -v.jibLength));
  GameObject& magnet = Magnet(engine, tip.transform(), v.chainLength, v.magnetTriggerSize);

  auto& control = rig.shell.root->AddComponent<ExcavatorControl>();
  // The control turns these very nodes, so each must sit at its joint's pivot with its shapes as
  // children. The magnet fills the hand slot, whose limits are both 0 in the crane's arm values.
  control.body = b;
  control.lBow = boom.transform();
  control.arm = jib.transform();
  control.hand = magnet.transform();
  ApplyArmJoints(control, v.arm);
  // Joints are listed from the base outwards, and the control is already on the root at this
  // point. Moving this call above it would break the order StopOnGround asks for.
  StopOnGround(*rig.shell.root, {b, boom.transform(), jib.transform()}, magnet);
  auto& stop = rig.shell.root->AddComponent<ArmStop>();
  stop.joints = {b, boom.transform(), jib.transform()};
  // The superstructure is the top of the arm's chain, so boom, jib and magnet all lie beneath it.
  stop.parts = b;
  rig.body = b;
  rig.lBow = boom.transform();
  rig.arm = jib.transform();
  rig.magnet = magnet.transform();
  rig.control = control;
  // The shell has already set the sound from the blueprint's default, so it has to be replaced
  // after BuildVehicleShell. The loader, mixer and roller keep that default.
  rig.shell.sound->kind = EngineSound::Excavator;
  // Reads the rig's own references, so these must be filled in before this line.
  rig.shell.root->AddComponent<HydraulicSound>().joints = {rig.body, rig.lBow, rig.arm};
  return rig;
}

// Builds a machine with a single arm joint, `Piston`, that the control turns between 5 and 70. The
// shapes sit on a child turned back by 30, so a reading of 42 at the start shows a boom 12 degrees
// above level, and the full travel runs from 25 below to 40 above.
MagnetPickerRig BuildMagnetPicker(Engine& engine, const scene::Pose& pose, float groundTop) {
  const MagnetPickerRigValues& v = kMagnetPickerRig;
  const scene::Palette& p = P();
  MagnetPickerRig rig;
  rig.shell = BuildVehicleShell(engine,
                                Blueprint("MagnetPicker", "MagnetPicker", 2, pose, v.rootHeight, kRigs.picker,
                                          Vec3(2.3f, 1.3f, 4.6f), Vec3(0.0f, 0.75f, 0.0f), kRigs.pickerView),
                                groundTop);
  Transform& m = rig.shell.model->transform();
  scene::Block(m, "Frame", Vec3(0.0f, 0.6f, 0.0f), Vec3(1.6f, 0.7f, 4.4f), p.blue);
  scene::Block(m, "Engine", Vec3(0.55f, 1.2f, -1.2f), Vec3(0.7f, 0.6f, 1.8f), p.blue);
  Cab(m, Vec3(-0.6f, 1.65f, -0.2f), Vec3(0.9f, 1.5f, 1.6f), p.blue);
  scene::Block(m, "CabRoof", Vec3(-0.6f, 2.42f, -0.2f), Vec3(0.96f, 0.06f, 1.66f), p.machineDark);
  // The boom's x angle reads 30 when it lies level; its looks are turned back to match.
  GameObject& piston = scene::Node(engine, "Piston", &m, v.boomPivot, Vec3(v.boomStart, 180.0f, 0.0f));
  GameObject& boom = scene::Node(engine, "BoomShape", &piston.transform(), Vec3(0.0f), Vec3(-v.boomLevel, 0.0f, 0.0f));
  // Shapes and tip hang on the turned-back child and not on the piston. Anything attached to the
  // piston itself would sit 30 degrees off the boom.
  Transform& bt = boom.transform();
  scene::Block(bt, "Boom", Vec3(0.0f, 0.0f, -0.5f * v.boomLength), Vec3(0.45f, 0.45f, v.boomLength + 0.3f),
               p.machineYellow);
  scene::Rod(bt, "BoomPin", Vec3(0.0f), 0.3f, 0.6f, 0, p.machineDark);
  scene::Rod(bt, "LiftCylinder", Vec3(0.0f, -0.4f, -0.35f * v.boomLength), 0.22f, 0.4f * v.boomLength, 2, p.chrome);
  GameObject& tip = scene::Node(engine, "BoomTip", &bt, Vec3(0.0f, 0.0f, -v.boomLength));
  GameObject& magnet = Magnet(engine, tip.transform(), v.chainLength, v.magnetTriggerSize);

  // The beacon turns about its own up axis, the fan behind the grille about its shaft.
  GameObject& beacon = scene::Node(engine, "Beacon", &m, Vec3(-0.6f, 2.55f, -0.2f));
  scene::Rod(beacon.transform(), "BeaconBase", Vec3(0.0f), 0.22f, 0.12f, 1, p.machineDark);
  scene::Glow(beacon.transform(), "BeaconLamp", PrimitiveMesh::Box, Vec3(0.08f, 0.12f, 0.0f), Vec3(0.1f, 0.14f, 0.18f),
              p.machineOrange, Vec3(0.9f, 0.45f, 0.05f));
  // The lamp sits 0.08 off the axis, which is what makes the turning visible. Speeds are in
  // degrees per frame, not per second.
  auto& beaconSpin = beacon.AddComponent<WheelMover>();
  beaconSpin.Y = true;
  beaconSpin.turnSpeed = v.beaconDegreesPerFrame;
  scene::Block(m, "Grille", Vec3(0.55f, 1.2f, -2.12f), Vec3(0.6f, 0.5f, 0.04f), p.machineDark);
  GameObject& fan = scene::Node(engine, "RadiatorFan", &m, Vec3(0.55f, 1.2f, -2.16f));
  // Each blade runs right through the hub, so three of them at 60 degree steps look like six.
  for (float a : {0.0f, 60.0f, 120.0f})
    scene::Block(fan.transform(), "FanBlade", Vec3(0.0f), Vec3(0.44f, 0.07f, 0.02f), p.steel, Vec3(0.0f, 0.0f, a));
  auto& fanSpin = fan.AddComponent<WheelMover>();
  fanSpin.Z = true;
  fanSpin.turnSpeed = v.fanDegreesPerFrame;

  auto& control = rig.shell.root->AddComponent<MagneticpickerControl>();
  control.Piston = piston.transform();
  control.minPiston = v.minPiston;
  control.maxPiston = v.maxPiston;
  control.value = v.value;
  control.ramp = v.ramp;
  // The angle limits alone do not keep the magnet above ground. At 5 the boom tip lies 5.6 * sin
  // 25 = 2.37 below a pivot at 1.7, and the 1 m chain would bring the magnet to -1.67, while the
  // ground is only about 0.39 below the model's origin.
  StopOnGround(*rig.shell.root, {piston.transform()}, magnet);
  rig.piston = piston.transform();
  rig.magnet = magnet.transform();
  rig.control = control;
  rig.shell.sound->kind = EngineSound::Excavator;
  rig.shell.root->AddComponent<HydraulicSound>().joints = {rig.piston};
  return rig;
}

// Builds the van with its load floor as a separate node, so that the pipe can ride on it, and with
// two doors that turn about their outer edges.
VanRig BuildVan(Engine& engine, const scene::Pose& pose, float groundTop) {
  const scene::Palette& p = P();
  VanRig rig;
  rig.shell = BuildVehicleShell(engine,
                                Blueprint("Van", "Van", 2, pose, kRigs.vanRootHeight, kRigs.van, Vec3(2.0f, 2.1f, 5.2f),
                                          Vec3(0.0f, 1.05f, 0.0f), kRigs.smallView),
                                groundTop);
  rig.shell.sound->kind = EngineSound::LightVan;
  Transform& m = rig.shell.model->transform();
  scene::Block(m, "Floor", Vec3(0.0f, 0.35f, 0.0f), Vec3(1.9f, 0.3f, 5.2f), p.machineDark);
  Cab(m, Vec3(0.0f, 1.1f, 1.9f), Vec3(1.95f, 1.3f, 1.4f), p.white);
  scene::Block(m, "Bonnet", Vec3(0.0f, 0.75f, 2.45f), Vec3(1.9f, 0.5f, 0.5f), p.white);
  scene::Block(m, "CargoBox", Vec3(0.0f, 1.35f, -0.8f), Vec3(2.0f, 1.9f, 3.4f), p.white);
  scene::Block(m, "Stripe", Vec3(0.0f, 1.0f, -0.8f), Vec3(2.02f, 0.25f, 3.42f), p.machineOrange);
  GameObject& cargo = scene::Node(engine, "CargoFloor", &m, Vec3(0.0f, 0.52f, -1.0f));
  rig.cargo = cargo.transform();
  // Rear doors hinge at the box's back corners.
  for (float side : {-1.0f, 1.0f}) {
    // The node is the hinge, so its rotation alone opens the door. The panel reaches 0.96 inwards
    // from x 0.98 and stops 0.02 short of the middle, which leaves a 0.04 gap between the closed
    // doors.
    GameObject& door = scene::Node(engine, side < 0.0f ? "LDoor" : "RDoor", &m, Vec3(side * 0.98f, 1.35f, -2.52f));
    scene::Block(door.transform(), "Panel", Vec3(-side * 0.48f, 0.0f, -0.02f), Vec3(0.96f, 1.85f, 0.05f), p.white);
    scene::Block(door.transform(), "Handle", Vec3(-side * 0.85f, 0.0f, -0.06f), Vec3(0.05f, 0.25f, 0.04f), p.steel);
    scene::Glow(door.transform(), "TailLight", PrimitiveMesh::Box, Vec3(-side * 0.1f, -0.6f, -0.05f),
                Vec3(0.12f, 0.3f, 0.04f), p.red, Vec3(0.4f, 0.05f, 0.05f));
    (side < 0.0f ? rig.LDoor : rig.RDoor) = door;
  }
  // In the pipe's frame the trigger runs from x -1.2, the pipe's front end, to 2.6. With the load
  // floor at z -1 that is 0.2 to -3.6 along the van, and the box ends at -2.5. It starts disabled,
  // and whoever lets the pipe be taken must enable it.
  const VanRigValues& v = kVanRig;
  GameObject& pipe = scene::Node(engine, "VanPipe", &cargo.transform(), v.pipeAt, Vec3(0.0f, 90.0f, 0.0f));
  scene::Rod(pipe.transform(), "Pipe", Vec3(0.0f), v.pipeDiameter, v.pipeLength, 0, p.pipe);
  for (float end : {-0.5f, 0.5f})
    scene::Rod(pipe.transform(), "Flange", Vec3(end * v.pipeLength, 0.0f, 0.0f), v.pipeDiameter + 0.1f, 0.06f, 0,
               p.steel);
  // Lying along the van (yaw 90), its local +x points out of the rear doors.
  scene::Trigger(pipe, v.pipeTriggerSize, v.pipeTriggerCenter).SetEnabled(false);
  rig.pipe = pipe;
  return rig;
}

// Builds the loader and both fork loads at once. The loads start inactive, so a mission only has
// to switch on the one it needs.
LoaderRig BuildLoader(Engine& engine, const scene::Pose& pose, float groundTop) {
  const scene::Palette& p = P();
  LoaderRig rig;
  rig.shell = BuildVehicleShell(engine,
                                Blueprint("Loader", "Loader", 2, pose, kRigs.loaderRootHeight, kRigs.loader,
                                          Vec3(2.4f, 1.7f, 5.0f), Vec3(0.0f, 0.95f, -0.3f), kRigs.truckView),
                                groundTop);
  Transform& m = rig.shell.model->transform();
  scene::Block(m, "RearFrame", Vec3(0.0f, 0.8f, -1.4f), Vec3(1.5f, 0.9f, 2.4f), p.machineYellow);
  scene::Block(m, "FrontFrame", Vec3(0.0f, 0.7f, 1.0f), Vec3(1.3f, 0.7f, 2.0f), p.machineYellow);
  scene::Block(m, "EngineHood", Vec3(0.0f, 1.5f, -1.9f), Vec3(1.4f, 0.6f, 1.4f), p.machineYellow);
  scene::Block(m, "Counterweight", Vec3(0.0f, 0.8f, -2.7f), Vec3(1.7f, 0.8f, 0.3f), p.machineDark);
  Cab(m, Vec3(0.0f, 1.95f, -0.45f), Vec3(1.3f, 1.6f, 1.3f), p.machineYellow);
  scene::Block(m, "CabRoof", Vec3(0.0f, 2.8f, -0.45f), Vec3(1.5f, 0.08f, 1.5f), p.machineDark);
  for (float side : {-1.0f, 1.0f})
    scene::Block(m, "LiftArm", Vec3(side * 0.55f, 1.05f, 2.1f), Vec3(0.2f, 0.3f, 2.4f), p.machineYellow,
                 Vec3(12.0f, 0.0f, 0.0f));
  GameObject& forks = scene::Node(engine, "ForkCarriage", &m, Vec3(0.0f, 0.55f, 3.2f));
  Transform& f = forks.transform();
  scene::Block(f, "Carriage", Vec3(0.0f, 0.5f, 0.0f), Vec3(2.0f, 1.0f, 0.12f), p.machineDark);
  for (float side : {-1.0f, 1.0f})
    scene::Block(f, "Tine", Vec3(side * 0.6f, 0.05f, 0.7f), Vec3(0.14f, 0.1f, 1.4f), p.steel);
  // The carriage and tines are solid with the loader, so they stop at a wall
  // instead of being drawn through it; they ride clear of the ground, leave
  // the load lying on the tines free, and the loader turns as it did without them.
  GameObject& tines = scene::Node(engine, "ForkSolid", &f);
  scene::Solid(tines, Vec3(2.0f, 1.0f, 0.12f), Vec3(0.0f, 0.5f, 0.0f)).addsInertia = false;
  // One box spans both tines and the space between them: 2 * (0.6 + 0.07) = 1.34 wide. It ends at
  // z 4.6 in the model's frame, 2.4 beyond the front of the hull, so it has to be counted when
  // parking close to something.
  scene::Solid(tines, Vec3(1.34f, 0.1f, 1.4f), Vec3(0.0f, 0.05f, 0.7f)).addsInertia = false;
  rig.forks = f;
  // Mission 4's pipe across the forks, mission 8's stack: shown by the start-up.
  GameObject& lev4 = scene::Node(engine, "Lev4Pipe", &f, Vec3(0.0f, 0.45f, 0.75f));
  scene::Rod(lev4.transform(), "Pipe", Vec3(0.0f), 0.7f, 4.0f, 0, p.pipe);
  // The trigger sits on the pipe itself and the solid box on a child, so the rig can hand out the
  // solid separately. At 4 m the pipe stands out 0.8 m beyond the hull on either side.
  scene::Trigger(lev4, Vec3(4.0f, 0.7f, 0.7f));
  // Its ends stand out beyond the loader: solid with it, so another machine
  // turning close by meets them instead of sweeping through.
  GameObject& lev4Solid = scene::Node(engine, "PipeSolid", &lev4.transform());
  scene::Solid(lev4Solid, Vec3(4.0f, 0.7f, 0.7f)).addsInertia = false;
  lev4.SetActive(false);
  rig.lev4Pipe = lev4;
  rig.lev4PipeSolid = lev4Solid;
  GameObject& lev8 = scene::Node(engine, "Lev8Pipes", &f, Vec3(0.0f, 0.4f, 0.75f));
  for (int i = 0; i < 3; ++i) {
    // Two pipes lie side by side with the third in the hollow on top. The lower pair is 0.62 apart
    // and the upper one sqrt(0.31^2 + 0.52^2) = 0.605 from each, so pipes 0.6 thick nearly touch
    // without cutting into one another.
    const float y = i < 2 ? 0.0f : 0.52f;
    const float z = i < 2 ? (i == 0 ? -0.31f : 0.31f) : 0.0f;
    scene::Rod(lev8.transform(), "Pipe", Vec3(0.0f, y, z), 0.6f, 3.6f, 0, i == 2 ? p.concrete : p.pipe);
  }
  lev8.SetActive(false);
  rig.lev8Pipes = lev8;
  return rig;
}

// Builds the mixer with drum and chute as nodes of their own, so each can turn without the
// chassis.
MixerRig BuildMixer(Engine& engine, const scene::Pose& pose, float groundTop) {
  const scene::Palette& p = P();
  MixerRig rig;
  rig.shell = BuildVehicleShell(engine,
                                Blueprint("Mixture", "Mixture", 2, pose, kRigs.mixerRootHeight, kRigs.mixer,
                                          Vec3(2.5f, 2.2f, 8.4f), Vec3(0.0f, 1.2f, 0.0f), kRigs.truckView),
                                groundTop);
  Transform& m = rig.shell.model->transform();
  scene::Block(m, "Chassis", Vec3(0.0f, 0.55f, 0.0f), Vec3(2.2f, 0.45f, 8.4f), p.machineDark);
  Cab(m, Vec3(0.0f, 1.45f, 3.35f), Vec3(2.35f, 1.5f, 1.6f), p.white);
  scene::Block(m, "CabRoof", Vec3(0.0f, 2.25f, 3.35f), Vec3(2.4f, 0.1f, 1.65f), p.machineOrange);
  // The tilt is on the node and the barrel's long axis is the node's own z, so the drum has to be
  // spun about that local axis. The blades are its children and go round with it, which shows the
  // spin on an otherwise smooth barrel.
  GameObject& drum = scene::Node(engine, "Drum", &m, Vec3(0.0f, 2.0f, -0.9f), Vec3(-14.0f, 0.0f, 0.0f));
  Transform& d = drum.transform();
  scene::Part(d, "Barrel", PrimitiveMesh::Sphere, Vec3(0.0f), Vec3(2.3f, 2.3f, 4.8f), p.machineOrange);
  scene::Block(d, "Blade", Vec3(0.0f, 1.1f, 0.0f), Vec3(0.25f, 0.12f, 3.6f), p.white);
  scene::Block(d, "Blade", Vec3(1.1f, 0.0f, 0.0f), Vec3(0.12f, 0.25f, 3.6f), p.white);
  rig.drum = d;
  scene::Block(m, "DrumStand", Vec3(0.0f, 1.3f, 1.4f), Vec3(1.6f, 1.0f, 0.3f), p.steel);
  scene::Block(m, "Hopper", Vec3(0.0f, 2.6f, -3.3f), Vec3(0.8f, 0.6f, 0.6f), p.steel);
  // The trough begins at this node and extends 1.6 along its -z, so turning the chute pivots it at
  // the mounted end.
  GameObject& chute = scene::Node(engine, "Chute", &m, Vec3(0.0f, 1.4f, -3.8f), Vec3(30.0f, 0.0f, 0.0f));
  scene::Block(chute.transform(), "Trough", Vec3(0.0f, 0.0f, -0.8f), Vec3(0.5f, 0.15f, 1.6f), p.steel);
  rig.chute = chute.transform();
  return rig;
}

// Builds the roller on ordinary wheels: the drum is only drawn, and the physics rolls on the two
// axles of the shell.
RollerRig BuildRoller(Engine& engine, const scene::Pose& pose, float groundTop) {
  const scene::Palette& p = P();
  RollerRig rig;
  rig.shell = BuildVehicleShell(engine,
                                Blueprint("Roller", "Roller", 2, pose, kRigs.rollerRootHeight, kRigs.roller,
                                          Vec3(2.2f, 1.6f, 4.6f), Vec3(0.0f, 0.95f, 0.0f), kRigs.smallView),
                                groundTop);
  Transform& m = rig.shell.model->transform();
  // The front wheels turn inside the drum; the drum hides them.
  scene::Rod(m, "Drum", Vec3(0.0f, 0.2f, 1.6f), 1.3f, 2.1f, 0, p.steel);
  scene::Block(m, "DrumFrame", Vec3(0.0f, 0.85f, 1.6f), Vec3(2.3f, 0.3f, 1.5f), p.machineYellow);
  scene::Block(m, "Body", Vec3(0.0f, 1.0f, -0.7f), Vec3(1.7f, 1.1f, 2.6f), p.machineYellow);
  scene::Block(m, "Seat", Vec3(0.0f, 1.75f, -0.4f), Vec3(0.5f, 0.4f, 0.5f), p.machineDark);
  scene::Block(m, "Canopy", Vec3(0.0f, 2.7f, -0.5f), Vec3(1.6f, 0.08f, 1.6f), p.machineDark);
  for (float x : {-0.75f, 0.75f})
    for (float z : {-1.2f, 0.2f})
      scene::Block(m, "CanopyPost", Vec3(x, 2.2f, z), Vec3(0.06f, 1.0f, 0.06f), p.machineDark);
  // Found by the name given to the rod above, so the two strings must change together. The drum's
  // underside is at 0.2 - 0.65 = -0.45, which is exactly the root height, so it appears to rest on
  // the ground; a new diameter or root height needs a new y.
  rig.drum = m.Find("Drum");
  return rig;
}

}  // namespace ws
