#include "platform/physics/PhysicsVehicles.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace ws {

using namespace physics_detail;

namespace {

// Where a wheel ray meets one shape: a fraction of the ray and the face's normal.
struct RayHit {
  btScalar fraction = 1;
  btVector3 normal{0, 1, 0};
};
enum class RayTest { Hit, Miss, Unsure };

// The exact slab test of a segment against a box (its half extents, margin
// included, as Bullet's box shape stands) placed at `frame`. A segment that
// starts inside is left to Bullet.
RayTest RayBox(const btVector3& from, const btVector3& to, const btTransform& frame, const btVector3& half,
               RayHit& hit) {
  const btVector3 o = frame.invXform(from);
  const btVector3 d = frame.invXform(to) - o;
  btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < SIMD_EPSILON) {
      if (o[i] < -half[i] || o[i] > half[i]) return RayTest::Miss;
      continue;
    }
    btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
    btScalar s = -1;  // moving up the axis: in through the face at -half
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      side = s;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return RayTest::Miss;
  }
  if (leave < 0 || enter > 1) return RayTest::Miss;
  if (axis < 0 || enter < 0) return RayTest::Unsure;
  btVector3 n(0, 0, 0);
  n[axis] = side;
  hit.fraction = enter;
  hit.normal = frame.getBasis() * n;
  return RayTest::Hit;
}

// A plane met from above; a segment starting below it is left to Bullet.
RayTest RayPlane(const btVector3& from, const btVector3& to, const btTransform& frame, const btStaticPlaneShape& plane,
                 RayHit& hit) {
  const btVector3& n = plane.getPlaneNormal();
  const btScalar a = n.dot(frame.invXform(from)) - plane.getPlaneConstant();
  const btScalar b = n.dot(frame.invXform(to)) - plane.getPlaneConstant();
  if (a < 0) return RayTest::Unsure;
  if (b >= 0) return RayTest::Miss;
  hit.fraction = a / (a - b);
  hit.normal = frame.getBasis() * n;
  return RayTest::Hit;
}

// Boxes (alone or as the children of a compound, such as the ground and every
// chassis) and planes exactly; anything else is Unsure.
RayTest RayShape(const btVector3& from, const btVector3& to, const btTransform& frame, const btCollisionShape& shape,
                 RayHit& hit) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      return RayBox(from, to, frame, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), hit);
    case STATIC_PLANE_PROXYTYPE:
      return RayPlane(from, to, frame, static_cast<const btStaticPlaneShape&>(shape), hit);
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      RayTest out = RayTest::Miss;
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        RayHit child;
        const RayTest r = RayShape(from, to, frame * compound.getChildTransform(i), *compound.getChildShape(i), child);
        if (r == RayTest::Unsure) return r;
        if (r == RayTest::Hit && (out == RayTest::Miss || child.fraction < hit.fraction)) {
          hit = child;
          out = RayTest::Hit;
        }
      }
      return out;
    }
    default:
      return RayTest::Unsure;
  }
}

