/*
 * Walks upright Bullet capsules by command and copies where they end up back to their transforms.
 * SyncCharacters goes before the world step and WriteBack after it, both over the shared character
 * records. They agree through poseKey, the transform version last seen or written here: a
 * different version means something else moved the object, so the capsule is warped there.
 * Transforms hold the feet, while Bullet holds the capsule's centre, halfHeight above them.
 */
#include "platform/physics/PhysicsCharacters.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/physics/WalkingCharacter.h"

namespace ws {

using namespace physics_detail;

// The controller keeps raw pointers to the ghost and the shape, so both objects leave the world
// first and are then freed, users before what they use. Null members are skipped, so a repeated
// call does nothing.
void PhysicsWorld::Characters::DropCharacter(CharacterRec& c) {
  if (c.controller) s_.world.removeAction(c.controller.get());
  if (c.ghost) s_.world.removeCollisionObject(c.ghost.get());
  c.controller.reset();
  c.ghost.reset();
  c.shape.reset();
}

Quat PhysicsWorld::Characters::YawRotation(float yaw) { return glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0)); }

void PhysicsWorld::Characters::BuildCharacter(CharacterRec& c) {
  DropCharacter(c);
  WalkingCharacter& w = *c.wc;
  // Kept unclamped because SyncCharacters compares them with the raw fields; a clamped copy could
  // differ and force a rebuild every step.
  c.builtRadius = w.radius;
  c.builtHeight = w.height;
  c.builtStep = w.stepHeight;
  const float r = std::max(0.05f, w.radius);
  // Bullet's capsule height leaves out the caps, so the total must exceed the diameter: radius 0.5
  // and height 0.8 give h = 1.01 and a 0.01 cylinder.
  const float h = std::max(w.height, 2.0f * r + 0.01f);
  // The controller's sweeps let the capsule sink by the allowed penetration;
  // the feet are put back on the ground.
  c.halfHeight = 0.5f * h - s_.world.getDispatchInfo().m_allowedCcdPenetration;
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
  s_.world.addCollisionObject(c.ghost.get(), kCharacter, MaskOf(kCharacter));
  c.controller = std::make_unique<btKinematicCharacterController>(c.ghost.get(), c.shape.get(),
                                                                  std::max(0.0f, w.stepHeight), btVector3(0, 1, 0));
  c.controller->setGravity(btVector3(0, -std::max(0.1f, w.gravity), 0));
  c.controller->setMaxSlope(glm::radians(std::clamp(w.maxSlope, 1.0f, 89.0f)));
  // The controller starts with +z up and turns the ghost over when told +y
  // is up: the capsule would lie on its side and sink to its radius.
  c.ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(feet + Vec3(0, c.halfHeight, 0))));
  s_.world.addAction(c.controller.get());
  c.poseKey = w.transform().poseVersion();
  c.writtenFeet = feet;
  c.writtenYaw = w.yaw_;
}

void PhysicsWorld::Characters::SyncCharacters(float dt) {
  for (auto& up : s_.characters) {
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
    // Bullet wants the displacement per step here, not a speed: 3 m/s at dt 0.02 becomes 0.06 m.
    c.controller->setWalkDirection(Bt(v * dt));
  }
}

void PhysicsWorld::Characters::WriteBack() {
  for (auto& up : s_.characters) {
    CharacterRec& c = *up;
    if (c.dead || !c.controller) continue;
    const Vec3 feet = ToVec(c.ghost->getWorldTransform().getOrigin()) - Vec3(0, c.halfHeight, 0);
    const float yaw = c.wc->yaw_;
    if (feet == c.writtenFeet && yaw == c.writtenYaw) continue;
    Transform& t = c.wc->transform();
    t.SetPositionAndRotation(feet, YawRotation(yaw));
    // Taking the version after this write keeps the next sync from reading it as a script's
    // placement and warping the capsule.
    c.poseKey = t.poseVersion();
    c.writtenFeet = feet;
    c.writtenYaw = yaw;
  }
}

void PhysicsWorld::Characters::DropAll() {
  for (auto& c : s_.characters) DropCharacter(*c);
}

}  // namespace ws
