#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

// Hands the mission's first vehicle to the player when "GamePlay" starts:
// mini-map target, control panels, camera, driver control, props and the
// opening instruction, one fixed row per mission. It only ever activates.
class LevelStartingMechanism : public Component {
 public:
  Ref<GameObject> map;
  Ref<GameObject> Excavator, Buldozer, MobileMagnetCrane, MagnetPicker, Van, Loader, Mixture;
  Ref<GameObject> ExcavatorCam, BuldozerCam, MobileMagnetCraneCam, MagnetPickerCam, VanCam, LoaderCam, MixtureCam;
  Ref<GameObject> Lev2Indicator, Lev7Indicator;
  Ref<GameObject> Lev2Pipe;
  Ref<GameObject> Lev4Pipe, Lev8Pipes;
  Ref<GameObject> RuntimeInstruct;
  Ref<GameObject> VehicleCtrl;
  Ref<GameObject> ExcCtrl;
  Ref<GameObject> PickerCtrl;

  void Start() override;
  // Points the mini-map on `map` at `target`.
  void Map(const Ref<GameObject>& target);

 private:
  void ExcavatorSetUp();
  static void Activate(const Ref<GameObject>& object);
  static void DriverControlOn(const Ref<GameObject>& vehicle);
  static void Place(const Ref<GameObject>& object, Vec3 localPosition, Vec3 localEuler);
  void Instruct(const char* text, int seconds);
};

}  // namespace ws
