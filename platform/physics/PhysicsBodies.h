#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsState.h"
#include "platform/physics/PhysicsWorld.h"

namespace ws {

// Colliders and rigid bodies: each step the scene's colliders and bodies are
// pushed into the Bullet world (activation, re-parenting, moved transforms,
// edited fields; solid colliders below a body become children of its compound
// shape), and after the step the dynamic bodies write their poses back,
// parents before children.
class PhysicsWorld::Bodies {
 public:
  explicit Bodies(physics_detail::WorldState& state) : s_(state) {}

  void SyncColliders();
  void SyncBodies();
  void WriteBack();

  // A collider leaving: out of the world or out of its body's compound.
  void Detach(physics_detail::ColliderRec& c);
  // A body leaving: its velocities kept on the component, out of the world.
  void Release(physics_detail::BodyRec& b);
  // The body's freeze flags as Bullet factors, acting at once.
  static void ApplyFactors(physics_detail::BodyRec& b);
  void MarkWriteOrderDirty() { writeOrderDirty_ = true; }
  // At the end: every collider object and body out of the world.
  void DropAll();

 private:
  using ColliderRec = physics_detail::ColliderRec;
  using BodyRec = physics_detail::BodyRec;

  static btTransform BodyFrame(const Transform& t, Vec3 com);
  static btTransform ColliderWorld(const Transform& t, const ColliderGeometry& g);
  static std::shared_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g, Vec3 scale);
  static void SetAsleep(btCollisionObject& o, bool asleep);
  static std::uint64_t RelativeKey(const ColliderRec& c, const BodyRec& b);

  void DropObject(ColliderRec& c);
  void FindOwner(ColliderRec& c);
  bool ChainChanged(const ColliderRec& c) const;
  void PlaceObject(ColliderRec& c, int group, int ownerKey, bool moved = false);
  void Place(ColliderRec& c);
  void PushObjectPose(ColliderRec& c);
  btTransform ChildTransform(const ColliderRec& c, const btTransform& frame) const;
  void BuildBody(BodyRec& b);

  physics_detail::WorldState& s_;
  std::vector<BodyRec*> writeOrder_;  // parents before children
  bool writeOrderDirty_ = false;
};

}  // namespace ws
