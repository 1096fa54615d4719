#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

class Animator;
class VehicleController;
class WalkingCharacter;

// Small scene-side behaviours of the rigs: none of them is mission logic.

// Keeps this object at its target's position (plus an offset) without taking
// its heading: the worker's camera anchor, which must not turn with the worker.
class PositionFollower : public Component {
 public:
  Ref<Transform> target;
  Vec3 offset{0.0f};

  void Start() override { Follow(); }
  void Update() override { Follow(); }

 private:
  void Follow();
};

// A gentle pulse of scale and height, so markers and the water jet read as alive.
class Pulse : public Component {
 public:
  Vec3 scaleAmplitude{0.0f};  // share of the rest scale
  float bobHeight = 0.0f;     // metres up and down
  float period = 1.0f;        // seconds

  void Start() override;
  void Update() override;

 private:
  Vec3 restScale_{1.0f};
  Vec3 restPosition_{0.0f};
};

// Swings the legs and arms of a walking figure with its walking speed. While
// the animator's bool "hold" is on, the arms stay out in front instead.
class WalkCycle : public Component {
 public:
  Ref<WalkingCharacter> walker;
  Ref<Transform> leftLeg, rightLeg, leftArm, rightArm;
  Ref<Animator> animator;
  Vec3 holdArmEuler{0.0f};
  float swingDegrees = 32.0f;  // at full walking speed
  float stridesPerMetre = 0.9f;

  void Update() override;

 private:
  float phase_ = 0.0f;
};

// Keeps a hanging part (a magnet on its chain) upright under a boom that pitches:
// it takes only its parent's heading.
class StayUpright : public Component {
 public:
  void Start() override { Level(); }
  void Update() override { Level(); }

 private:
  void Level();
};

// Puts each wheel model where the physics has the wheel: suspension, steering and spin.
class WheelVisuals : public Component {
 public:
  Ref<VehicleController> vehicle;
  std::vector<Ref<Transform>> wheels;  // by wheel index

  void Update() override;
};

}  // namespace ws
