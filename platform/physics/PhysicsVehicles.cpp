#include "platform/physics/PhysicsVehicles.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace ws {

using namespace physics_detail;

namespace {

// Wheel rays that see only solid colliders of other bodies: the stock
// raycaster stops at the first hit, triggers included, and the car sinks.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld& world, int ownerKey) : world_(world), ownerKey_(ownerKey) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& f, const btVector3& t, int owner) : ClosestRayResultCallback(f, t), owner(owner) {
        m_collisionFilterGroup = kDynamic;
        m_collisionFilterMask = kSolid;
        // The default sub-simplex cast is centimetres off on large boxes
        // such as the ground, and the car shivers on its springs.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      }
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o->hasContactResponse() && o->getUserIndex2() != owner;
      }
      int owner;
    };
    Callback cb(from, to, ownerKey_);
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  btDynamicsWorld& world_;
  int ownerKey_;
};

}  // namespace

void PhysicsWorld::Vehicles::DropVehicle(VehicleRec& v) {
  if (v.vehicle) s_.world.removeAction(v.vehicle.get());
  if (v.body && !v.body->dead) {
    v.body->hasVehicle = false;
    if (v.body->body && !v.body->kinematic) v.body->body->forceActivationState(ACTIVE_TAG);
  }
  v.vehicle.reset();
  v.raycaster.reset();
  v.body = nullptr;
}

