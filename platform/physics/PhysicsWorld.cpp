#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WalkingCharacter.h"

namespace ws {

namespace physics_detail {

// Collision groups. The masks below say who meets whom; wheel rays and the
// character's sweeps see only solid groups, so triggers never hold anything up.
enum Group : int {
  kStatic = 1 << 0,     // colliders without a body: scenery, or moved by their transform
  kDynamic = 1 << 1,    // dynamic bodies (the colliders below them)
  kKinematic = 1 << 2,  // kinematic bodies
  kTrigger = 1 << 3,
  kSensor = 1 << 4,     // colliders carried by the walking character
  kCharacter = 1 << 5,  // the walking character's capsule
  kNothing = 1 << 6,    // bodies without a solid collider
};
constexpr int kSolid = kStatic | kDynamic | kKinematic;
constexpr int MaskOf(int group) {
  switch (group) {
    case kStatic:
      return kDynamic | kKinematic | kTrigger | kCharacter;
    case kDynamic:
      return kSolid | kTrigger | kCharacter;
    case kKinematic:
      return kDynamic | kTrigger | kCharacter;
    case kTrigger:
      return kSolid | kTrigger | kSensor;
    case kSensor:
      return kTrigger;
    case kCharacter:
      return kSolid;
    default:
      return 0;
  }
}

// What a Bullet object's user pointer points at.
enum Kind : int { kNone = 0, kColliderObject = 1, kBodyObject = 2, kCharacterObject = 3 };

inline btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct ColliderRec {
  enum class Place { None, Child, Object };
  Collider* collider = nullptr;
  std::uint64_t id = 0;
  bool dead = false;
  // The transforms from the collider up to its root, to notice re-parenting.
  std::vector<const Transform*> chain;
  bool ownerDirty = true;
  BodyRec* body = nullptr;
  CharacterRec* character = nullptr;

  Place place = Place::None;
  ColliderGeometry geometry;
  bool trigger = false;
  Vec3 scale{1.0f};
  std::shared_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // Place::Object
  int group = 0;
  int ownerKey = 0;
  BodyRec* placedBody = nullptr;  // Place::Child: the compound it is part of
  int childIndex = -1;
  // Object: the transform's poseVersion when last pushed. Child: the
  // collider's version less the body root's, which changes only when the
  // collider moves relative to its body.
  std::uint64_t poseKey = 0;
  bool moved = false;  // pushed at least once since joining: treated as kinematic from then on
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  std::uint64_t id = 0;
  int ownerKey = 0;
  int depth = 0;
  bool dead = false;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> children;  // compound child order; null once a child left
  std::vector<std::shared_ptr<btCollisionShape>> childShapes;
  bool inWorld = false;
  bool structureDirty = true;
  bool wasActive = false;
  bool hasVehicle = false;
  std::uint64_t poseKey = 0;
  btTransform written = btTransform::getIdentity();
  // Fields the body was built from.
  float mass = 0.0f;
  bool kinematic = false;
  bool gravity = true;
  float drag = 0.0f;
  float angularDrag = 0.0f;
  Vec3 com{0.0f};
  Vec3 scale{1.0f};
};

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

struct VehicleRec {
  VehicleController* vc = nullptr;
  bool dead = false;
  BodyRec* body = nullptr;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::vector<bool> driven;
  VehicleTuning built;
  bool warned = false;
};

struct CharacterRec {
  WalkingCharacter* wc = nullptr;
  std::uint64_t id = 0;
  int ownerKey = 0;
  bool dead = false;
  std::unique_ptr<btCapsuleShape> shape;
  std::unique_ptr<btPairCachingGhostObject> ghost;
  std::unique_ptr<btKinematicCharacterController> controller;
  float halfHeight = 0.0f;
  float builtRadius = 0.0f;
  float builtHeight = 0.0f;
  float builtStep = 0.0f;
  std::uint64_t poseKey = 0;
  Vec3 writtenFeet{0.0f};
  float writtenYaw = 0.0f;
};

// Pairs of one owner (a body and its own triggers, the character and what it
// carries) never meet. Nor do two pieces of scenery (colliders without a body
// that nothing has moved since they joined): a volume lying on the ground is
// not entered by the ground.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    if (oa->isStaticObject() && ob->isStaticObject()) return false;
    const int ka = oa->getUserIndex2();
    const int kb = ob->getUserIndex2();
    return ka == 0 || ka != kb;
  }
};

}  // namespace physics_detail

using namespace physics_detail;

struct PhysicsWorld::Impl {
  Impl() {
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Resting scenery is left asleep; whatever moves is woken by the sync.
    world.setForceUpdateAllAabbs(false);
  }
  ~Impl() {
    for (auto& v : vehicles) DropVehicle(*v);
    for (auto& c : characters) DropCharacter(*c);
    for (auto& c : colliders) DropObject(*c);
    for (auto& b : bodies)
      if (b->inWorld) world.removeRigidBody(b->body.get());
  }

  // --- records --------------------------------------------------------------

