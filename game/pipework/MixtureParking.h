#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

// One pouring place of mission 10's chain: the mixer is parked and held while
// the place's pile grows for 5 s, then released and the next place shows; after
// the last place the road roller takes over.
class MixtureParking : public Component {
 public:
  Ref<GameObject> Gravel;
  Ref<GameObject> Particles;
  Ref<GameObject> Next;
  Ref<GameObject> GravelParent;
  Ref<GameObject> Surface;
  Ref<GameObject> Roller;
  Ref<GameObject> RollerCam;
  Ref<GameObject> Mixture;
  Ref<GameObject> MixtureCam;
  Ref<GameObject> vehicleCtrls;
  Ref<GameObject> RollerCtrls;
  bool isLast = false;

  static constexpr float kPourSeconds = 5.0f;
  static inline const Vec3 kPouredPileScale{0.9258012f, 2.992708f, 1.762511f};

  void OnTriggerEnter(Collider& other) override;
  // The switch to the roller phase, after the last pour.
  void NextTask();

 private:
  void Poured(GameObject& mixer);
};

}  // namespace ws
