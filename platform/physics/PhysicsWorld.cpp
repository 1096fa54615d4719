// The one front of the physics: registration, the order of a step, and the
// queries. The work is done by concern behind it: PhysicsBodies (colliders
// and rigid bodies), PhysicsVehicles, PhysicsCharacters and TriggerDelivery,
// over the records and Bullet objects of PhysicsState.
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBodies.h"
#include "platform/physics/PhysicsCharacters.h"
#include "platform/physics/PhysicsState.h"
#include "platform/physics/PhysicsVehicles.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerDelivery.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WalkingCharacter.h"

namespace ws {

using namespace physics_detail;

// The state is declared first, so it is constructed before the four helpers that keep a reference
// to it and destroyed after them.
struct PhysicsWorld::Impl {
  WorldState s;
  Bodies bodies{s};
  Vehicles vehicles{s};
  Characters characters{s};
  TriggerDelivery triggers{s};

  // The helpers are emptied here, while the shared state is still whole. Vehicles go before bodies
  // because their wheels are built on a body.
  ~Impl() {
    vehicles.DropAll();
    characters.DropAll();
    bodies.DropAll();
  }

  // Records of what left are erased only here, between steps, so no pointer
  // into them is ever left dangling during a step.
  void Purge() {
    // The Remove methods set this flag, so a step in which nothing left skips the scans below.
    if (!s.anyDead) return;
    // The surviving colliders let go of dead bodies and characters first; the erase further down
    // frees those records, and a pointer kept here would then dangle.
    for (auto& c : s.colliders) {
      if (c->dead) continue;
      // The collider sat in the shape of a body that is gone, so it goes back to being placed
      // nowhere, with no child index.
      if (c->placedBody && c->placedBody->dead) {
        c->place = ColliderRec::Place::None;
        c->placedBody = nullptr;
        c->childIndex = -1;
      }
      // Losing the owner also marks the collider's ownership as out of date, as it does for a
      // character below.
      if (c->body && c->body->dead) {
        c->body = nullptr;
        c->ownerDirty = true;
      }
      if (c->character && c->character->dead) {
        c->character = nullptr;
        c->ownerDirty = true;
      }
    }
    // The opposite direction: surviving bodies forget dead colliders. The slot is nulled rather
    // than erased, so the other children keep their positions in the list.
    for (auto& b : s.bodies)
      if (!b->dead)
        for (ColliderRec*& child : b->children)
          if (child && child->dead) child = nullptr;
    // remove_if keeps the survivors in order, and dropping the unique_ptrs frees the dead records.
    auto erase = [](auto& list) {
      list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return r->dead; }), list.end());
    };
    erase(s.colliders);
    erase(s.bodies);
    erase(s.vehicles);
    erase(s.characters);
    bodies.MarkWriteOrderDirty();
    s.anyDead = false;
  }
};

// --- PhysicsWorld -----------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine&) : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can only destroy Impl where its full type is known.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Engine& engine) { return engine.GetSubsystem<PhysicsWorld>(); }

Vec3 PhysicsWorld::gravity() const { return ToVec(impl_->s.world.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->s.world.setGravity(Bt(g));
  // Each Bullet body carries its own gravity, so the new value is also written to those that use
  // it. They are woken because a sleeping body would otherwise keep hanging or resting under the
  // old pull.
  for (auto& b : impl_->s.bodies)
    if (!b->dead && b->body && b->gravity) {
      b->body->setGravity(Bt(g));
      b->body->activate(true);
    }
}

int PhysicsWorld::colliderCount() const {
  int n = 0;
  // Records removed since the last purge are still in the list, so they are skipped.
  for (auto& c : impl_->s.colliders) n += c->dead ? 0 : 1;
  return n;
}

int PhysicsWorld::bodyCount() const {
  int n = 0;
  for (auto& b : impl_->s.bodies) n += b->dead || !b->inWorld ? 0 : 1;
  return n;
}

std::uint64_t PhysicsWorld::stepCount() const { return impl_->s.steps; }

void PhysicsWorld::SetGatherWheelRays(bool on) { impl_->s.gatherWheelRays = on; }

// The order matters: records are purged before anything walks them, vehicle masses are set before
// the bodies sync, and wheels are synced once their bodies are up to date. Poses are written back
// only after the world has advanced.
void PhysicsWorld::FixedStep(Engine&, float dt) {
  Impl& w = *impl_;
  w.Purge();
  w.bodies.SyncColliders();
  w.vehicles.TuneVehicleBodies();
  w.bodies.SyncBodies();
  w.vehicles.SyncVehicles(dt);
  w.characters.SyncCharacters(dt);
  // With zero substeps Bullet advances once by exactly dt, without splitting it up or carrying a
  // remainder over to the next call.
  w.s.world.stepSimulation(dt, 0);
  w.bodies.WriteBack();
  w.characters.WriteBack();
  ++w.s.steps;
  // Delivered last, so a handler sees the poses and the step count of this step. A component that
  // a handler removes is only marked dead, and its record survives until the next purge.
  TriggerDelivery::Deliver(w.triggers.CollectEnters());
}

// --- registration -----------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
  // A second Add of a registered component does nothing.
  if (c.rec_) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = &c;
  rec->id = impl_->s.nextId++;
  rec->geometry = c.geometry();
  rec->trigger = c.isTrigger;
  // The component keeps a plain pointer while the list owns the record. The record is allocated on
  // its own, so its address holds when the list grows.
  c.rec_.Set(rec.get());
  impl_->s.colliders.push_back(std::move(rec));
}

