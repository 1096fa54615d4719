// One fixed physics step of a busy worksite (8 driven vehicles, 40 trigger
// volumes, a walking worker, on a ground plane or one huge ground box)
// through the engine's physics layer, against the bare Bullet step of the same
// bodies built directly. The ratio counter is the
// layer's cost over Bullet's: scene sync, write-back and trigger events.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticScenery.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WalkingCharacter.h"

namespace {

using namespace ws;

// Step length of both worlds: 50 steps to a simulated second.
constexpr float kDt = 0.02f;
constexpr int kVehicles = 8;
constexpr int kVolumes = 40;
constexpr float kRing = 18.0f;  // vehicles start on a ring of this radius

// The scene values both worlds share.
struct Layout {
  // Spreads the vehicles evenly, 45 degrees apart for eight: vehicle 0 starts at (0, 0.6, 18) and
  // vehicle 2 at about (18, 0.6, 0).
  static Vec3 VehicleStart(int i) {
    const float a = 6.2831853f * static_cast<float>(i) / kVehicles;
    return Vec3(kRing * std::sin(a), 0.6f, kRing * std::cos(a));
  }
  // The extra 90 degrees turns each vehicle along the ring's tangent instead of away from its
  // centre: vehicle 0, at +z, heads for +x.
  static float VehicleYaw(int i) { return 360.0f * static_cast<float>(i) / kVehicles + 90.0f; }
  // A grid of 8 columns and 5 rows, 12 apart, from (-42, 1, -24) for volume 0 to (42, 1, 24) for
  // volume 39. The volumes are 4 wide, which leaves gaps of 8, and 2 high, so they stand on y = 0.
  static Vec3 VolumeCenter(int i) { return Vec3(-42.0f + 12.0f * (i % 8), 1.0f, -24.0f + 12.0f * (i / 8)); }
  static constexpr Vec3 kVolumeSize{4.0f, 2.0f, 4.0f};
  static constexpr Vec3 kChassisSize{2.0f, 1.0f, 4.0f};
  static constexpr Vec3 kChassisOffset{0.0f, 0.9f, 0.0f};
  static constexpr Vec3 kCabSize{1.8f, 0.9f, 1.4f};
  static constexpr Vec3 kCabOffset{0.0f, 1.8f, 0.9f};
  // Fields not set here keep their defaults. Both worlds read this one function, so a change to
  // the tuning reaches both.
  static VehicleTuning Tuning() {
    VehicleTuning t;
    t.mass = 1500.0f;
    t.wheels = VehicleTuning::FourWheels(0.8f, 1.3f, -1.3f, 0.3f);
    return t;
  }
  static constexpr float kThrottle = 0.7f;
  static constexpr float kSteering = 0.6f;
  // The box case: a slab as big as the game's map, its top at y = 0.
  static constexpr Vec3 kGroundBoxSize{400.0f, 2.0f, 400.0f};
};

// What the vehicles stand on: an endless plane, or one huge box as the map's ground is.
enum class Ground { Plane, Box };

class CountEnters : public Component {
 public:
  int count = 0;
  void OnTriggerEnter(Collider&) override { ++count; }
};

// --- through the layer ----------------------------------------------------------

struct LayerWorld {
  Engine engine;
  // Null until the constructor has finished its warm-up; Step relies on it.
  PhysicsWorld* world = nullptr;

