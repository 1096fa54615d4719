#pragma once
// The physics world's records and Bullet objects, shared by the parts of the
// implementation behind PhysicsWorld (bodies, vehicles, characters, trigger
// delivery). Internal to platform/physics: nothing outside includes it.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/VehicleController.h"

namespace ws {

class GameObject;
class Rigidbody;
class Transform;
class WalkingCharacter;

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

struct VehicleRec {
  VehicleController* vc = nullptr;
  bool dead = false;
  BodyRec* body = nullptr;
  std::unique_ptr<btVehicleRaycaster> raycaster;  // WheelRaycaster (PhysicsVehicles.cpp)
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

// Everything the parts share: the records in registration order (so nothing is
// ordered by address and runs repeat bit for bit), the lookups by object, and
// the one Bullet world.
struct WorldState {
  WorldState();

  static bool Participates(const Component* c) { return c && c->isActiveAndEnabled(); }

  std::uint64_t nextId = 1;
  int nextOwnerKey = 1;
  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<VehicleRec>> vehicles;
  std::vector<std::unique_ptr<CharacterRec>> characters;
  std::unordered_map<const GameObject*, BodyRec*> bodyByObject;
  std::unordered_map<const GameObject*, CharacterRec*> characterByObject;
  bool ownersDirty = false;  // a body or character came or went: colliders look for their owner again
  bool anyDead = false;
  std::uint64_t steps = 0;
  bool gatherWheelRays = true;  // see PhysicsWorld::SetGatherWheelRays

  // Bullet, declared in construction order.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btGhostPairCallback ghostPairs;
  PairFilter filter;
  btSphereShape placeholder{0.1f};  // the shape of a body without a solid collider
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace physics_detail
}  // namespace ws