// Wheel rays that see only solid colliders of other bodies: the stock
// raycaster stops at the first hit, triggers included, and the car sinks.
// Boxes and planes (the ground, chassis, scenery) are met by an exact test;
// other shapes by Bullet's GJK cast (its default sub-simplex cast is
// centimetres off on large shapes, and the car shivers on its springs).
//
// Walking the broadphase once per wheel ray was a quarter of a headless run:
// every ray crosses the huge ground's node. So a vehicle asks the broadphase
// once per step for everything within the box around all its wheel rays,
// and each ray then tests those candidates in the order the walk met them,
// culled by the same ray test against the same tree boxes (fattened, and
// stale for bodies moved since the last collision pass, as the walk sees
// them): the same hits, in the same order.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDbvtBroadphase& broadphase, int ownerKey, const bool& gather)
      : broadphase_(broadphase), ownerKey_(ownerKey), gather_(gather) {}

  void BeginStep(const btRaycastVehicle& vehicle) {
    gathered_ = false;
    candidates_.clear();
    if (!gather_ || vehicle.getNumWheels() == 0) return;
    // Each ray as btRaycastVehicle::rayCast makes it; the box is padded so
    // that rounding can never leave a ray outside (it would walk the tree).
    const btTransform& chassis = vehicle.getChassisWorldTransform();
    for (int i = 0; i < vehicle.getNumWheels(); ++i) {
      const btWheelInfo& w = vehicle.getWheelInfo(i);
      const btVector3 from = chassis(w.m_chassisConnectionPointCS);
      const btVector3 to =
          from + (chassis.getBasis() * w.m_wheelDirectionCS) * (w.getSuspensionRestLength() + w.m_wheelsRadius);
      if (i == 0) lo_ = hi_ = from;
      lo_.setMin(from);
      lo_.setMin(to);
      hi_.setMax(from);
      hi_.setMax(to);
    }
    const btVector3 pad(kPad, kPad, kPad);
    lo_ -= pad;
    hi_ += pad;
    struct Gather : btBroadphaseAabbCallback {
      Gather(std::vector<Candidate>& out, int owner) : out(out), owner(owner) {}
      bool process(const btBroadphaseProxy* proxy) override {
        if (!WheelRayMayHit(proxy, owner)) return true;
        const btDbvtVolume& box = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
        out.push_back({static_cast<const btCollisionObject*>(proxy->m_clientObject), {box.Mins(), box.Maxs()}});
        return true;
      }
      std::vector<Candidate>& out;
      int owner;
    } gather(candidates_, ownerKey_);
    broadphase_.aabbTest(lo_, hi_, gather);
    gathered_ = true;
  }
  void EndStep() { gathered_ = false; }

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    NearestHit cb(from, to, ownerKey_);
    if (gathered_ && Inside(from) && Inside(to)) {
      for (const Candidate& c : candidates_) {
        btScalar enter = 1;
        if (btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, c.bounds, enter, 0, cb.m_lambda_max))
          cb.Test(c.object);
      }
    } else {
      broadphase_.rayTest(from, to, cb);
    }
    if (!cb.best) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, cb.nearest.fraction);
    result.m_hitNormalInWorld = cb.nearest.normal.normalized();
    result.m_distFraction = cb.nearest.fraction;
    return const_cast<btCollisionObject*>(cb.best);
  }

 private:
  static constexpr btScalar kPad = btScalar(0.01);
  struct Candidate {
    const btCollisionObject* object;
    btVector3 bounds[2];  // its box in the broadphase tree
  };

  // The filter of a ray cast from the dynamic group at the solid ones.
  static bool WheelRayMayHit(const btBroadphaseProxy* proxy, int owner) {
    if (!(proxy->m_collisionFilterGroup & kSolid) || !(proxy->m_collisionFilterMask & kDynamic)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o->hasContactResponse() && o->getUserIndex2() != owner;
  }

  struct NearestHit : btBroadphaseRayCallback {
    NearestHit(const btVector3& f, const btVector3& t, int owner) : from(f), to(t), owner(owner) {
      btVector3 dir = to - from;
      dir.normalize();
      for (int i = 0; i < 3; ++i) {
        m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? BT_LARGE_FLOAT : btScalar(1) / dir[i];
        m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
      }
      m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
      if (WheelRayMayHit(proxy, owner)) Test(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
    void Test(const btCollisionObject* o) {
      RayHit hit;
      switch (RayShape(from, to, o->getWorldTransform(), *o->getCollisionShape(), hit)) {
        case RayTest::Hit:
          Take(o, hit);
          break;
        case RayTest::Miss:
          break;
        case RayTest::Unsure: {
          btCollisionWorld::ClosestRayResultCallback cb(from, to);
          cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
          btCollisionWorld::rayTestSingle(
              btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
              const_cast<btCollisionObject*>(o), o->getCollisionShape(), o->getWorldTransform(), cb);
          if (cb.hasHit()) Take(o, {cb.m_closestHitFraction, cb.m_hitNormalWorld});
          break;
        }
      }
    }
    void Take(const btCollisionObject* o, const RayHit& hit) {
      if (best && hit.fraction >= nearest.fraction) return;
      best = o;
      nearest = hit;
    }
    btVector3 from, to;
    int owner;
    const btCollisionObject* best = nullptr;
    RayHit nearest;
  };

  bool Inside(const btVector3& p) const {
    return p.x() >= lo_.x() && p.x() <= hi_.x() && p.y() >= lo_.y() && p.y() <= hi_.y() && p.z() >= lo_.z() &&
           p.z() <= hi_.z();
  }

  btDbvtBroadphase& broadphase_;
  int ownerKey_;
  const bool& gather_;
  bool gathered_ = false;
  btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
  std::vector<Candidate> candidates_;
};

// Gathers the candidates of all wheel rays before the stock step casts them.
class GatheringVehicle : public btRaycastVehicle {
 public:
  GatheringVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, WheelRaycaster& raycaster)
      : btRaycastVehicle(tuning, chassis, &raycaster), raycaster_(raycaster) {}
  void updateVehicle(btScalar step) override {
    raycaster_.BeginStep(*this);
    btRaycastVehicle::updateVehicle(step);
    raycaster_.EndStep();
  }

 private:
  WheelRaycaster& raycaster_;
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
  auto raycaster = std::make_unique<WheelRaycaster>(s_.broadphase, b.ownerKey, s_.gatherWheelRays);
  v.vehicle = std::make_unique<GatheringVehicle>(bt, b.body.get(), *raycaster);
  v.raycaster = std::move(raycaster);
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
    // Bullet leaves the ray's results unset until the wheel's first ray, and
    // the pose its first step gives the wheel is made from them: start at the
    // rest length, touching nothing.
    info.m_raycastInfo = btWheelInfo::RaycastInfo{};
    info.m_raycastInfo.m_suspensionLength = info.getSuspensionRestLength();
    v.vehicle->updateWheelTransform(v.vehicle->getNumWheels() - 1, false);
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
    const float mass = up->vc->driverControl() ? tu.mass : tu.mass * std::max(tu.parkedMassScale, 1.0f);
    if (auto* rb = up->vc->gameObject().GetComponent<Rigidbody>()) {
      if (rb->mass != mass) rb->mass = mass;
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
      v.vc->Drive(0.0f, 0.0f, dt);
      continue;
    }
    if (!v.vehicle || v.body != b || !(v.built == v.vc->tuning)) BuildVehicle(v, *b);
    const WheelCommand cmd = v.vc->Drive(ForwardSpeed(*b->body), YawRate(*b->body), dt);
    const int n = v.vehicle->getNumWheels();
    // Parked, the body is heavier than the tuning says: brakes and suspension follow.
    const float heavier = std::max(b->mass / std::max(v.vc->tuning.mass, 1e-3f), 1.0f);
    int nDriven = 0;
    for (bool d : v.driven) nDriven += d ? 1 : 0;
    for (int i = 0; i < n; ++i) {
      const bool driven = v.driven[static_cast<size_t>(i)];
      const btWheelInfo& w = v.vehicle->getWheelInfo(i);
      float steer = w.m_bIsFrontWheel ? glm::radians(cmd.steering) : 0.0f;
      float force = driven && nDriven > 0 ? cmd.engineForce / static_cast<float>(nDriven) : 0.0f;
      if (cmd.spinForce != 0.0f && n > 0) {
        // Each wheel along the circle round the centre, so none is dragged
        // sideways: left ones roll ahead and right ones back for a right turn.
        const btVector3& at = w.m_chassisConnectionPointCS;
        steer = std::abs(at.x()) > 1e-3f ? -std::atan(at.z() / at.x()) : 0.5f * SIMD_PI;
        const float roll = std::sin(steer) * at.z() - std::cos(steer) * at.x();
        force = (roll >= 0.0f ? 1.0f : -1.0f) * cmd.spinForce / static_cast<float>(n);
      }
      v.vehicle->applyEngineForce(force, i);
      // Bullet's brake is the impulse a wheel may spend per step.
      v.vehicle->setBrake(n > 0 ? heavier * cmd.brakeForce / static_cast<float>(n) * dt : 0.0f, i);
      v.vehicle->getWheelInfo(i).m_maxSuspensionForce = std::max(b->mass, 1.0f) * 9.81f * 4.0f;
      v.vehicle->setSteeringValue(steer, i);
    }
    HoldOnSlope(v, *b, cmd, heavier, dt);
  }
}