  explicit LayerWorld(Ground ground = Ground::Plane) {
    if (ground == Ground::Plane)
      PlaceGround(engine);
    else
      PlaceStaticBox(engine, "Ground", Vec3(0.0f, -0.5f * Layout::kGroundBoxSize.y, 0.0f), Layout::kGroundBoxSize);
    for (int i = 0; i < kVehicles; ++i) {
      GameObject& root = engine.CreateObject("Vehicle" + std::to_string(i));
      root.transform().SetPosition(Layout::VehicleStart(i));
      root.transform().SetLocalEulerAngles(Vec3(0, Layout::VehicleYaw(i), 0));
      root.AddComponent<Rigidbody>();
      auto& vc = root.AddComponent<VehicleController>();
      vc.tuning = Layout::Tuning();
      vc.SetDriverControl(true);
      // Set once and left alone, so the vehicles keep driving and turning for the whole run.
      // BareWorld::Step applies the same two values.
      vc.command = {.throttle = Layout::kThrottle, .steering = Layout::kSteering};
      // The boxes hang two levels below the Rigidbody's object, so the layer has a hierarchy to
      // gather them from. The bare world puts the same two boxes into one compound shape.
      GameObject& model = engine.CreateObject("Model", &root.transform());
      GameObject& chassis = engine.CreateObject("Chassis", &model.transform());
      chassis.tag = "Van";
      chassis.transform().SetLocalPosition(Layout::kChassisOffset);
      chassis.AddComponent<BoxCollider>().size = Layout::kChassisSize;
      GameObject& cab = engine.CreateObject("Cab", &model.transform());
      cab.transform().SetLocalPosition(Layout::kCabOffset);
      cab.AddComponent<BoxCollider>().size = Layout::kCabSize;
    }
    for (int i = 0; i < kVolumes; ++i) {
      GameObject& v = PlaceTriggerBox(engine, "Place" + std::to_string(i), Layout::VolumeCenter(i), Layout::kVolumeSize,
                                      0.0f, "GravelPlace");
      v.AddComponent<CountEnters>();
    }
    GameObject& worker = engine.CreateObject("Worker");
    worker.transform().SetPosition(Vec3(0, 0, 0));
    worker.AddComponent<WalkingCharacter>().walkDirection = Vec3(0.5f, 0.0f, 1.0f);
    GameObject& body = engine.CreateObject("WorkerBody", &worker.transform());
    body.tag = "Player";
    // Half of the capsule's 1.8 height, which puts its lower end at the worker's feet.
    body.transform().SetLocalPosition(Vec3(0, 0.9f, 0));
    auto& capsule = body.AddComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;

    // Two seconds of 0.02 are 100 steps, as many as BareWorld runs in its constructor, so both are
    // timed from the same stage.
    engine.RunFor(2.0, kDt);  // settle and get going
    world = &PhysicsWorld::Of(engine);
  }
  // Calls the physics step directly rather than a whole engine frame, so other frame work stays
  // out of the time.
  void Step() { world->FixedStep(engine, kDt); }
  // Sums the enters since the scene was built, warm-up included; a caller has to subtract an
  // earlier reading.
  int Enters() const {
    int n = 0;
    for (const CountEnters* c : engine.FindObjectsOfType<CountEnters>()) n += c->count;
    return n;
  }
};

// --- bare Bullet ----------------------------------------------------------------

// What a direct Bullet user needs too: wheel rays that skip triggers and the
// car's own chassis.
struct SolidRaycaster : btVehicleRaycaster {
  SolidRaycaster(btDynamicsWorld& w, const btCollisionObject* self) : world(w), self(self) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Cb : btCollisionWorld::ClosestRayResultCallback {
      Cb(const btVector3& f, const btVector3& t, const btCollisionObject* s) : ClosestRayResultCallback(f, t), self(s) {
        // Bullet casts rays at convex shapes with its subsimplex caster unless this flag asks for
        // GJK.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      }
      // Asked for each broadphase candidate before the exact test. Dropping a body here lets the
      // ray go on to the ground behind it, whereas rejecting the closest hit afterwards would lose
      // the ground. The base call keeps the usual group and mask filter.
      bool needsCollision(btBroadphaseProxy* p) const override {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o != self && o->hasContactResponse() && ClosestRayResultCallback::needsCollision(p);
      }
      const btCollisionObject* self;
    };
    Cb cb(from, to, self);
    world.rayTest(from, to, cb);
    // Null tells the vehicle that this wheel touches nothing.
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }
  btDynamicsWorld& world;
  const btCollisionObject* self;
};

// Bullet keeps raw pointers to all of these, so the order of the members matters: they are
// destroyed from the last to the first, which ends the vehicles before their bodies, the bodies
// before their shapes, and the world before its solver, broadphase and dispatcher.
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Without this callback the worker's ghost object never learns what it overlaps, and the
  // walker's sweeps would find no ground.
  btGhostPairCallback ghostPairs;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btStaticPlaneShape groundShape{btVector3(0, 1, 0), 0};
  btBoxShape groundBoxShape{
      btVector3(0.5f * Layout::kGroundBoxSize.x, 0.5f * Layout::kGroundBoxSize.y, 0.5f * Layout::kGroundBoxSize.z)};
  std::unique_ptr<btRigidBody> ground;
  // Bullet takes half extents, so these literals are half of Layout's sizes: the 2 x 1 x 4 chassis
  // becomes 1, 0.5, 2. A change in Layout must be repeated here.
  btBoxShape chassisShape{btVector3(1.0f, 0.5f, 2.0f)};
  btBoxShape cabShape{btVector3(0.9f, 0.45f, 0.7f)};
  btBoxShape volumeShape{btVector3(2.0f, 1.0f, 2.0f)};
  // Bullet's capsule height leaves out the round ends: 1.8 - 2 x 0.3 = 1.2.
  btCapsuleShape workerShape{0.3f, 1.2f};
  btCapsuleShape sensorShape{0.3f, 1.2f};
  std::vector<std::unique_ptr<btCompoundShape>> compounds;
  std::vector<std::unique_ptr<btRigidBody>> chassis;
  std::vector<std::unique_ptr<SolidRaycaster>> raycasters;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
  std::vector<std::unique_ptr<btCollisionObject>> volumes;
  std::unique_ptr<btPairCachingGhostObject> ghost;
  std::unique_ptr<btKinematicCharacterController> walker;
  std::unique_ptr<btCollisionObject> sensor;