  std::uint64_t nextId = 1;
  int nextOwnerKey = 1;
  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<VehicleRec>> vehicles;
  std::vector<std::unique_ptr<CharacterRec>> characters;
  std::unordered_map<const GameObject*, BodyRec*> bodyByObject;
  std::unordered_map<const GameObject*, CharacterRec*> characterByObject;
  std::vector<BodyRec*> writeOrder;  // parents before children
  bool ownersDirty = false;
  bool writeOrderDirty = false;
  bool anyDead = false;
  std::uint64_t steps = 0;

  struct Overlap {
    std::uint64_t a, b;
    ColliderRec* ra;
    ColliderRec* rb;
    bool operator<(const Overlap& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Overlap& o) const { return a == o.a && b == o.b; }
  };
  std::vector<Overlap> overlaps;  // as of the last step, sorted
  std::vector<Overlap> current;

  // --- Bullet (declared in construction order) ---------------------------------

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btGhostPairCallback ghostPairs;
  PairFilter filter;
  btSphereShape placeholder{0.1f};
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // --- helpers --------------------------------------------------------------

  static bool Participates(const Component* c) { return c && c->isActiveAndEnabled(); }

  static btTransform BodyFrame(const Transform& t, Vec3 com) {
    const Quat r = t.rotation();
    return btTransform(Bt(r), Bt(t.position() + r * com));
  }

  static btTransform ColliderWorld(const Transform& t, const ColliderGeometry& g) {
    return btTransform(Bt(t.rotation()), Bt(t.TransformPoint(g.center)));
  }

