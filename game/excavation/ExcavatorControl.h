#pragma once
#include <memory>

#include "game/common/JointRamp.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace ws {

// The excavator's arm: swing, boom and stick turned from the touch axes every
// physics step while its vehicle (the controller on this object) is driven.
// The bucket is worked by Digging, not by the player.
class ExcavatorControl : public Component {
 public:
  Ref<Transform> body;
  Ref<Transform> lBow;
  Ref<Transform> arm;
  Ref<Transform> hand;
  float minBody = 0.0f;
  float maxBody = 0.0f;
  float minLBow = 0.0f;
  float maxLBow = 0.0f;
  float minArm = 0.0f;
  float maxArm = 0.0f;
  float minHand = 0.0f;
  float maxHand = 0.0f;
  int StateBody = 0;
  int StateLBow = 0;
  int StateArm = 0;
  int StateHand = 0;
  std::shared_ptr<AudioClip> bodyClip;
  Ref<AudioSource> audBody;

 private:
  float angle = 0.0f;

 public:
  Vec3 value{0.0f};
  Vec3 bodyvalue{0.0f};
  // Scales every joint's increment while its control is held; none by default.
  ArmRamp ramp;

  void FixedUpdate() override;

  // The last folded joint angle read.
  float lastAngle() const { return angle; }

 private:
  enum Link : unsigned { kBody = 1u, kLBow = 2u, kArm = 4u };
  void StepJoint(const Ref<Transform>& joint, Link link, JointRamp& hold, int command, int axis, float min, float max,
                 Vec3 step);
  Routine EnableCollider();

  unsigned reported_ = 0;
  JointRamp bodyHold_, lBowHold_, armHold_;
};

}  // namespace ws
