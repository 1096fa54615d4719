#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

// On the bulldozer's hand: the walking worker stepping in boards the bulldozer.
class BuldozerHandMechanim : public Component {
 public:
  Ref<GameObject> WorkerCam;
  Ref<GameObject> Buldozer;
  Ref<GameObject> BuldozerCam;
  Ref<GameObject> Parking;
  Ref<GameObject> ParkingL2;
  Ref<GameObject> WorkerBtns;
  Ref<GameObject> VehicleControl;
  Ref<GameObject> PlayerSurvivalCollid;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace ws