  static std::shared_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g, Vec3 scale) {
    const Vec3 s = glm::abs(scale);
    switch (g.kind) {
      case ColliderGeometry::Kind::Sphere:
        return std::shared_ptr<btCollisionShape>(
            new btSphereShape(std::max(0.005f, g.radius * std::max({s.x, s.y, s.z}))));
      case ColliderGeometry::Kind::Capsule: {
        const int a = std::clamp(g.axis, 0, 2);
        const float r = std::max(0.005f, g.radius * std::max(s[(a + 1) % 3], s[(a + 2) % 3]));
        const float cylinder = std::max(0.0f, g.height * s[a] - 2.0f * r);
        if (a == 0) return std::shared_ptr<btCollisionShape>(new btCapsuleShapeX(r, cylinder));
        if (a == 2) return std::shared_ptr<btCollisionShape>(new btCapsuleShapeZ(r, cylinder));
        return std::shared_ptr<btCollisionShape>(new btCapsuleShape(r, cylinder));
      }
      case ColliderGeometry::Kind::Plane:
        return std::shared_ptr<btCollisionShape>(new btStaticPlaneShape(btVector3(0, 1, 0), 0.0f));
      case ColliderGeometry::Kind::Box:
      default:
        return std::shared_ptr<btCollisionShape>(new btBoxShape(Bt(glm::max(g.size * s * 0.5f, Vec3(0.005f)))));
    }
  }

  static void SetAsleep(btCollisionObject& o, bool asleep) {
    const int want = asleep ? ISLAND_SLEEPING : ACTIVE_TAG;
    if (o.getActivationState() != want) o.forceActivationState(want);
  }

  // --- colliders ------------------------------------------------------------

  void DropObject(ColliderRec& c) {
    if (c.object) {
      world.removeCollisionObject(c.object.get());
      c.object.reset();
    }
  }

  void Detach(ColliderRec& c) {
    if (c.place == ColliderRec::Place::Object) DropObject(c);
    if (c.place == ColliderRec::Place::Child && c.placedBody) {
      BodyRec& b = *c.placedBody;
      if (c.childIndex >= 0 && c.childIndex < static_cast<int>(b.children.size()))
        b.children[static_cast<size_t>(c.childIndex)] = nullptr;
      b.structureDirty = true;
    }
    c.place = ColliderRec::Place::None;
    c.placedBody = nullptr;
    c.childIndex = -1;
  }

  void FindOwner(ColliderRec& c) {
    c.chain.clear();
    c.body = nullptr;
    c.character = nullptr;
    bool found = false;
    for (const Transform* t = &c.collider->transform(); t; t = t->parent()) {
      c.chain.push_back(t);
      if (found) continue;
      const GameObject& go = t->gameObject();
      if (auto it = bodyByObject.find(&go); it != bodyByObject.end()) {
        c.body = it->second;
        found = true;
      } else if (auto ct = characterByObject.find(&go); ct != characterByObject.end()) {
        c.character = ct->second;
        found = true;
      } else if (go.GetComponent<Rigidbody>() || go.GetComponent<WalkingCharacter>()) {
        // A body that is out of the world: what it carries is plain scenery.
        found = true;
      }
    }
    c.ownerDirty = false;
  }

  bool ChainChanged(const ColliderRec& c) const {
    size_t i = 0;
    for (const Transform* t = &c.collider->transform(); t; t = t->parent(), ++i)
      if (i >= c.chain.size() || c.chain[i] != t) return true;
    return i != c.chain.size();
  }

  void PlaceObject(ColliderRec& c, int group, int ownerKey, bool moved = false) {
    const Transform& t = c.collider->transform();
    c.scale = t.lossyScale();
    c.shape = MakeShape(c.geometry, c.scale);
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setWorldTransform(ColliderWorld(t, c.geometry));
    int flags = moved ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (group == kTrigger || group == kSensor) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->setUserPointer(&c);
    c.object->setUserIndex(kColliderObject);
    c.object->setUserIndex2(ownerKey);
    // Awake for its first step, so it meets sleeping neighbours at once.
    c.object->forceActivationState(ACTIVE_TAG);
    world.addCollisionObject(c.object.get(), group, MaskOf(group));
    c.place = ColliderRec::Place::Object;
    c.group = group;
    c.ownerKey = ownerKey;
    c.poseKey = t.poseVersion();
    c.moved = moved;
  }

  void Place(ColliderRec& c) {
    if (c.geometry.kind == ColliderGeometry::Kind::Plane) {
      // Endless, so never part of a body: always ground.
      PlaceObject(c, c.trigger ? kTrigger : kStatic, 0);
    } else if (c.body) {
      if (!c.trigger) {
        c.place = ColliderRec::Place::Child;
        c.placedBody = c.body;
        c.ownerKey = c.body->ownerKey;
        c.body->structureDirty = true;
      } else {
        PlaceObject(c, kTrigger, c.body->ownerKey);
      }
    } else if (c.character) {
      PlaceObject(c, c.trigger ? kTrigger : kSensor, c.character->ownerKey);
    } else {
      PlaceObject(c, c.trigger ? kTrigger : kStatic, 0);
    }
  }

  void PushObjectPose(ColliderRec& c) {
    const Transform& t = c.collider->transform();
    const std::uint64_t key = t.poseVersion();
    if (key == c.poseKey) {
      SetAsleep(*c.object, true);
      return;
    }
    c.poseKey = key;
    if (t.lossyScale() != c.scale || !c.moved) {
      // A new shape needs new collision algorithms, and scenery that starts
      // to move must meet the scenery it was kept from: join the world
      // afresh, as a moving (kinematic) object that wakes what it touches.
      DropObject(c);
      const int group = c.group;
      PlaceObject(c, group, c.ownerKey, true);
      return;
    }
    c.object->setWorldTransform(ColliderWorld(t, c.geometry));
    SetAsleep(*c.object, false);
  }

  void SyncColliders() {
    for (auto& up : colliders) {
      ColliderRec& c = *up;
      if (c.dead) continue;
      const ColliderGeometry g = c.collider->geometry();
      const bool trigger = c.collider->isTrigger;
      bool replace = false;
      if (g != c.geometry || trigger != c.trigger) {
        c.geometry = g;
        c.trigger = trigger;
        replace = true;
      }
      if (ownersDirty || c.ownerDirty || ChainChanged(c)) {
        const BodyRec* oldBody = c.body;
        const CharacterRec* oldCharacter = c.character;
        FindOwner(c);
        if (c.body != oldBody || c.character != oldCharacter) replace = true;
      }
      if (replace || c.place == ColliderRec::Place::None) {
        Detach(c);
        Place(c);  // a new object starts awake for one step
      } else if (c.place == ColliderRec::Place::Object) {
        PushObjectPose(c);
      }
    }
    ownersDirty = false;
  }

  // --- bodies ---------------------------------------------------------------

  static std::uint64_t RelativeKey(const ColliderRec& c, const BodyRec& b) {
    return c.collider->transform().poseVersion() - b.rb->transform().poseVersion();
  }

  btTransform ChildTransform(const ColliderRec& c, const btTransform& frame) const {
    return frame.inverse() * ColliderWorld(c.collider->transform(), c.geometry);
  }

  void ApplyFactors(BodyRec& b) {
    const auto bits = static_cast<unsigned>(b.rb->constraints());
    btVector3 lin(1, 1, 1), ang(1, 1, 1);
    for (int i = 0; i < 3; ++i) {
      if (bits & (static_cast<unsigned>(RigidbodyConstraints::FreezePositionX) << i)) lin[i] = 0;
      if (bits & (static_cast<unsigned>(RigidbodyConstraints::FreezeRotationX) << i)) ang[i] = 0;
    }
    btRigidBody& body = *b.body;
    body.setLinearFactor(lin);
    body.setAngularFactor(ang);
    // The setters bypass the factors, and forces gathered before the freeze
    // would still be integrated.
    body.setLinearVelocity(body.getLinearVelocity() * lin);
    body.setAngularVelocity(body.getAngularVelocity() * ang);
    const btVector3 force = body.getTotalForce();
    const btVector3 torque = body.getTotalTorque();
    body.clearForces();
    body.applyCentralForce(force);
    body.applyTorque(torque);
    body.activate(true);
  }

  void BuildBody(BodyRec& b) {
    if (b.inWorld) {
      world.removeRigidBody(b.body.get());
      b.inWorld = false;
    }
    Rigidbody& rb = *b.rb;
    const Transform& t = rb.transform();
    b.mass = rb.mass;
    b.kinematic = rb.isKinematic;
    b.gravity = rb.useGravity;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.com = rb.centerOfMass;
    b.scale = t.lossyScale();
    b.depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++b.depth;
    const btTransform frame = BodyFrame(t, b.com);

    for (ColliderRec* c : b.children)
      if (c) c->childIndex = -1;
    b.children.clear();
    b.childShapes.clear();
    auto compound = std::make_unique<btCompoundShape>(true);
    for (auto& up : colliders) {
      ColliderRec& c = *up;
      if (c.dead || c.placedBody != &b || c.place != ColliderRec::Place::Child) continue;
      c.scale = c.collider->transform().lossyScale();
      c.shape = MakeShape(c.geometry, c.scale);
      c.childIndex = static_cast<int>(b.children.size());
      c.poseKey = RelativeKey(c, b);
      compound->addChildShape(ChildTransform(c, frame), c.shape.get());
      b.children.push_back(&c);
      b.childShapes.push_back(c.shape);
    }
    const bool empty = b.children.empty();
    if (empty) compound->addChildShape(btTransform::getIdentity(), &placeholder);

    const float mass = b.kinematic ? 0.0f : std::max(b.mass, 0.001f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) compound->calculateLocalInertia(mass, inertia);
    if (!b.body) {
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
      b.body = std::make_unique<btRigidBody>(info);
      b.body->setLinearVelocity(Bt(rb.velocity_));
      b.body->setAngularVelocity(Bt(rb.angularVelocity_));
      b.body->applyCentralForce(Bt(rb.force_));
      b.body->applyCentralImpulse(Bt(rb.impulse_));
      rb.force_ = rb.impulse_ = Vec3(0.0f);
    } else {
      b.body->setCollisionShape(compound.get());
      b.body->setMassProps(mass, inertia);
    }
    b.compound = std::move(compound);
    btRigidBody& body = *b.body;
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setCenterOfMassTransform(frame);
    body.setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
    if (b.gravity) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
    body.updateInertiaTensor();
    ApplyFactors(b);
    if (b.kinematic) body.setLinearVelocity(btVector3(0, 0, 0)), body.setAngularVelocity(btVector3(0, 0, 0));
    // Kinematic bodies must stay awake to report their motion; vehicles must,
    // or a parked car never notices its throttle again.
    body.forceActivationState(b.kinematic || b.hasVehicle ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setUserPointer(&b);
    body.setUserIndex(kBodyObject);
    body.setUserIndex2(b.ownerKey);
    const int group = empty ? kNothing : (b.kinematic ? kKinematic : kDynamic);
    world.addRigidBody(&body, group, MaskOf(group));
    b.inWorld = true;
    b.written = body.getWorldTransform();
    b.poseKey = t.poseVersion();
    b.structureDirty = false;
    b.wasActive = true;
    writeOrderDirty = true;
  }

  void SyncBodies() {
    for (auto& up : bodies) {
      BodyRec& b = *up;
      if (b.dead) continue;
      const Rigidbody& rb = *b.rb;
      if (rb.mass != b.mass || rb.isKinematic != b.kinematic || rb.centerOfMass != b.com) b.structureDirty = true;
      if (b.structureDirty) {
        BuildBody(b);
        continue;
      }
      btRigidBody& body = *b.body;
      if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
      }
      if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        body.setFlags(b.gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(b.gravity ? world.getGravity() : btVector3(0, 0, 0));
        body.activate(true);
      }
      const Transform& t = rb.transform();
      if (t.poseVersion() != b.poseKey && t.lossyScale() != b.scale) {
        // Rescaled: every shape below changes.
        BuildBody(b);
        continue;
      }
      if (t.poseVersion() != b.poseKey) {
        b.poseKey = t.poseVersion();
        const btTransform frame = BodyFrame(t, b.com);
        b.written = frame;
        if (b.kinematic) {
          // Bullet derives the push velocity from the previous pose.
          body.setWorldTransform(frame);
        } else {
          body.setCenterOfMassTransform(frame);
          body.activate(true);
        }
      }
      // Colliders moving on the body (a part a script turns, a load carried along).
      bool moved = false;
      const btTransform frame = body.getWorldTransform();
      for (ColliderRec* c : b.children) {
        if (!c) continue;
        const std::uint64_t key = RelativeKey(*c, b);
        if (key == c->poseKey) continue;
        c->poseKey = key;
        if (c->collider->transform().lossyScale() != c->scale) {
          b.structureDirty = true;
          break;
        }
        b.compound->updateChildTransform(c->childIndex, ChildTransform(*c, frame), false);
        moved = true;
      }
      if (b.structureDirty) {
        BuildBody(b);
      } else if (moved) {
        b.compound->recalculateLocalAabb();
        body.activate(true);
      }
    }
    if (writeOrderDirty) {
      writeOrder.clear();
      for (auto& b : bodies)
        if (!b->dead) writeOrder.push_back(b.get());
      std::stable_sort(writeOrder.begin(), writeOrder.end(),
                       [](const BodyRec* x, const BodyRec* y) { return x->depth < y->depth; });
      writeOrderDirty = false;
    }
  }

  // --- vehicles -------------------------------------------------------------

  void DropVehicle(VehicleRec& v) {
    if (v.vehicle) world.removeAction(v.vehicle.get());
    if (v.body && !v.body->dead) {
      v.body->hasVehicle = false;
      if (v.body->body && !v.body->kinematic) v.body->body->forceActivationState(ACTIVE_TAG);
    }
    v.vehicle.reset();
    v.raycaster.reset();
    v.body = nullptr;
  }

  void BuildVehicle(VehicleRec& v, BodyRec& b) {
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
    v.raycaster = std::make_unique<WheelRaycaster>(world, b.ownerKey);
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
    world.addAction(v.vehicle.get());
    v.body = &b;
    v.built = tu;
    b.hasVehicle = true;
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  }

  // The tuning is the one place a vehicle's mass is set; it reaches the body
  // before the body syncs.
  void TuneVehicleBodies() {
    for (auto& up : vehicles) {
      if (up->dead) continue;
      const VehicleTuning& tu = up->vc->tuning;
      if (auto* rb = up->vc->gameObject().GetComponent<Rigidbody>()) {
        if (rb->mass != tu.mass) rb->mass = tu.mass;
        if (rb->centerOfMass != tu.centerOfMass) rb->centerOfMass = tu.centerOfMass;
      }
    }
  }

  void SyncVehicles(float dt) {
    for (auto& up : vehicles) {
      VehicleRec& v = *up;
      if (v.dead) continue;
      auto it = bodyByObject.find(&v.vc->gameObject());
      BodyRec* b = it == bodyByObject.end() ? nullptr : it->second;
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
  void HoldOnSlope(VehicleRec& v, BodyRec& b, const WheelCommand& cmd, float dt) {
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

  static float ForwardSpeed(const btRigidBody& body) {
    const btVector3 fwd = body.getWorldTransform().getBasis().getColumn(2);
    return body.getLinearVelocity().dot(fwd);
  }

  // --- the walking character --------------------------------------------------

  void DropCharacter(CharacterRec& c) {
    if (c.controller) world.removeAction(c.controller.get());
    if (c.ghost) world.removeCollisionObject(c.ghost.get());
    c.controller.reset();
    c.ghost.reset();
    c.shape.reset();
  }

  static Quat YawRotation(float yaw) { return glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0)); }

  void BuildCharacter(CharacterRec& c) {
    DropCharacter(c);
    WalkingCharacter& w = *c.wc;
    c.builtRadius = w.radius;
    c.builtHeight = w.height;
    c.builtStep = w.stepHeight;
    const float r = std::max(0.05f, w.radius);
    const float h = std::max(w.height, 2.0f * r + 0.01f);
    // The controller's sweeps let the capsule sink by the allowed penetration;
    // the feet are put back on the ground.
    c.halfHeight = 0.5f * h - world.getDispatchInfo().m_allowedCcdPenetration;
    c.shape = std::make_unique<btCapsuleShape>(r, h - 2.0f * r);
    c.ghost = std::make_unique<btPairCachingGhostObject>();
    c.ghost->setCollisionShape(c.shape.get());
    c.ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    c.ghost->setUserPointer(&c);
    c.ghost->setUserIndex(kCharacterObject);
    c.ghost->setUserIndex2(c.ownerKey);
    const Vec3 feet = w.transform().position();
    c.ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(feet + Vec3(0, c.halfHeight, 0))));
    c.ghost->forceActivationState(DISABLE_DEACTIVATION);
    world.addCollisionObject(c.ghost.get(), kCharacter, MaskOf(kCharacter));
    c.controller = std::make_unique<btKinematicCharacterController>(c.ghost.get(), c.shape.get(),
                                                                    std::max(0.0f, w.stepHeight), btVector3(0, 1, 0));
    c.controller->setGravity(btVector3(0, -std::max(0.1f, w.gravity), 0));
    c.controller->setMaxSlope(glm::radians(std::clamp(w.maxSlope, 1.0f, 89.0f)));
    // The controller starts with +z up and turns the ghost over when told +y
    // is up: the capsule would lie on its side and sink to its radius.
    c.ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(feet + Vec3(0, c.halfHeight, 0))));
    world.addAction(c.controller.get());
    c.poseKey = w.transform().poseVersion();
    c.writtenFeet = feet;
    c.writtenYaw = w.yaw_;
  }

  void SyncCharacters(float dt) {
    for (auto& up : characters) {
      CharacterRec& c = *up;
      if (c.dead) continue;
      WalkingCharacter& w = *c.wc;
      if (!c.controller || w.radius != c.builtRadius || w.height != c.builtHeight || w.stepHeight != c.builtStep)
        BuildCharacter(c);
      c.controller->setGravity(btVector3(0, -std::max(0.1f, w.gravity), 0));
      const Transform& t = w.transform();
      if (t.poseVersion() != c.poseKey) {
        // Placed by a script: start from there, standing.
        const Vec3 feet = t.position();
        c.controller->warp(Bt(feet + Vec3(0, c.halfHeight, 0)));
        c.controller->setLinearVelocity(btVector3(0, 0, 0));
        w.yaw_ = t.eulerAngles().y;
        c.poseKey = t.poseVersion();
        c.writtenFeet = feet;
        c.writtenYaw = w.yaw_;
      }
      const Vec3 v = w.Walk(dt);
      c.controller->setWalkDirection(Bt(v * dt));
    }
  }

  // --- after the step ---------------------------------------------------------

  void WriteBack() {
    for (BodyRec* b : writeOrder) {
      if (b->dead || !b->inWorld || b->kinematic) continue;
      const bool active = b->body->isActive();
      if (!active && !b->wasActive) continue;
      b->wasActive = active;
      const btTransform& f = b->body->getWorldTransform();
      // A resting or frozen body leaves its transform (and what hangs below it) alone.
      if (f.getOrigin() == b->written.getOrigin() && f.getRotation() == b->written.getRotation() &&
          b->poseKey == b->rb->transform().poseVersion())
        continue;
      b->written = f;
      const Quat r = ToQuat(f.getRotation());
      Transform& t = b->rb->transform();
      t.SetPositionAndRotation(ToVec(f.getOrigin()) - r * b->com, r);
      b->poseKey = t.poseVersion();
    }
    for (auto& up : characters) {
      CharacterRec& c = *up;
      if (c.dead || !c.controller) continue;
      const Vec3 feet = ToVec(c.ghost->getWorldTransform().getOrigin()) - Vec3(0, c.halfHeight, 0);
      const float yaw = c.wc->yaw_;
      if (feet == c.writtenFeet && yaw == c.writtenYaw) continue;
      Transform& t = c.wc->transform();
      t.SetPositionAndRotation(feet, YawRotation(yaw));
      c.poseKey = t.poseVersion();
      c.writtenFeet = feet;
      c.writtenYaw = yaw;
    }
  }

  ColliderRec* Resolve(const btCollisionObject* o, int index) const {
    switch (o->getUserIndex()) {
      case kColliderObject:
        return static_cast<ColliderRec*>(o->getUserPointer());
      case kBodyObject: {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        if (index < 0 || index >= static_cast<int>(b->children.size())) return nullptr;
        return b->children[static_cast<size_t>(index)];
      }
      default:
        return nullptr;
    }
  }

  static bool MayTrigger(const btCollisionObject* o) {
    return o->getUserIndex() == kColliderObject && static_cast<const ColliderRec*>(o->getUserPointer())->trigger;
  }

  struct Delivery {
    Ref<Collider> a, b;
    Ref<GameObject> aOwner, bOwner;  // the objects of the bodies they belong to, if other than their own
  };

  static GameObject* OwnerObject(const ColliderRec& c) {
    GameObject* owner = nullptr;
    if (c.body && !c.body->dead) owner = &c.body->rb->gameObject();
    if (c.character && !c.character->dead) owner = &c.character->wc->gameObject();
    return owner == &c.collider->gameObject() ? nullptr : owner;
  }

  // Overlaps that began in this step, from the contacts the step computed.
  std::vector<Delivery> CollectEnters() {
    current.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      if (points == 0) continue;
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      if (!MayTrigger(o0) && !MayTrigger(o1)) continue;
      for (int p = 0; p < points; ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        if (pt.getDistance() >= 0.0f) continue;
        ColliderRec* a = Resolve(o0, pt.m_index0);
        ColliderRec* b = Resolve(o1, pt.m_index1);
        if (!a || !b || a == b || a->dead || b->dead) continue;
        if (a->id > b->id) std::swap(a, b);
        current.push_back({a->id, b->id, a, b});
      }
    }
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    std::vector<Delivery> enters;
    auto old = overlaps.begin();
    for (const Overlap& o : current) {
      while (old != overlaps.end() && *old < o) ++old;
      if (old != overlaps.end() && *old == o) continue;
      enters.push_back({o.ra->collider, o.rb->collider, OwnerObject(*o.ra), OwnerObject(*o.rb)});
    }
    overlaps.swap(current);
    return enters;
  }

  static void DeliverTo(GameObject& target, Collider& other) {
    std::vector<Ref<Component>> list;
    list.reserve(target.components().size());
    for (auto& c : target.components()) list.emplace_back(c.get());
    for (auto& r : list)
      if (Component* c = r.get(); c && c->awoken() && c->isActiveAndEnabled()) c->OnTriggerEnter(other);
  }

  static void Deliver(const std::vector<Delivery>& enters) {
    // Handlers may switch anything off; every call checks again who still takes part.
    auto both = [](const Delivery& d) { return Participates(d.a.get()) && Participates(d.b.get()); };
    for (const Delivery& d : enters) {
      if (!both(d)) continue;
      DeliverTo(d.a->gameObject(), *d.b);
      if (both(d) && d.aOwner) DeliverTo(*d.aOwner, *d.b);
      if (both(d)) DeliverTo(d.b->gameObject(), *d.a);
      if (both(d) && d.bOwner) DeliverTo(*d.bOwner, *d.a);
    }
  }

  // --- removal ----------------------------------------------------------------

  void Purge() {
    if (!anyDead) return;
    for (auto& c : colliders) {
      if (c->dead) continue;
      if (c->placedBody && c->placedBody->dead) {
        c->place = ColliderRec::Place::None;
        c->placedBody = nullptr;
        c->childIndex = -1;
      }
      if (c->body && c->body->dead) {
        c->body = nullptr;
        c->ownerDirty = true;
      }
      if (c->character && c->character->dead) {
        c->character = nullptr;
        c->ownerDirty = true;
      }
    }
    for (auto& b : bodies)
      if (!b->dead)
        for (ColliderRec*& child : b->children)
          if (child && child->dead) child = nullptr;
    auto erase = [](auto& list) {
      list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return r->dead; }), list.end());
    };
    erase(colliders);
    erase(bodies);
    erase(vehicles);
    erase(characters);
    writeOrderDirty = true;
    anyDead = false;
  }
};