// The collider is detached at once, but its record stays, marked dead and without its component,
// until Purge. Removing an unregistered collider does nothing.
void PhysicsWorld::Remove(Collider& c) {
  ColliderRec* rec = c.rec_.get();
  if (!rec) return;
  impl_->bodies.Detach(*rec);
  rec->dead = true;
  rec->collider = nullptr;
  c.rec_.Reset();
  impl_->s.anyDead = true;
}

void PhysicsWorld::Add(Rigidbody& rb) {
  if (rb.rec_) return;
  auto rec = std::make_unique<BodyRec>();
  rec->rb = &rb;
  rec->id = impl_->s.nextId++;
  rec->ownerKey = impl_->s.nextOwnerKey++;
  // Adds one for each ancestor of the object: a body two levels below a root adds 2, a body on a
  // root adds nothing.
  for (const Transform* t = rb.transform().parent(); t; t = t->parent()) ++rec->depth;
  rb.rec_.Set(rec.get());
  // If the object already has an entry, the newer record replaces it.
  impl_->s.bodyByObject[&rb.gameObject()] = rec.get();
  impl_->s.bodies.push_back(std::move(rec));
  impl_->s.ownersDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& rb) {
  BodyRec* rec = rb.rec_.get();
  if (!rec) return;
  Impl& w = *impl_;
  // Vehicles standing on this body lose their wheels first, while the body still exists.
  for (auto& v : w.s.vehicles)
    if (v->body == rec) w.vehicles.DropVehicle(*v);
  w.bodies.Release(*rec);
  // Erased only if the entry is still this record; another body on the same object may have taken
  // it over.
  if (auto it = w.s.bodyByObject.find(&rb.gameObject()); it != w.s.bodyByObject.end() && it->second == rec)
    w.s.bodyByObject.erase(it);
  rec->dead = true;
  rec->rb = nullptr;
  rb.rec_.Reset();
  w.s.ownersDirty = true;
  w.s.anyDead = true;
}

// Only the record is made here. The wheels are built during a step, so until then the wheel
// queries report none.
void PhysicsWorld::Add(VehicleController& v) {
  if (v.rec_) return;
  auto rec = std::make_unique<VehicleRec>();
  rec->vc = &v;
  v.rec_.Set(rec.get());
  impl_->s.vehicles.push_back(std::move(rec));
}

void PhysicsWorld::Remove(VehicleController& v) {
  VehicleRec* rec = v.rec_.get();
  if (!rec) return;
  impl_->vehicles.DropVehicle(*rec);
  rec->dead = true;
  rec->vc = nullptr;
  v.rec_.Reset();
  impl_->s.anyDead = true;
}

void PhysicsWorld::Add(WalkingCharacter& w) {
  if (w.rec_) return;
  auto rec = std::make_unique<CharacterRec>();
  rec->wc = &w;
  rec->id = impl_->s.nextId++;
  // Owner keys come from the same counter as those of rigid bodies, so a character and a body
  // never share one.
  rec->ownerKey = impl_->s.nextOwnerKey++;
  w.rec_.Set(rec.get());
  impl_->s.characterByObject[&w.gameObject()] = rec.get();
  impl_->s.characters.push_back(std::move(rec));
  impl_->s.ownersDirty = true;
}

