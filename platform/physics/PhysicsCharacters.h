#pragma once
#include "platform/physics/PhysicsState.h"
#include "platform/physics/PhysicsWorld.h"

namespace ws {

// The walking characters: Bullet's kinematic character controller with an
// upright capsule per WalkingCharacter. Each step a character placed by a
// script starts from there, standing, and walks by its command; after the
// step its feet and heading are written back.
class PhysicsWorld::Characters {
 public:
  explicit Characters(physics_detail::WorldState& state) : s_(state) {}

  void SyncCharacters(float dt);
  void WriteBack();
  void DropCharacter(physics_detail::CharacterRec& c);
  void DropAll();

 private:
  using CharacterRec = physics_detail::CharacterRec;

  static Quat YawRotation(float yaw);
  void BuildCharacter(CharacterRec& c);

  physics_detail::WorldState& s_;
};

}  // namespace ws