// --- PhysicsWorld -----------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine&) : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Engine& engine) { return engine.GetSubsystem<PhysicsWorld>(); }

Vec3 PhysicsWorld::gravity() const { return ToVec(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->world.setGravity(Bt(g));
  for (auto& b : impl_->bodies)
    if (!b->dead && b->body && b->gravity) {
      b->body->setGravity(Bt(g));
      b->body->activate(true);
    }
}

int PhysicsWorld::colliderCount() const {
  int n = 0;
  for (auto& c : impl_->colliders) n += c->dead ? 0 : 1;
  return n;
}

int PhysicsWorld::bodyCount() const {
  int n = 0;
  for (auto& b : impl_->bodies) n += b->dead || !b->inWorld ? 0 : 1;
  return n;
}

std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::FixedStep(Engine&, float dt) {
  Impl& w = *impl_;
  w.Purge();
  w.SyncColliders();
  w.TuneVehicleBodies();
  w.SyncBodies();
  w.SyncVehicles(dt);
  w.SyncCharacters(dt);
  w.world.stepSimulation(dt, 0);
  w.WriteBack();
  ++w.steps;
  Impl::Deliver(w.CollectEnters());
}

// --- registration -----------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
  if (c.rec_) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = &c;
  rec->id = impl_->nextId++;
  rec->geometry = c.geometry();
  rec->trigger = c.isTrigger;
  c.rec_.Set(rec.get());
  impl_->colliders.push_back(std::move(rec));
}

