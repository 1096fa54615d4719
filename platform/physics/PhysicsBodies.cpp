/*
 * Mirrors the scene's colliders and rigid bodies into the shared Bullet world before a step and
 * copies simulated poses back after it. SyncColliders must run before SyncBodies: it finds each
 * collider's owner and either gives it a collision object of its own or marks the owning body's
 * structure dirty, and SyncBodies then rebuilds the compounds so marked. WriteBack follows the
 * step and walks the parent-first list that SyncBodies prepared. Stored pose versions tell a
 * transform changed by others from one this code has already seen or written itself.
 */
#include "platform/physics/PhysicsBodies.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WalkingCharacter.h"

namespace ws {

using namespace physics_detail;

// Bullet puts a body's origin at its centre of mass, so the frame is shifted by the rotated
// offset, without scale. Position (0, 1, 0), no rotation and com (0, -0.5, 0) give the origin (0,
// 0.5, 0); WriteBack undoes the same shift.
btTransform PhysicsWorld::Bodies::BodyFrame(const Transform& t, Vec3 com) {
  const Quat r = t.rotation();
  return btTransform(Bt(r), Bt(t.position() + r * com));
}

btTransform PhysicsWorld::Bodies::ColliderWorld(const Transform& t, const ColliderGeometry& g) {
  return btTransform(Bt(t.rotation()), Bt(t.TransformPoint(g.center)));
}

// Scale is baked into the shape because the Bullet transforms built here carry rotation and
// position alone, so a changed scale needs a new shape. Mirrored (negative) scales count by their
// size, and the 0.005 floors keep flat or zero-sized colliders from degenerating.
std::shared_ptr<btCollisionShape> PhysicsWorld::Bodies::MakeShape(const ColliderGeometry& g, Vec3 scale) {
  const Vec3 s = glm::abs(scale);
  switch (g.kind) {
    // A sphere can't be stretched, so the largest axis wins: radius 0.5 under scale (1, 3, 2)
    // becomes 1.5.
    case ColliderGeometry::Kind::Sphere:
      return std::shared_ptr<btCollisionShape>(
          new btSphereShape(std::max(0.005f, g.radius * std::max({s.x, s.y, s.z}))));
    case ColliderGeometry::Kind::Capsule: {
      const int a = std::clamp(g.axis, 0, 2);
      // The radius follows the larger scale of the two axes across the capsule; for axis 1 the
      // indices are 2 and 0, z and x.
      const float r = std::max(0.005f, g.radius * std::max(s[(a + 1) % 3], s[(a + 2) % 3]));
      // The collider's height includes both caps while Bullet wants the part between the cap
      // centres. Height 2 with radius 0.5 leaves 1; height 0.6 would leave -0.4 and is held at 0,
      // which makes a sphere.
      const float cylinder = std::max(0.0f, g.height * s[a] - 2.0f * r);
      if (a == 0) return std::shared_ptr<btCollisionShape>(new btCapsuleShapeX(r, cylinder));
      if (a == 2) return std::shared_ptr<btCollisionShape>(new btCapsuleShapeZ(r, cylinder));
      return std::shared_ptr<btCollisionShape>(new btCapsuleShape(r, cylinder));
    }
    case ColliderGeometry::Kind::Plane:
      return std::shared_ptr<btCollisionShape>(new btStaticPlaneShape(btVector3(0, 1, 0), 0.0f));
    case ColliderGeometry::Kind::Box:
    default:
      // Bullet takes half extents: size (2, 0, 4) at scale 1 becomes (1, 0.005, 2).
      return std::shared_ptr<btCollisionShape>(new btBoxShape(Bt(glm::max(g.size * s * 0.5f, Vec3(0.005f)))));
  }
}

void PhysicsWorld::Bodies::SetAsleep(btCollisionObject& o, bool asleep) {
  const int want = asleep ? ISLAND_SLEEPING : ACTIVE_TAG;
  if (o.getActivationState() != want) o.forceActivationState(want);
}

// The world holds a raw pointer, so the object leaves it before being freed. The placement fields
// stay as they are; the caller resets them or places the collider anew.
void PhysicsWorld::Bodies::DropObject(ColliderRec& c) {
  if (c.object) {
    s_.world.removeCollisionObject(c.object.get());
    c.object.reset();
  }
}

// Undoes whichever placement the collider has, and does nothing harmful when it has none. Owner
// and geometry are kept, so Place can follow directly.
void PhysicsWorld::Bodies::Detach(ColliderRec& c) {
  if (c.place == ColliderRec::Place::Object) DropObject(c);
  if (c.place == ColliderRec::Place::Child && c.placedBody) {
    BodyRec& b = *c.placedBody;
    // The slot is emptied rather than erased: the other children's indices must keep matching the
    // compound until BuildBody renumbers them. The index is still -1 if the body has not been
    // built since the collider was placed.
    if (c.childIndex >= 0 && c.childIndex < static_cast<int>(b.children.size()))
      b.children[static_cast<size_t>(c.childIndex)] = nullptr;
    b.structureDirty = true;
  }
  c.place = ColliderRec::Place::None;
  c.placedBody = nullptr;
  c.childIndex = -1;
}

// The nearest owner on the way up wins, and on one object a body is preferred to a character. The
// walk goes on to the root after a match, because ChainChanged needs the whole chain to notice
// re-parenting above the owner too.
void PhysicsWorld::Bodies::FindOwner(ColliderRec& c) {
  c.chain.clear();
  c.body = nullptr;
  c.character = nullptr;
  bool found = false;
  for (const Transform* t = &c.collider->transform(); t; t = t->parent()) {
    c.chain.push_back(t);
    if (found) continue;
    const GameObject& go = t->gameObject();
    if (auto it = s_.bodyByObject.find(&go); it != s_.bodyByObject.end()) {
      c.body = it->second;
      found = true;
    } else if (auto ct = s_.characterByObject.find(&go); ct != s_.characterByObject.end()) {
      c.character = ct->second;
      found = true;
    } else if (go.GetComponent<Rigidbody>() || go.GetComponent<WalkingCharacter>()) {
      // A body that is out of the world: what it carries is plain scenery.
      found = true;
    }
  }
  c.ownerDirty = false;
}

bool PhysicsWorld::Bodies::ChainChanged(const ColliderRec& c) const {
  size_t i = 0;
  for (const Transform* t = &c.collider->transform(); t; t = t->parent(), ++i)
    if (i >= c.chain.size() || c.chain[i] != t) return true;
  // Catches a chain that got shorter: with A, B, C recorded and A, B walked now, each pointer
  // matches but 2 differs from 3.
  return i != c.chain.size();
}

// Builds the object from the current transform and joins it to the world. Any earlier object must
// already be out of the world, since assigning c.object frees it.
void PhysicsWorld::Bodies::PlaceObject(ColliderRec& c, int group, int ownerKey, bool moved) {
  const Transform& t = c.collider->transform();
  c.scale = t.lossyScale();
  c.shape = MakeShape(c.geometry, c.scale);
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.object->setWorldTransform(ColliderWorld(t, c.geometry));
  // The flag matters to PairFilter, which drops pairs of two static objects; a kinematic one can
  // meet scenery and the triggers among it.
  int flags = moved ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (group == kTrigger || group == kSensor) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object->setCollisionFlags(flags);
  c.object->setUserPointer(&c);
  c.object->setUserIndex(kColliderObject);
  // PairFilter rejects two objects with the same non-zero key, so a body's own trigger does not
  // meet the body. Key 0 means no owner and excludes nothing.
  c.object->setUserIndex2(ownerKey);
  // Awake for its first step, so it meets sleeping neighbours at once.
  c.object->forceActivationState(ACTIVE_TAG);
  // Joining comes after the flags, user pointer and keys are set, because PairFilter reads flags
  // and owner key when pairs are formed.
  s_.world.addCollisionObject(c.object.get(), group, MaskOf(group));
  c.place = ColliderRec::Place::Object;
  c.group = group;
  c.ownerKey = ownerKey;
  c.poseKey = t.poseVersion();
  c.moved = moved;
}

// Chooses the placement from geometry, trigger flag and the owner found by FindOwner. A solid
// collider on a body gets no shape here; it is just assigned, and BuildBody adds it to the
// compound. Expects a detached collider.
void PhysicsWorld::Bodies::Place(ColliderRec& c) {
  if (c.geometry.kind == ColliderGeometry::Kind::Plane) {
    // Endless, so never part of a body: always ground.
    PlaceObject(c, c.trigger ? kTrigger : kStatic, 0);
  } else if (c.body) {
    if (!c.trigger) {
      c.place = ColliderRec::Place::Child;
      // Kept apart from c.body, which FindOwner overwrites: Detach still needs the body whose
      // compound holds the collider.
      c.placedBody = c.body;
      c.ownerKey = c.body->ownerKey;
      c.body->structureDirty = true;
    } else {
      PlaceObject(c, kTrigger, c.body->ownerKey);
    }
  } else if (c.character) {
    // Solid colliders carried by a character join as sensors, whose mask holds triggers alone, so
    // they set off triggers without blocking anything.
    PlaceObject(c, c.trigger ? kTrigger : kSensor, c.character->ownerKey);
  } else {
    PlaceObject(c, c.trigger ? kTrigger : kStatic, 0);
  }
}

void PhysicsWorld::Bodies::PushObjectPose(ColliderRec& c) {
  const Transform& t = c.collider->transform();
  const std::uint64_t key = t.poseVersion();
  if (key == c.poseKey) {
    // Unmoved since the last sync, so it may sleep; the world skips refreshing the bounds of
    // sleeping objects.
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

// Brings each live collider's placement up to date. Turning a solid child into a trigger, for
// example, empties its compound slot, marks the body dirty and creates a separate trigger object;
// the body loses the shape when SyncBodies runs.
void PhysicsWorld::Bodies::SyncColliders() {
  for (auto& up : s_.colliders) {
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
    if (s_.ownersDirty || c.ownerDirty || ChainChanged(c)) {
      const BodyRec* oldBody = c.body;
      const CharacterRec* oldCharacter = c.character;
      FindOwner(c);
      // A new chain that leads to the same owner is no reason to place the collider again.
      if (c.body != oldBody || c.character != oldCharacter) replace = true;
    }
    if (replace || c.place == ColliderRec::Place::None) {
      Detach(c);
      Place(c);  // a new object starts awake for one step
    } else if (c.place == ColliderRec::Place::Object) {
      PushObjectPose(c);
    }
  }
  // Cleared after the loop, since every live collider has to look for its owner again, not just
  // the first.
  s_.ownersDirty = false;
}

// Versions 12 and 7 give 5, and still 5 when the body carries the collider along to 13 and 8;
// moving the collider alone gives 6. The subtraction is unsigned and the result is compared for
// equality alone, so wrapping does no harm.
std::uint64_t PhysicsWorld::Bodies::RelativeKey(const ColliderRec& c, const BodyRec& b) {
  return c.collider->transform().poseVersion() - b.rb->transform().poseVersion();
}

// The child's pose relative to the centre of mass. The frame must belong to the same moment as the
// collider's transform, or the child lands displaced.
btTransform PhysicsWorld::Bodies::ChildTransform(const ColliderRec& c, const btTransform& frame) const {
  return frame.inverse() * ColliderWorld(c.collider->transform(), c.geometry);
}

void PhysicsWorld::Bodies::ApplyFactors(BodyRec& b) {
  const auto bits = static_cast<unsigned>(b.rb->constraints());
  btVector3 lin(1, 1, 1), ang(1, 1, 1);
  for (int i = 0; i < 3; ++i) {
    // The shift relies on the Y and Z flags being the two bits after X, for positions and
    // rotations alike.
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
  // The totals are copied before clearForces zeroes them, then applied again through calls that
  // multiply by the new factors: with X frozen, a force of (3, 5, 0) comes back as (0, 5, 0).
  const btVector3 force = body.getTotalForce();
  const btVector3 torque = body.getTotalTorque();
  body.clearForces();
  body.applyCentralForce(force);
  body.applyTorque(torque);
  body.activate(true);
}

// Rebuilds compound, mass and flags from the component. The btRigidBody itself is reused after the
// first build, so its velocities survive and a vehicle's pointer to it stays valid. It leaves the
// world first because its shape, mass and collision group may all change.
void PhysicsWorld::Bodies::BuildBody(BodyRec& b) {
  if (b.inWorld) {
    s_.world.removeRigidBody(b.body.get());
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
  // The number of ancestors, 0 for a root; SyncBodies sorts by it so that parents are written
  // first.
  b.depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++b.depth;
  const btTransform frame = BodyFrame(t, b.com);

  for (ColliderRec* c : b.children)
    if (c) c->childIndex = -1;
  b.children.clear();
  b.childShapes.clear();
  auto compound = std::make_unique<btCompoundShape>(true);
  for (auto& up : s_.colliders) {
    ColliderRec& c = *up;
    // Going through the colliders in registration order keeps the child order repeatable, and
    // children, childShapes and the compound share one index.
    if (c.dead || c.placedBody != &b || c.place != ColliderRec::Place::Child) continue;
    c.scale = c.collider->transform().lossyScale();
    c.shape = MakeShape(c.geometry, c.scale);
    c.childIndex = static_cast<int>(b.children.size());
    c.poseKey = RelativeKey(c, b);
    compound->addChildShape(ChildTransform(c, frame), c.shape.get());
    b.children.push_back(&c);
    // The compound does not own its shapes. This reference keeps the shape alive when a departing
    // collider replaces c.shape before the body is rebuilt.
    b.childShapes.push_back(c.shape);
  }
  const bool empty = b.children.empty();
  // Gives a body without solid colliders a shape to take its inertia from; the kNothing group
  // below keeps it from colliding.
  if (empty) compound->addChildShape(btTransform::getIdentity(), &s_.placeholder);

  // Mass 0 means immovable to Bullet, so a dynamic body with no mass set is given 0.001 instead.
  const float mass = b.kinematic ? 0.0f : std::max(b.mass, 0.001f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) {
    btCompoundShape weighed(false);
    for (size_t i = 0; i < b.children.size(); ++i)
      if (b.children[i]->collider->addsInertia)
        weighed.addChildShape(compound->getChildTransform(static_cast<int>(i)),
                              compound->getChildShape(static_cast<int>(i)));
    // The reduced compound is used when some but not all children add inertia: two of three use
    // it, while none or all three fall back to the full compound.
    const bool some = weighed.getNumChildShapes() > 0 && weighed.getNumChildShapes() < compound->getNumChildShapes();
    (some ? weighed : *compound).calculateLocalInertia(mass, inertia);
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setLinearVelocity(Bt(rb.velocity_));
    b.body->setAngularVelocity(Bt(rb.angularVelocity_));
    b.body->applyCentralForce(Bt(rb.force_));
    b.body->applyCentralImpulse(Bt(rb.impulse_));
    // Forces and impulses gathered before the body existed have now been handed over; zeroing them
    // prevents a second application.
    rb.force_ = rb.impulse_ = Vec3(0.0f);
  } else {
    b.body->setCollisionShape(compound.get());
    b.body->setMassProps(mass, inertia);
  }
  // The old compound is freed here, after the body has been pointed at the new one.
  b.compound = std::move(compound);
  btRigidBody& body = *b.body;
  // Bullet marks a body of zero mass as static, so both flags are cleared before the kinematic one
  // is set.
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.setCenterOfMassTransform(frame);
  body.setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
  // No gravity is set in this branch because addRigidBody below hands the world's gravity to
  // dynamic bodies without the disabling flag.
  if (b.gravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  // The world-space inertia depends on the rotation, so this follows the new frame and mass.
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
  s_.world.addRigidBody(&body, group, MaskOf(group));
  b.inWorld = true;
  b.written = body.getWorldTransform();
  b.poseKey = t.poseVersion();
  b.structureDirty = false;
  // Makes WriteBack look at the body after the next step even if it falls asleep during it.
  b.wasActive = true;
  writeOrderDirty_ = true;
}

// Pushes component edits into Bullet at the lowest cost: mass, kinematic state, centre of mass and
// scale need a rebuild, while damping, gravity and pose are changed in place.
void PhysicsWorld::Bodies::SyncBodies() {
  for (auto& up : s_.bodies) {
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
      // The body stays in the world here, so unlike in BuildBody its gravity has to be restored by
      // hand.
      body.setGravity(b.gravity ? s_.world.getGravity() : btVector3(0, 0, 0));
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
      // Recording the pose as written lets WriteBack leave the transform alone if the step does
      // not move the body.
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
    // Read after any teleport above, so children are measured against the body's current pose.
    const btTransform frame = body.getWorldTransform();
    for (ColliderRec* c : b.children) {
      if (!c) continue;
      const std::uint64_t key = RelativeKey(*c, b);
      if (key == c->poseKey) continue;
      c->poseKey = key;
      if (c->collider->transform().lossyScale() != c->scale) {
        b.structureDirty = true;
        // The rebuild renews every child's shape and key, so the remaining ones need no look. It
        // waits until after the loop because BuildBody clears the list being walked.
        break;
      }
      // The last argument postpones the bounds update, which is done once below for all moved
      // children.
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
  if (writeOrderDirty_) {
    writeOrder_.clear();
    for (auto& b : s_.bodies)
      if (!b->dead) writeOrder_.push_back(b.get());
    // The stable sort keeps registration order among equals: depths 2, 0, 1, 0 become 0, 0, 1, 2
    // with the earlier root first.
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const BodyRec* x, const BodyRec* y) { return x->depth < y->depth; });
    writeOrderDirty_ = false;
  }
}

// Copies simulated poses to the transforms. Parents go first because moving a parent carries its
// children along; a child body written afterwards gets its own simulated pose back.
void PhysicsWorld::Bodies::WriteBack() {
  for (BodyRec* b : writeOrder_) {
    if (b->dead || !b->inWorld || b->kinematic) continue;
    const bool active = b->body->isActive();
    // A body that has just fallen asleep is still handled once, so its final pose is not lost;
    // after that it is skipped.
    if (!active && !b->wasActive) continue;
    b->wasActive = active;
    // Exact comparison works because b.written is a copy of the pose. The version test also
    // catches a transform that changed although the body did not, as when a parent was written
    // just before.
    const btTransform& f = b->body->getWorldTransform();
    // A resting or frozen body leaves its transform (and what hangs below it) alone.
    if (f.getOrigin() == b->written.getOrigin() && f.getRotation() == b->written.getRotation() &&
        b->poseKey == b->rb->transform().poseVersion())
      continue;
    b->written = f;
    const Quat r = ToQuat(f.getRotation());
    Transform& t = b->rb->transform();
    // Reverses BodyFrame: origin (0, 0.5, 0) with com (0, -0.5, 0) and no rotation gives position
    // (0, 1, 0).
    t.SetPositionAndRotation(ToVec(f.getOrigin()) - r * b->com, r);
    // Stores the version this write produced, so the next SyncBodies does not take it for a
    // script's move.
    b->poseKey = t.poseVersion();
  }
}

// Colliders still point to this record through placedBody, so it must stay allocated until each
// has gone through Detach. With the indices at -1, Detach then leaves the emptied list alone.
void PhysicsWorld::Bodies::Release(BodyRec& b) {
  Rigidbody& rb = *b.rb;
  if (b.body) {
    rb.velocity_ = ToVec(b.body->getLinearVelocity());
    rb.angularVelocity_ = ToVec(b.body->getAngularVelocity());
  }
  if (b.inWorld) s_.world.removeRigidBody(b.body.get());
  b.inWorld = false;
  for (ColliderRec* c : b.children)
    if (c) c->childIndex = -1;
  b.children.clear();
}

// Fit for the end alone: placements and inWorld keep their old values, so no sync may follow.
void PhysicsWorld::Bodies::DropAll() {
  for (auto& c : s_.colliders) DropObject(*c);
  for (auto& b : s_.bodies)
    if (b->inWorld) s_.world.removeRigidBody(b->body.get());
}

}  // namespace ws
