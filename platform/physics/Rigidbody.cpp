/*
 * Forwards a body's velocities, forces and freezes to the physics world while it is registered
 * there, and keeps them in the component otherwise. Enabling registers the body and disabling
 * removes it; rec_ tells the two states apart. Velocity writes are stripped of frozen axes before
 * either path.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace ws {

namespace {

// The three axis flags are consecutive bits starting at firstBit. For FreezePositionY (4) with
// firstBit 2, i = 1 gives 2 << 1 = 4, so only y is zeroed.
Vec3 Unfrozen(Vec3 v, RigidbodyConstraints c, unsigned firstBit) {
  const auto bits = static_cast<unsigned>(c);
  for (int i = 0; i < 3; ++i)
    if (bits & (firstBit << i)) v[i] = 0.0f;
  return v;
}

}  // namespace

void Rigidbody::OnEnable() { PhysicsWorld::Of(engine()).Add(*this); }

void Rigidbody::OnDisable() {
  // Looks the world up without requiring it, so disabling does nothing when there is none.
  if (auto* world = engine().FindSubsystem<PhysicsWorld>()) world->Remove(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  // Stored before the world is told, because ApplyConstraints receives only the component.
  constraints_ = c;
  velocity_ = Unfrozen(velocity_, c, static_cast<unsigned>(RigidbodyConstraints::FreezePositionX));
  angularVelocity_ = Unfrozen(angularVelocity_, c, static_cast<unsigned>(RigidbodyConstraints::FreezeRotationX));
  if (rec_) PhysicsWorld::Of(engine()).ApplyConstraints(*this);
}

Vec3 Rigidbody::velocity() const { return rec_ ? PhysicsWorld::Of(engine()).Velocity(*this) : velocity_; }

void Rigidbody::SetVelocity(Vec3 v) {
  // Bullet's own setter ignores the freezes, so they are applied here.
  v = Unfrozen(v, constraints_, static_cast<unsigned>(RigidbodyConstraints::FreezePositionX));
  if (rec_)
    PhysicsWorld::Of(engine()).SetVelocity(*this, v);
  else
    velocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
  return rec_ ? PhysicsWorld::Of(engine()).AngularVelocity(*this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  w = Unfrozen(w, constraints_, static_cast<unsigned>(RigidbodyConstraints::FreezeRotationX));
  if (rec_)
    PhysicsWorld::Of(engine()).SetAngularVelocity(*this, w);
  else
    angularVelocity_ = w;
}

void Rigidbody::AddForce(Vec3 force) {
  if (rec_)
    PhysicsWorld::Of(engine()).AddForce(*this, force);
  else
    force_ += force;
}

void Rigidbody::AddImpulse(Vec3 impulse) {
  if (rec_)
    PhysicsWorld::Of(engine()).AddImpulse(*this, impulse);
  else
    impulse_ += impulse;
}

// An unregistered body is never asleep.
bool Rigidbody::isSleeping() const { return rec_ && PhysicsWorld::Of(engine()).Sleeping(*this); }

}  // namespace ws