void PhysicsWorld::Remove(Collider& c) {
  ColliderRec* rec = c.rec_.get();
  if (!rec) return;
  impl_->Detach(*rec);
  rec->dead = true;
  rec->collider = nullptr;
  c.rec_.Reset();
  impl_->anyDead = true;
}

void PhysicsWorld::Add(Rigidbody& rb) {
  if (rb.rec_) return;
  auto rec = std::make_unique<BodyRec>();
  rec->rb = &rb;
  rec->id = impl_->nextId++;
  rec->ownerKey = impl_->nextOwnerKey++;
  for (const Transform* t = rb.transform().parent(); t; t = t->parent()) ++rec->depth;
  rb.rec_.Set(rec.get());
  impl_->bodyByObject[&rb.gameObject()] = rec.get();
  impl_->bodies.push_back(std::move(rec));
  impl_->ownersDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& rb) {
  BodyRec* rec = rb.rec_.get();
  if (!rec) return;
  Impl& w = *impl_;
  if (rec->body) {
    rb.velocity_ = ToVec(rec->body->getLinearVelocity());
    rb.angularVelocity_ = ToVec(rec->body->getAngularVelocity());
  }
  for (auto& v : w.vehicles)
    if (v->body == rec) w.DropVehicle(*v);
  if (rec->inWorld) w.world.removeRigidBody(rec->body.get());
  rec->inWorld = false;
  for (ColliderRec* c : rec->children)
    if (c) c->childIndex = -1;
  rec->children.clear();
  if (auto it = w.bodyByObject.find(&rb.gameObject()); it != w.bodyByObject.end() && it->second == rec)
    w.bodyByObject.erase(it);
  rec->dead = true;
  rec->rb = nullptr;
  rb.rec_.Reset();
  w.ownersDirty = true;
  w.anyDead = true;
}

