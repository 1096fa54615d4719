#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

// Mission 2's pipe: the magnet crane's magnet takes it, and set into the place
// tagged "PipePlace" it settles between the buildings; the worker is put by the
// excavator's parking place, which opens, and the player is told to park.
class PipeMechanismL2 : public Component {
 public:
  Vec3 Mpos{0.0f};
  Vec3 MRot{0.0f};
  Vec3 PPos{0.0f};
  Vec3 PRot{0.0f};
  Ref<GameObject> Worker;
  Ref<GameObject> ExcParking;
  Ref<GameObject> RuntimeInstr;

  static constexpr float kLiftSeconds = 1.0f;
  static constexpr float kSettleSeconds = 1.0f;
  static constexpr float kRescaleSeconds = 0.1f;
  static constexpr int kParkInstructionSeconds = 5;
  static inline const Vec3 kWorkerPosition{118.58f, -2.52736f, 75.412f};

  void OnTriggerEnter(Collider& other) override;

 private:
  void TakeOnMagnet(GameObject& magnet);
  void Place(GameObject& place);
  void Settled(GameObject& place);
};

}  // namespace ws