void PhysicsWorld::Vehicles::BuildVehicle(VehicleRec& v, BodyRec& b) {
  DropVehicle(v);
  const VehicleTuning& tu = v.vc->tuning;
  btRaycastVehicle::btVehicleTuning bt;
  bt.m_suspensionStiffness = tu.suspensionStiffness;
  bt.m_suspensionCompression = tu.suspensionDamping;
  bt.m_suspensionDamping = tu.suspensionRelaxation;
  bt.m_maxSuspensionTravelCm = tu.suspensionTravel * 100.0f;
  bt.m_frictionSlip = tu.friction;
  // Bullet caps each wheel at 6 kN by default, which a loaded truck exceeds
  // standing still; the cap here is four times the whole vehicle's weight.
  bt.m_maxSuspensionForce = std::max(b.mass, 1.0f) * 9.81f * 4.0f;
  v.raycaster = std::make_unique<WheelRaycaster>(s_.world, b.ownerKey);
  v.vehicle = std::make_unique<btRaycastVehicle>(bt, b.body.get(), v.raycaster.get());
  v.vehicle->setCoordinateSystem(0, 1, 2);

  std::vector<VehicleWheel> wheels = tu.wheels;
  if (wheels.empty()) {
    // Four wheels under the corners of the chassis.
    btVector3 lo, hi;
    b.compound->getAabb(btTransform::getIdentity(), lo, hi);
    const Vec3 mn = ToVec(lo) + b.com;
    const Vec3 mx = ToVec(hi) + b.com;
    const float halfTrack = std::max(0.1f, 0.5f * (mx.x - mn.x) - 0.5f * tu.wheelWidth);
    const float cx = 0.5f * (mx.x + mn.x);
    wheels = VehicleTuning::FourWheels(halfTrack, mx.z - tu.wheelRadius, mn.z + tu.wheelRadius, mn.y);
    for (auto& w : wheels) w.position.x += cx;
  }
  v.driven.clear();
  for (const VehicleWheel& w : wheels) {
    btWheelInfo& info = v.vehicle->addWheel(Bt(w.position - b.com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            tu.suspensionRestLength, tu.wheelRadius, bt, w.steered);
    info.m_rollInfluence = tu.rollInfluence;
    v.driven.push_back(w.driven);
  }
  s_.world.addAction(v.vehicle.get());
  v.body = &b;
  v.built = tu;
  b.hasVehicle = true;
  b.body->forceActivationState(DISABLE_DEACTIVATION);
}

// The tuning is the one place a vehicle's mass is set; it reaches the body
// before the body syncs.
void PhysicsWorld::Vehicles::TuneVehicleBodies() {
  for (auto& up : s_.vehicles) {
    if (up->dead) continue;
    const VehicleTuning& tu = up->vc->tuning;
    if (auto* rb = up->vc->gameObject().GetComponent<Rigidbody>()) {
      if (rb->mass != tu.mass) rb->mass = tu.mass;
      if (rb->centerOfMass != tu.centerOfMass) rb->centerOfMass = tu.centerOfMass;
    }
  }
}

void PhysicsWorld::Vehicles::SyncVehicles(float dt) {
  for (auto& up : s_.vehicles) {
    VehicleRec& v = *up;
    if (v.dead) continue;
    auto it = s_.bodyByObject.find(&v.vc->gameObject());
    BodyRec* b = it == s_.bodyByObject.end() ? nullptr : it->second;
    if (!b || !b->inWorld || b->kinematic) {
      if (v.vehicle) DropVehicle(v);
      if (!b && !v.warned) {
        v.warned = true;
        v.vc->engine().log().Write("VehicleController on " + v.vc->gameObject().name +
                                   " needs a Rigidbody on the same object");
      }
      v.vc->Drive(0.0f, dt);
      continue;
    }
    if (!v.vehicle || v.body != b || !(v.built == v.vc->tuning)) BuildVehicle(v, *b);
    const WheelCommand cmd = v.vc->Drive(ForwardSpeed(*b->body), dt);
    const int n = v.vehicle->getNumWheels();
    int nDriven = 0;
    for (bool d : v.driven) nDriven += d ? 1 : 0;
    for (int i = 0; i < n; ++i) {
      const bool driven = v.driven[static_cast<size_t>(i)];
      v.vehicle->applyEngineForce(driven && nDriven > 0 ? cmd.engineForce / static_cast<float>(nDriven) : 0.0f, i);
      // Bullet's brake is the impulse a wheel may spend per step.
      v.vehicle->setBrake(n > 0 ? cmd.brakeForce / static_cast<float>(n) * dt : 0.0f, i);
      if (v.vehicle->getWheelInfo(i).m_bIsFrontWheel) v.vehicle->setSteeringValue(glm::radians(cmd.steering), i);
    }
    HoldOnSlope(v, *b, cmd, dt);
  }
}

// The wheels act after the step has already moved the body, so braked
// wheels alone let a car creep down a slope a little every step. While the
// brakes hold a (nearly) stopped car, the pull along the ground is taken
// out before the step, up to what the brakes can give.
void PhysicsWorld::Vehicles::HoldOnSlope(VehicleRec& v, BodyRec& b, const WheelCommand& cmd, float dt) {
  if (cmd.brakeForce <= 0.0f || cmd.engineForce != 0.0f || b.mass <= 0.0f) return;
  btRigidBody& body = *b.body;
  if (std::abs(ForwardSpeed(body)) > 1.0f) return;
  btVector3 normal(0, 0, 0);
  int touching = 0;
  for (int i = 0; i < v.vehicle->getNumWheels(); ++i) {
    const btWheelInfo& w = v.vehicle->getWheelInfo(i);
    if (!w.m_raycastInfo.m_isInContact) continue;
    normal += w.m_raycastInfo.m_contactNormalWS;
    ++touching;
  }
  if (touching * 2 < v.vehicle->getNumWheels() || normal.length2() < 1e-6f) return;
  normal.normalize();
  const btVector3 g = body.getGravity();
  btVector3 pull = (g - normal * g.dot(normal)) * (b.mass * dt);
  const float cap = cmd.brakeForce * dt;
  if (pull.length() > cap) pull *= cap / pull.length();
  body.applyCentralImpulse(-pull);
}

float PhysicsWorld::Vehicles::ForwardSpeed(const btRigidBody& body) {
  const btVector3 fwd = body.getWorldTransform().getBasis().getColumn(2);
  return body.getLinearVelocity().dot(fwd);
}

void PhysicsWorld::Vehicles::DropAll() {
  for (auto& v : s_.vehicles) DropVehicle(*v);
}

}  // namespace ws