void PhysicsWorld::Add(VehicleController& v) {
  if (v.rec_) return;
  auto rec = std::make_unique<VehicleRec>();
  rec->vc = &v;
  v.rec_.Set(rec.get());
  impl_->vehicles.push_back(std::move(rec));
}

void PhysicsWorld::Remove(VehicleController& v) {
  VehicleRec* rec = v.rec_.get();
  if (!rec) return;
  impl_->DropVehicle(*rec);
  rec->dead = true;
  rec->vc = nullptr;
  v.rec_.Reset();
  impl_->anyDead = true;
}

void PhysicsWorld::Add(WalkingCharacter& w) {
  if (w.rec_) return;
  auto rec = std::make_unique<CharacterRec>();
  rec->wc = &w;
  rec->id = impl_->nextId++;
  rec->ownerKey = impl_->nextOwnerKey++;
  w.rec_.Set(rec.get());
  impl_->characterByObject[&w.gameObject()] = rec.get();
  impl_->characters.push_back(std::move(rec));
  impl_->ownersDirty = true;
}

void PhysicsWorld::Remove(WalkingCharacter& w) {
  CharacterRec* rec = w.rec_.get();
  if (!rec) return;
  impl_->DropCharacter(*rec);
  if (auto it = impl_->characterByObject.find(&w.gameObject());
      it != impl_->characterByObject.end() && it->second == rec)
    impl_->characterByObject.erase(it);
  rec->dead = true;
  rec->wc = nullptr;
  w.rec_.Reset();
  impl_->ownersDirty = true;
  impl_->anyDead = true;
}

