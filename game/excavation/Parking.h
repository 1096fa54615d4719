#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

class Transform;

// A parking place of missions 1 and 2. The first vehicle ("Excavator") parked
// here hands over to the worker; the bulldozer ("Buldozer") lowers its hand.
class Parking : public Component {
 public:
  Ref<GameObject> RuntimeInstr;
  Vec3 Pos{0.0f};
  Vec3 Rot{0.0f};
  Ref<GameObject> ExcCtrl;
  Ref<GameObject> WorkerCtrl;
  Ref<GameObject> VehicleCtrl;
  Ref<GameObject> PlayerSurvivalCollid;
  Ref<GameObject> Worker;
  Ref<GameObject> WorkerCam;
  Ref<GameObject> ExcavCam;
  Ref<GameObject> WorkerIndicator;
  Ref<GameObject> pivot;
  Ref<GameObject> piston;
  Ref<GameObject> hand;
  Ref<GameObject> AnimCam;
  Ref<GameObject> BuldCam;
  Ref<GameObject> WorkBtn;

  // Levels between the tagged collider and the vehicle's root.
  static constexpr int kExcavatorDepth = 3;
  static constexpr int kBuldozerDepth = 2;

  void OnTriggerEnter(Collider& other) override;
  void ExcavNextTask();
  void BulNextTask();

 private:
  void Park(Collider& vehicleCollider, int depth);
  Transform* Link(const Ref<GameObject>& link, const char* field);
  void LowerHand(float x);
  void LowerPiston(float y, float handX);
  void ShowWorkButton();
};

}  // namespace ws
