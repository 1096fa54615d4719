#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ws {

// The new pipe in the van (mission 3): the worker walking into it takes it in
// his hand; carried into the place tagged "PipePlace" it settles there, the
// water stops and the level completes.
class VanPipe : public Component {
 public:
  Vec3 HandPos{0.0f};
  Vec3 HandRot{0.0f};
  Vec3 PPos{0.0f};
  Vec3 PRot{0.0f};
  Ref<GameObject> Hand;
  Ref<GameObject> PlaceDetector;
  Ref<GameObject> Water;

  static constexpr float kMoveSeconds = 1.0f;
  static constexpr float kCompleteAfter = 3.0f;

  void OnTriggerEnter(Collider& other) override;

 private:
  void TakeInHand(Collider& worker);
  void Place(GameObject& place);
  void Placed();
  Routine CompletMyLevel();
};

}  // namespace ws
