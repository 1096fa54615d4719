#pragma once
#include "game/common/JointRamp.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

// The magnet picker's one hinged arm, turned from the "ExcvatorArm" axis every
// physics step while the picker (the vehicle controller on the same object) is driven. Limits compare the arm's x angle
// as the transform reports it, in [0, 360), strictly and before the move; the whole increment is applied.
class MagneticpickerControl : public Component {
 public:
  int StatePiston = 0;
  Ref<Transform> Piston;
  float minPiston = 0.0f;
  float maxPiston = 0.0f;
  float angle = 0.0f;
  Vec3 value{0.0f};
  // Scales the increment while the arm's control is held; none by default.
  ArmRamp ramp;

  void FixedUpdate() override;

 private:
  bool reported_ = false;
  JointRamp hold_;
};

}  // namespace ws