// --- body operations ------------------------------------------------------------

void PhysicsWorld::ApplyConstraints(Rigidbody& rb) {
  BodyRec* rec = rb.rec_.get();
  if (rec && rec->body) impl_->ApplyFactors(*rec);
}

Vec3 PhysicsWorld::Velocity(const Rigidbody& rb) const {
  const BodyRec* rec = rb.rec_.get();
  return rec && rec->body ? ToVec(rec->body->getLinearVelocity()) : rb.velocity_;
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, Vec3 v) {
  BodyRec* rec = rb.rec_.get();
  if (!rec || !rec->body) {
    rb.velocity_ = v;
    return;
  }
  rec->body->setLinearVelocity(Bt(v));
  rec->body->activate(true);
}

Vec3 PhysicsWorld::AngularVelocity(const Rigidbody& rb) const {
  const BodyRec* rec = rb.rec_.get();
  return rec && rec->body ? ToVec(rec->body->getAngularVelocity()) : rb.angularVelocity_;
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& rb, Vec3 w) {
  BodyRec* rec = rb.rec_.get();
  if (!rec || !rec->body) {
    rb.angularVelocity_ = w;
    return;
  }
  rec->body->setAngularVelocity(Bt(w));
  rec->body->activate(true);
}

void PhysicsWorld::AddForce(Rigidbody& rb, Vec3 f) {
  BodyRec* rec = rb.rec_.get();
  if (!rec || !rec->body) {
    rb.force_ += f;
    return;
  }
  rec->body->applyCentralForce(Bt(f));
  rec->body->activate(true);
}