// The wheels act after the step has already moved the body, so braked
// wheels alone let a car creep down a slope a little every step. While the
// brakes hold a (nearly) stopped car, the pull along the ground is taken
// out before the step, up to what the brakes can give.
void PhysicsWorld::Vehicles::HoldOnSlope(VehicleRec& v, BodyRec& b, const WheelCommand& cmd, float heavier, float dt) {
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
  const float cap = heavier * cmd.brakeForce * dt;
  if (pull.length() > cap) pull *= cap / pull.length();
  body.applyCentralImpulse(-pull);
}

float PhysicsWorld::Vehicles::YawRate(const btRigidBody& body) {
  // +y up and +z forward in a left-handed view: a turn to the right is a
  // positive turn about +y in Bullet's numbers.
  const btVector3 up = body.getWorldTransform().getBasis().getColumn(1);
  return glm::degrees(static_cast<float>(body.getAngularVelocity().dot(up)));
}

float PhysicsWorld::Vehicles::ForwardSpeed(const btRigidBody& body) {
  const btVector3 fwd = body.getWorldTransform().getBasis().getColumn(2);
  return body.getLinearVelocity().dot(fwd);
}

void PhysicsWorld::Vehicles::DropAll() {
  for (auto& v : s_.vehicles) DropVehicle(*v);
}

}  // namespace ws
