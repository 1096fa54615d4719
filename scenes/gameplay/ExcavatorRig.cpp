#include "scenes/gameplay/ExcavatorRig.h"

#include "game/common/ArmStop.h"
#include "game/excavation/Digging.h"
#include "game/excavation/ExcavatorControl.h"
#include "game/sound/DigSound.h"
#include "game/sound/HydraulicSound.h"
#include "game/sound/VehicleSound.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/BurstOnEnable.h"
#include "platform/render/ParticleBurst.h"

namespace ws {

namespace {

// Driving: the tracked drive, the heaviest and slowest of the two.
const TrackedDrive kDrive = Override(kTrackedDrive, [](TrackedDrive& d) {
  d.tuning.mass = 20000.0f;
  d.tuning.engineForce = 36000.0f;
  d.tuning.topSpeed = 2.6f;
  d.tuning.reverseSpeed = 1.8f;
  d.tuning.brakeForce = 80000.0f;
  d.tuning.handbrakeForce = 90000.0f;
  d.tuning.rollingResistance = 80000.0f;  // stops within a metre of letting go
  d.halfTrack = 1.1f;
  d.axleZ = 1.6f;
  d.hullSize = {2.9f, 1.3f, 4.4f};
  d.hullCenter = {0.0f, 0.5f, 0.0f};
  // From above the engine side, so neither the cab nor the boom hides the bucket.
  d.view = {{3.8f, 8.0f, -7.0f}, {0.3f, -0.5f, 6.0f}, 60.0f, 5.0f};
});

// The upper house is solid too and swings with the body.
const Vec3 kHouseColliderSize{2.6f, 1.5f, 3.4f};
const Vec3 kHouseColliderCenter{0.0f, 0.95f, -0.45f};

void BuildUndercarriage(Transform& model) {
  const scene::Palette& p = scene::kPalette;
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * 1.1f;
    scene::Block(model, "Track", Vec3(x, 0.08f, 0.0f), Vec3(0.7f, 0.84f, 4.0f), p.track);
    for (float z : {-2.0f, 2.0f}) scene::Rod(model, "TrackEnd", Vec3(x, 0.08f, z), 0.84f, 0.7f, 0, p.track);
    scene::Block(model, "TrackFrame", Vec3(x + side * 0.33f, 0.12f, 0.0f), Vec3(0.06f, 0.36f, 3.4f), p.machineYellow);
    for (float z : {-2.0f, 2.0f}) scene::Rod(model, "Idler", Vec3(x + side * 0.36f, 0.08f, z), 0.5f, 0.04f, 0, p.steel);
    for (int i = 0; i < 5; ++i)
      scene::Block(model, "Grouser", Vec3(x, 0.5f, -1.6f + 0.8f * static_cast<float>(i)), Vec3(0.72f, 0.04f, 0.14f),
                   p.machineDark);
  }
  scene::Block(model, "CarBody", Vec3(0.0f, 0.25f, 0.0f), Vec3(1.5f, 0.5f, 2.2f), p.machineDark);
  scene::Rod(model, "SwingBearing", Vec3(0.0f, 0.52f, 0.0f), 1.7f, 0.08f, 1, p.steel);
}

void BuildHouse(Transform& body) {
  const scene::Palette& p = scene::kPalette;
  scene::Block(body, "Deck", Vec3(0.0f, 0.45f, -0.4f), Vec3(2.6f, 0.9f, 3.3f), p.machineYellow);
  scene::Block(body, "Counterweight", Vec3(0.0f, 0.55f, -2.2f), Vec3(2.6f, 1.0f, 0.5f), p.machineDark);
  scene::Block(body, "EngineHood", Vec3(0.2f, 1.15f, -1.25f), Vec3(2.2f, 0.5f, 1.5f), p.machineYellow);
  scene::Rod(body, "Exhaust", Vec3(0.85f, 1.65f, -1.0f), 0.12f, 0.6f, 1, p.machineDark);
  scene::Block(body, "Cab", Vec3(-0.75f, 1.65f, 0.55f), Vec3(1.0f, 1.5f, 1.3f), p.machineYellow);
  scene::Block(body, "CabRoof", Vec3(-0.75f, 2.43f, 0.55f), Vec3(1.06f, 0.08f, 1.36f), p.machineDark);
  scene::Block(body, "Windscreen", Vec3(-0.75f, 1.78f, 1.21f), Vec3(0.86f, 1.05f, 0.04f), p.glass);
  scene::Block(body, "SideWindow", Vec3(-1.26f, 1.78f, 0.55f), Vec3(0.04f, 0.9f, 1.05f), p.glass);
  scene::Block(body, "BoomFoot", Vec3(0.35f, 0.95f, 1.0f), Vec3(0.7f, 0.45f, 0.6f), p.machineDark);
  scene::Block(body, "Rail", Vec3(0.9f, 1.5f, -0.3f), Vec3(0.05f, 0.05f, 1.4f), p.machineDark);
}

// Under the boom joint "forward" is -z and "right" is -x (see ExcavatorRigValues).
void BuildBoom(Transform& lBow, float length) {
  const scene::Palette& p = scene::kPalette;
  scene::Block(lBow, "Boom", Vec3(0.0f, 0.0f, -0.5f * length), Vec3(0.5f, 0.62f, length + 0.3f), p.machineYellow);
  scene::Rod(lBow, "BoomCylinder", Vec3(0.0f, -0.48f, -0.35f * length), 0.24f, 0.55f * length, 2, p.chrome);
  scene::Rod(lBow, "BoomPin", Vec3(0.0f), 0.3f, 0.7f, 0, p.machineDark);
  scene::Rod(lBow, "ArmCylinder", Vec3(0.0f, 0.45f, -0.7f * length), 0.2f, 0.5f * length, 2, p.chrome);
}

void BuildStick(Transform& arm, float length) {
  const scene::Palette& p = scene::kPalette;
  scene::Block(arm, "Stick", Vec3(0.0f, 0.0f, -0.45f * length), Vec3(0.38f, 0.5f, 1.1f * length), p.machineYellow);
  scene::Rod(arm, "StickPin", Vec3(0.0f), 0.28f, 0.6f, 0, p.machineDark);
  scene::Rod(arm, "BucketCylinder", Vec3(0.0f, 0.38f, -0.5f * length), 0.16f, 0.6f * length, 2, p.chrome);
}

// The bucket's parts, in the shell's frame: teeth along +z, the opening towards
// +y, the pin at the origin above and behind the back wall (on two lugs), so the
// stick ending at the pin stays outside the bucket in every pose.
void BuildBucketShell(Transform& shape) {
  const scene::Palette& p = scene::kPalette;
  scene::Block(shape, "Floor", Vec3(0.0f, -0.5f, 0.67f), Vec3(1.1f, 0.08f, 0.9f), p.machineYellow);
  scene::Block(shape, "BackWall", Vec3(0.0f, -0.25f, 0.26f), Vec3(1.1f, 0.5f, 0.08f), p.machineYellow);
  for (float side : {-1.0f, 1.0f}) {
    scene::Block(shape, "Side", Vec3(side * 0.55f, -0.28f, 0.67f), Vec3(0.06f, 0.48f, 0.9f), p.machineYellow);
    scene::Block(shape, "Lug", Vec3(side * 0.22f, -0.07f, 0.14f), Vec3(0.06f, 0.22f, 0.32f), p.machineDark);
  }
  scene::Block(shape, "Edge", Vec3(0.0f, -0.48f, 1.15f), Vec3(1.12f, 0.06f, 0.12f), p.steel);
  for (float x : {-0.39f, -0.13f, 0.13f, 0.39f})
    scene::Block(shape, "Tooth", Vec3(x, -0.48f, 1.27f), Vec3(0.1f, 0.05f, 0.18f), p.steel);
  scene::Rod(shape, "BucketPin", Vec3(0.0f), 0.26f, 0.6f, 0, p.machineDark);
}

// The load, in the same frame: mud filling the bucket to its sides with a low
// heap on top, all inside the side plates and clear of the pin and the stick.
void BuildLoad(Transform& load) {
  const scene::Palette& p = scene::kPalette;
  scene::Block(load, "Mud", Vec3(0.0f, -0.3f, 0.68f), Vec3(1.0f, 0.36f, 0.8f), p.mud);
  scene::Part(load, "MudTop", PrimitiveMesh::Sphere, Vec3(0.0f, -0.1f, 0.7f), Vec3(0.96f, 0.34f, 0.8f), p.mud);
  scene::Part(load, "Clod", PrimitiveMesh::Sphere, Vec3(0.22f, -0.02f, 0.58f), Vec3(0.3f, 0.2f, 0.28f), p.darkSoil);
  scene::Part(load, "Clod", PrimitiveMesh::Sphere, Vec3(-0.2f, -0.04f, 0.86f), Vec3(0.26f, 0.18f, 0.24f), p.darkSoil);
}

// The bucket's dust: a puff on the ground under the bucket where it bites and
// where its load lands. The puff is drawn by a burst of its own at the root
// level, so it stays where it rose while the bucket swings on, and the task's
// switching the dust object off again does not cut it short.
void AddGroundDust(GameObject& dust, const ExcavatorDustValues& d) {
  Engine& engine = dust.engine();
  GameObject& puffs = scene::Node(engine, "BucketDustPuffs", nullptr);
  auto& burst = puffs.AddComponent<ParticleBurst>();
  burst.count = d.count;
  burst.lifetime = d.lifetime;
  burst.color = scene::kPalette.dust;
  burst.startSize = d.startSize;
  burst.endSize = d.endSize;
  burst.spawnRadius = d.spawnRadius;
  burst.outSpeed = d.outSpeed;
  burst.upSpeed = d.upSpeed;
  burst.drag = d.drag;
  burst.Warm();
  auto& raise = dust.AddComponent<BurstOnEnable>();
  raise.burst = burst;
  raise.origin = [&engine, d](const Vec3& bucket) {
    // Cast from above the bucket: it may already be in the ground it bites.
    const Vec3 from = bucket + Vec3(0.0f, d.castAbove, 0.0f);
    if (auto hit = PhysicsWorld::Of(engine).Raycast(from, Vec3(0.0f, -1.0f, 0.0f), d.castAbove + d.reachBelow))
      return hit->point + Vec3(0.0f, d.lift, 0.0f);
    return bucket;
  };
}

}  // namespace