  explicit BareWorld(Ground kind = Ground::Plane) {
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Only objects that are awake get their bounds refreshed in a step, which spares the ground
    // and the volumes that are put to sleep below.
    world.setForceUpdateAllAabbs(false);
    btCollisionShape* groundOf = kind == Ground::Plane ? static_cast<btCollisionShape*>(&groundShape) : &groundBoxShape;
    // Mass 0 makes the body static.
    ground = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, groundOf));
    // Moved before it is added, because adding computes the bounds that a sleeping body then
    // keeps.
    if (kind == Ground::Box)
      ground->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f * Layout::kGroundBoxSize.y, 0)));
    world.addRigidBody(ground.get());

    const VehicleTuning tu = Layout::Tuning();
    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = tu.suspensionStiffness;
    // The names cross over: Bullet's compression value damps the spring as it shortens, and its
    // damping value as it extends again.
    bt.m_suspensionCompression = tu.suspensionDamping;
    bt.m_suspensionDamping = tu.suspensionRelaxation;
    // Bullet wants the travel in centimetres: 0.3 would become 30.
    bt.m_maxSuspensionTravelCm = tu.suspensionTravel * 100.0f;
    bt.m_frictionSlip = tu.friction;
    // Each wheel may push with up to four times the vehicle's weight, here 1500 x 9.81 x 4 =
    // 58,860.
    bt.m_maxSuspensionForce = tu.mass * 9.81f * 4.0f;
    for (int i = 0; i < kVehicles; ++i) {
      auto compound = std::make_unique<btCompoundShape>();
      const Vec3 c = Layout::kChassisOffset;
      const Vec3 k = Layout::kCabOffset;
      // Both boxes are raised above the body's origin, which Bullet takes as the centre of mass,
      // so the weight sits low.
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)), &chassisShape);
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(k.x, k.y, k.z)), &cabShape);
      btVector3 inertia;
      compound->calculateLocalInertia(tu.mass, inertia);
      auto body = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(tu.mass, nullptr, compound.get(), inertia));
      const Vec3 p = Layout::VehicleStart(i);
      body->setWorldTransform(
          btTransform(btQuaternion(btVector3(0, 1, 0), glm::radians(Layout::VehicleYaw(i))), btVector3(p.x, p.y, p.z)));
      body->setDamping(0.0f, 0.05f);
      // A vehicle that fell asleep would make the step cheaper, so none may.
      body->forceActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get());
      auto raycaster = std::make_unique<SolidRaycaster>(world, body.get());
      auto vehicle = std::make_unique<btRaycastVehicle>(bt, body.get(), raycaster.get());
      // Right is x, up is y and forward is z, the axis Step measures speed along.
      vehicle->setCoordinateSystem(0, 1, 2);
      for (const VehicleWheel& w : tu.wheels) {
        btWheelInfo& info =
            vehicle->addWheel(btVector3(w.position.x, w.position.y, w.position.z), btVector3(0, -1, 0),
                              btVector3(-1, 0, 0), tu.suspensionRestLength, tu.wheelRadius, bt, w.steered);
        info.m_rollInfluence = tu.rollInfluence;
      }
      world.addAction(vehicle.get());
      // Only the owning pointers move; the objects stay at their addresses, so the pointers held
      // by the world and the vehicle remain good.
      compounds.push_back(std::move(compound));
      chassis.push_back(std::move(body));
      raycasters.push_back(std::move(raycaster));
      vehicles.push_back(std::move(vehicle));
    }
    for (int i = 0; i < kVolumes; ++i) {
      auto v = std::make_unique<btCollisionObject>();
      v->setCollisionShape(&volumeShape);
      const Vec3 c = Layout::VolumeCenter(i);
      v->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
      v->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      // A pair forms only if each side's mask accepts the other's group. Leaving out the static
      // group keeps the volumes from pairing with the ground they stand on.
      world.addCollisionObject(v.get(), btBroadphaseProxy::SensorTrigger,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      // Done after adding, so the bounds are already computed; from here on, steps skip refreshing
      // them.
      v->forceActivationState(ISLAND_SLEEPING);
      volumes.push_back(std::move(v));
    }
    ghost = std::make_unique<btPairCachingGhostObject>();
    ghost->setCollisionShape(&workerShape);
    ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    world.addCollisionObject(ghost.get(), btBroadphaseProxy::CharacterFilter,
                             btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
    walker = std::make_unique<btKinematicCharacterController>(ghost.get(), &workerShape, 0.35f, btVector3(0, 1, 0));
    walker->setGravity(btVector3(0, -19.6f, 0));
    ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.86f, 0)));
    world.addAction(walker.get());
    // The worker's "Player" collider, carried along and meeting the volumes.
    sensor = std::make_unique<btCollisionObject>();
    sensor->setCollisionShape(&sensorShape);
    sensor->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // With this group as its own mask too, the sensor pairs with the volumes and not with vehicles
    // or ground.
    world.addCollisionObject(sensor.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::SensorTrigger);
    for (int i = 0; i < 100; ++i) Step();
  }
  // Takes everything out of the world while it still exists, since the members declared after it
  // are destroyed first and it would be left with dangling pointers.
  ~BareWorld() {
    world.removeCollisionObject(sensor.get());
    world.removeAction(walker.get());
    world.removeCollisionObject(ghost.get());
    for (auto& v : volumes) world.removeCollisionObject(v.get());
    for (auto& v : vehicles) world.removeAction(v.get());
    for (auto& c : chassis) world.removeRigidBody(c.get());
    world.removeRigidBody(ground.get());
  }
  void Step() {
    // The same driving as the layer's controller does for these axes, so both
    // worlds take the same paths.
    const VehicleTuning tu = Layout::Tuning();
    for (size_t i = 0; i < vehicles.size(); ++i) {
      btRaycastVehicle& v = *vehicles[i];
      const btRigidBody& body = *chassis[i];
      // Signed speed along the vehicle's own z axis, negative when it rolls backwards.
      const float speed = body.getLinearVelocity().dot(body.getWorldTransform().getBasis().getColumn(2));
      // Full force up to 90% of top speed, then a straight fall to nothing: with a top speed of
      // 10, a speed of 9.5 gives (10 - 9.5) / 1 = 0.5.
      const float taper = std::clamp((tu.topSpeed - speed) / (0.1f * tu.topSpeed), 0.0f, 1.0f);
      // Narrows the steering as speed grows. If steeringAtTopSpeed were 0.5, half of top speed
      // would give 1 - 0.5 x 0.5 = 0.75 of the full angle.
      const float reach = 1.0f + (tu.steeringAtTopSpeed - 1.0f) * std::clamp(std::abs(speed) / tu.topSpeed, 0.0f, 1.0f);
      const float steer = glm::radians(Layout::kSteering * tu.maxSteeringAngle * reach);
      // The total is shared among the four wheels, and the loop below drives all of them.
      const float force = Layout::kThrottle * tu.engineForce * taper / 4.0f;
      for (int w = 0; w < v.getNumWheels(); ++w) {
        v.applyEngineForce(force, w);
        v.setBrake(0.0f, w);
        if (v.getWheelInfo(w).m_bIsFrontWheel) v.setSteeringValue(steer, w);
      }
    }
    // Bullet's walker takes the distance to move per step, not a speed: 3 units a second is 0.06 a
    // step.
    walker->setWalkDirection(btVector3(0.5f, 0, 1.0f).normalized() * (3.0f * kDt));
    // The walker moves during the step, so the sensor is placed where the last one left it.
    sensor->setWorldTransform(ghost->getWorldTransform());
    // Zero substeps makes Bullet advance once by exactly kDt. Otherwise it would save up time and
    // run its own 1/60 steps, and the work per call would vary.
    world.stepSimulation(kDt, 0);
  }
};

