#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/render/Animator.h"

namespace ws {

// The worker riding in the bulldozer's hand; the work button ends missions 1 and 2.
class BuldozerWorker : public Component {
 public:
  Ref<Animator> anim;
  Ref<GameObject> Water;

  static constexpr float kWaterOffAfter = 3.0f;
  static constexpr float kCompleteAfterWater = 5.0f;

  void Start() override;
  // Bound to the work button by the scene.
  void work();
  // Read-only: the work button has been pressed.
  bool workPressed() const { return pressed_; }

 private:
  Routine Work();
  bool pressed_ = false;
};

}  // namespace ws