ExcavatorRig BuildExcavator(Engine& engine, const scene::Pose& pose, float groundTop) {
  const ExcavatorRigValues& v = kExcavatorRig;
  ExcavatorRig rig;
  rig.shell =
      BuildVehicleShell(engine, TrackedBlueprint("Excavator", "Excavator", 3, pose, v.rootHeight, kDrive), groundTop);
  GameObject& root = *rig.shell.root;
  Transform& model = rig.shell.model->transform();

  BuildUndercarriage(model);
  GameObject& body = scene::Node(engine, "Body", &model, v.bodyPosition);
  BuildHouse(body.transform());
  scene::Solid(scene::Node(engine, "HouseCollider", &body.transform()), kHouseColliderSize, kHouseColliderCenter);

  GameObject& lBow = scene::Node(engine, "Boom", &body.transform(), v.boomPivot, Vec3(v.boomStart, 180.0f, 0.0f));
  BuildBoom(lBow.transform(), v.boomLength);
  GameObject& arm =
      scene::Node(engine, "Arm", &lBow.transform(), Vec3(0.0f, 0.0f, -v.boomLength), Vec3(v.armStart, 0.0f, 0.0f));
  BuildStick(arm.transform(), v.armLength);
  GameObject& mount =
      scene::Node(engine, "BucketMount", &arm.transform(), Vec3(0.0f, 0.0f, -v.armLength), v.bucketMountEuler);
  GameObject& hand = scene::Node(engine, "Bucket", &mount.transform(), Vec3(0.0f), Vec3(v.handStart, 0.0f, 0.0f));

  // Digging reads the bucket's first two children: the load, then the dust.
  GameObject& load = scene::Node(engine, "Load", &hand.transform(), Vec3(0.0f), v.bucketShapeEuler);
  BuildLoad(load.transform());
  load.SetActive(false);
  GameObject& dust = scene::Node(engine, "Dust", &hand.transform());
  AddGroundDust(dust, v.dust);
  dust.SetActive(false);
  GameObject& shell = scene::Node(engine, "BucketShape", &hand.transform(), Vec3(0.0f), v.bucketShapeEuler);
  BuildBucketShell(shell.transform());

  // A trigger moved by the arm joints: it raises enters against the dig and dump
  // volumes (trigger against trigger) and never pushes the machine off the ground.
  auto& trigger = hand.AddComponent<SphereCollider>();
  trigger.radius = v.bucketTriggerRadius;
  trigger.isTrigger = true;
  rig.bucketTrigger = trigger;
  rig.digging = hand.AddComponent<Digging>();
  rig.digging->Excavator = root;
  hand.AddComponent<DigSound>().load = load;
  rig.shell.sound->kind = EngineSound::Excavator;

  auto& control = root.AddComponent<ExcavatorControl>();
  control.body = body.transform();
  control.lBow = lBow.transform();
  control.arm = arm.transform();
  control.hand = hand.transform();
  ApplyArmJoints(control, v.arm);
  // After the control, so it sees each step's move of the joints.
  auto& stop = root.AddComponent<ArmStop>();
  stop.joints = {body.transform(), lBow.transform(), arm.transform()};
  stop.parts = body.transform();

  rig.body = body.transform();
  rig.lBow = lBow.transform();
  rig.arm = arm.transform();
  rig.hand = hand.transform();
  rig.control = control;
  root.AddComponent<HydraulicSound>().joints = {rig.body, rig.lBow, rig.arm, rig.hand};
  // The camera follows the tracks, not the swung house, so W drives up the
  // screen whichever way the boom points; the work view frames the arm.
  return rig;
}

Vec3 BucketCenter(const ExcavatorRig& rig) {
  const Transform* hand = rig.hand.get();
  return hand ? hand->position() : Vec3(0.0f);
}

}  // namespace ws