void BM_LayerStep(benchmark::State& state) {
  LayerWorld w;
  // Leaves out the enters that happened during the warm-up.
  const int before = w.Enters();
  for (auto _ : state) w.Step();
  // Trigger events really happen along the way.
  state.counters["enters_per_step"] =
      static_cast<double>(w.Enters() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LayerStep)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
  BareWorld w;
  for (auto _ : state) w.Step();
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

// Both in one loop, step for step, so that both see the same machine load.
// Argument 0: on a plane; 1: on one huge box, as in the game (the bare side
// casts its wheel rays as a direct Bullet user must for a box to be exact:
// with the GJK convex cast).
void BM_LayerOverBare(benchmark::State& state) {
  const Ground ground = state.range(0) == 0 ? Ground::Plane : Ground::Box;
  // Both worlds are built and warmed up before the timed loop begins.
  LayerWorld layer(ground);
  BareWorld bare(ground);
  using Clock = std::chrono::steady_clock;
  double layerNs = 0.0, bareNs = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    layer.Step();
    // This reading closes the layer's span and opens the bare one, so nothing falls between them.
    const auto t1 = Clock::now();
    bare.Step();
    const auto t2 = Clock::now();
    layerNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  // Average nanoseconds per step, turned into microseconds.
  state.counters["layer_us"] = layerNs / n / 1000.0;
  state.counters["bare_us"] = bareNs / n / 1000.0;
  state.counters["ratio"] = bareNs > 0.0 ? layerNs / bareNs : 0.0;
  state.SetLabel(ground == Ground::Plane ? "plane ground" : "box ground");
}
// Runs each kind of ground for at least two seconds to steady the ratio.
BENCHMARK(BM_LayerOverBare)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