void PhysicsWorld::AddImpulse(Rigidbody& rb, Vec3 j) {
  BodyRec* rec = rb.rec_.get();
  if (!rec || !rec->body) {
    rb.impulse_ += j;
    return;
  }
  rec->body->applyCentralImpulse(Bt(j));
  rec->body->activate(true);
}

bool PhysicsWorld::Sleeping(const Rigidbody& rb) const {
  const BodyRec* rec = rb.rec_.get();
  return rec && rec->body && rec->inWorld && !rec->body->isActive();
}

float PhysicsWorld::ForwardSpeed(const VehicleController& v) const {
  const VehicleRec* rec = v.rec_.get();
  return rec && rec->body && rec->body->body ? Impl::ForwardSpeed(*rec->body->body) : 0.0f;
}

int PhysicsWorld::WheelCount(const VehicleController& v) const {
  const VehicleRec* rec = v.rec_.get();
  return rec && rec->vehicle ? rec->vehicle->getNumWheels() : 0;
}

int PhysicsWorld::WheelsOnGround(const VehicleController& v) const {
  const VehicleRec* rec = v.rec_.get();
  if (!rec || !rec->vehicle) return 0;
  int n = 0;
  for (int i = 0; i < rec->vehicle->getNumWheels(); ++i)
    n += rec->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  return n;
}

bool PhysicsWorld::WheelPose(const VehicleController& v, int index, Vec3& position, Quat& rotation) const {
  const VehicleRec* rec = v.rec_.get();
  if (!rec || !rec->vehicle || index < 0 || index >= rec->vehicle->getNumWheels()) return false;
  const btTransform& t = rec->vehicle->getWheelInfo(index).m_worldTransform;
  position = ToVec(t.getOrigin());
  rotation = ToQuat(t.getRotation());
  return true;
}

bool PhysicsWorld::Grounded(const WalkingCharacter& w) const {
  const CharacterRec* rec = w.rec_.get();
  return rec && rec->controller && rec->controller->onGround();
}

// --- queries --------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                bool hitTriggers) const {
  const float len = glm::length(direction);
  if (len <= 0.0f || maxDistance <= 0.0f) return std::nullopt;
  const Vec3 dir = direction / len;
  const btVector3 from = Bt(origin);
  const btVector3 to = Bt(origin + dir * maxDistance);
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& f, const btVector3& t, const Impl& impl) : ClosestRayResultCallback(f, t), impl(impl) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderRec* c = impl.Resolve(r.m_collisionObject, index);
      // Something that is no collider any more (or the character's capsule) is looked through.
      if (!c || c->dead) return m_closestHitFraction;
      hit = c->collider;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    const Impl& impl;
    Collider* hit = nullptr;
  };
  Callback cb(from, to, *impl_);
  cb.m_collisionFilterGroup = kDynamic;
  cb.m_collisionFilterMask = kSolid | (hitTriggers ? kTrigger : 0);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.hit) return std::nullopt;
  RaycastHit hit;
  hit.point = ToVec(cb.m_hitPointWorld);
  hit.normal = glm::normalize(ToVec(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.collider = cb.hit;
  return hit;
}

}  // namespace ws
