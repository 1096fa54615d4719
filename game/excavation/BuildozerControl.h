#pragma once
#include <memory>

#include "game/common/JointRamp.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

// The bulldozer's arm: a hinge, the hand and a sliding piston, worked from the
// touch axes every physics step while its vehicle (the controller on this
// object) is driven; also keeps the projector at its point.
class BuildozerControl : public Component {
 public:
  Ref<Transform> Piston;
  Ref<Transform> hand;
  Ref<Transform> PistonChild;
  float minPiston = 0.0f;
  float maxPiston = 0.0f;
  float minPistonPos = 0.0f;
  float maxPistonPos = 0.0f;
  float minHand = 0.0f;
  float maxHand = 0.0f;
  int StatePiston = 0;
  int StateHand = 0;
  int StatePistonMov = 0;
  std::shared_ptr<AudioClip> bodyClip;
  Ref<AudioSource> audBody;

 private:
  float angle = 0.0f;

 public:
  Ref<GameObject> handObj;
  Ref<Transform> objPosition;
  Ref<Transform> pickParent;
  Ref<GameObject> pickObject;
  Ref<Transform> projector;
  Ref<Transform> pos;
  Vec3 value{0.0f};
  // Scales the hinge's, the hand's and the slide's steps while held; none by default.
  ArmRamp ramp;

  // Piston travel per physics step along its local y.
  static constexpr float kSlideStep = 0.03f;

  void FixedUpdate() override;

  // The last value a moving command read (an angle or the piston's local y).
  float lastAngle() const { return angle; }

 private:
  enum Link : unsigned { kPiston = 1u, kHand = 2u, kPistonChild = 4u };
  Transform* Joint(const Ref<Transform>& joint, Link link);
  float Hold(JointRamp& hold, int command);
  void StepHinge();
  void StepHand();
  void StepSlide();

  unsigned reported_ = 0;
  JointRamp hingeHold_, handHold_, slideHold_;
};

}  // namespace ws
