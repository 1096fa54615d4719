#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ws {

// Mission 5's hydrant: the picker's magnet takes it (its first child, the
// marker it lies with, goes), and in the place tagged "PipePlace" it settles at
// the place's origin and the level completes 5 s later.
class HydrantPick : public Component {
 public:
  Vec3 HPos{0.0f};
  Vec3 HRot{0.0f};
  Ref<GameObject> Indicator;

  static constexpr float kLiftSeconds = 0.5f;
  static constexpr float kSettleSeconds = 1.0f;
  static constexpr float kCompleteAfter = 5.0f;

  void OnTriggerEnter(Collider& other) override;

 private:
  void TakeOnMagnet(GameObject& magnet);
  void Place(GameObject& place);
  Routine CompleteMyLevel();
};

}  // namespace ws