void PhysicsWorld::Remove(WalkingCharacter& w) {
  CharacterRec* rec = w.rec_.get();
  if (!rec) return;
  impl_->characters.DropCharacter(*rec);
  // As with bodies, an entry that now belongs to another character on the object is left alone.
  if (auto it = impl_->s.characterByObject.find(&w.gameObject());
      it != impl_->s.characterByObject.end() && it->second == rec)
    impl_->s.characterByObject.erase(it);
  rec->dead = true;
  rec->wc = nullptr;
  w.rec_.Reset();
  impl_->s.ownersDirty = true;
  impl_->s.anyDead = true;
}

// --- body operations ------------------------------------------------------------

void PhysicsWorld::ApplyConstraints(Rigidbody& rb) {
  // Without a Bullet body there is nothing to update; Rigidbody::SetConstraints has already stored
  // the new value in the component.
  BodyRec* rec = rb.rec_.get();
  if (rec && rec->body) Bodies::ApplyFactors(*rec);
}

Vec3 PhysicsWorld::Velocity(const Rigidbody& rb) const {
  const BodyRec* rec = rb.rec_.get();
  // A registered component may not have its Bullet body yet; until then the value held in the
  // component is the answer.
  return rec && rec->body ? ToVec(rec->body->getLinearVelocity()) : rb.velocity_;
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, Vec3 v) {
  BodyRec* rec = rb.rec_.get();
  // Before the Bullet body exists the value is kept in the component. The other writes below
  // follow the same pattern.
  if (!rec || !rec->body) {
    rb.velocity_ = v;
    return;
  }
  rec->body->setLinearVelocity(Bt(v));
  // A sleeping body is not integrated, so without waking it the new velocity would have no effect.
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
    // Adds up, so several forces given before the body exists all count.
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
  // A body that is outside the world does not count as asleep.
  return rec && rec->body && rec->inWorld && !rec->body->isActive();
}

float PhysicsWorld::ForwardSpeed(const VehicleController& v) const {
  const VehicleRec* rec = v.rec_.get();
  return rec && rec->body && rec->body->body ? Vehicles::ForwardSpeed(*rec->body->body) : 0.0f;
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
  // On false, position and rotation are left as the caller had them.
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
  // The empty function means that no collider is looked through.
  return Raycast(origin, direction, maxDistance, hitTriggers, {});
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers,
                                                const std::function<bool(const Collider&)>& lookThrough) const {
  // The direction may have any length except zero, which would divide by zero below. With
  // direction (0, 0, 4) and maxDistance 10, len is 4, dir is (0, 0, 1) and the ray ends 10 units
  // from the origin.
  const float len = glm::length(direction);
  if (len <= 0.0f || maxDistance <= 0.0f) return std::nullopt;
  const Vec3 dir = direction / len;
  const btVector3 from = Bt(origin);
  const btVector3 to = Bt(origin + dir * maxDistance);
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& f, const btVector3& t, const std::function<bool(const Collider&)>& through)
        : ClosestRayResultCallback(f, t), lookThrough(through) {}
    // Bullet calls this for each candidate, and the returned fraction clips the rest of the ray.
    // Returning the current fraction unchanged ignores the candidate, so colliders behind it can
    // still be found. An accepted hit shortens the ray, so the last one accepted is the nearest.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      // For a compound shape Bullet puts the index of the child that was hit here; a shape without
      // such info gives -1.
      const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderRec* c = TriggerDelivery::Resolve(r.m_collisionObject, index);
      // Something that is no collider any more (or the character's capsule) is looked through.
      if (!c || c->dead) return m_closestHitFraction;
      if (lookThrough && c->collider && lookThrough(*c->collider)) return m_closestHitFraction;
      hit = c->collider;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    // Only a reference, which is enough because the callback does not outlive this call.
    const std::function<bool(const Collider&)>& lookThrough;
    Collider* hit = nullptr;
  };
  Callback cb(from, to, lookThrough);
  // Bullet checks the filter both ways: the ray passes as a dynamic object, so it meets only
  // objects whose own mask accepts that group and whose group is in the mask below.
  cb.m_collisionFilterGroup = kDynamic;
  cb.m_collisionFilterMask = kSolid | (hitTriggers ? kTrigger : 0);
  // Chooses the GJK cast against convex shapes over Bullet's default, which is faster but
  // approximate.
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  impl_->s.world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.hit) return std::nullopt;
  RaycastHit hit;
  hit.point = ToVec(cb.m_hitPointWorld);
  hit.normal = glm::normalize(ToVec(cb.m_hitNormalWorld));
  // The fraction runs from 0 at the origin to 1 at the end of the ray: 0.25 with maxDistance 10 is
  // a distance of 2.5.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.collider = cb.hit;
  return hit;
}

}  // namespace ws
