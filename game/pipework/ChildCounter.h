#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ws {

// On mission 10's gravel group: once the roller has flattened every piece (the
// group has no child left), the closing camera shows the road and the level
// completes 4 s later.
class ChildCounter : public Component {
 public:
  bool isChildCheck = false;
  Ref<GameObject> AnimCam;
  Ref<GameObject> RollerCam;
  Ref<GameObject> Roller;

  static constexpr float kCompleteAfter = 4.0f;

  void Update() override;

 private:
  Routine CompleteMylevel();
};

}  // namespace ws
