/*
 * Prepares the shared gameplay scene for the chosen mission. Start reads the mission number from
 * Preferences and, through small helpers, aims the minimap, switches on controls and a camera,
 * hands the driver control to one vehicle and moves props to their start poses. The helpers skip
 * unassigned objects, so a scene lacking one still gets the rest of its setup. Objects are only
 * switched on here, never off, so whatever a mission does not use must already be inactive in the
 * scene.
 */
#include "game/flow/LevelStartingMechanism.h"

#include "game/flow/Preferences.h"
#include "game/flow/RunTimeInst.h"
#include "platform/physics/Collider.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/MiniMap.h"

namespace ws {

namespace {

// Start poses of the props the table moves, and the opening instructions.
struct StartUpValues {
  // Place() applies these poses in the parent's space, so they hold only while the prop keeps its
  // parent.
  Vec3 buldozerPos1{146.6385f, -2.205663f, 129.071f};
  Vec3 buldozerEuler1{-0.001f, 1.83f, 0.0f};
  Vec3 lev2PipePos{-23.58f, 2.66f, 0.65f};
  Vec3 lev2PipeEuler{0.0f, 43.36f, 0.0f};
  Vec3 buldozerPos2{122.546f, -2.206f, 69.748f};
  Vec3 buldozerEuler2{0.0f, 0.0f, 0.0f};
  Vec3 magnetPickerPos4{110.0259f, -2.159f, 60.759f};
  Vec3 magnetPickerEuler4{0.0f, -90.0f, 0.0f};

  const char* inst1 = "Drive the excavator to the site and dig the defected place";
  int inst1Seconds = 8;
  const char* inst2 = "Drive the magnet excavator to the site";
  int inst2Seconds = 4;
  const char* inst3 = "Drive the Van to the colonial house";
  int inst3Seconds = 4;
  const char* inst4 = "Drive the Loader to the colonial house";
  int inst4Seconds = 4;
  const char* inst5 = "Pick the hydrant and drive to the place";
  int inst5Seconds = 6;
};
const StartUpValues kValues;

}  // namespace

void LevelStartingMechanism::Activate(const Ref<GameObject>& object) {
  if (object) object->SetActive(true);
}

// Enables driving on this vehicle only and does not take control from another, so each mission
// calls it once.
void LevelStartingMechanism::DriverControlOn(const Ref<GameObject>& vehicle) {
  if (!vehicle) return;
  if (auto* controller = vehicle->GetComponent<VehicleController>()) controller->SetDriverControl(true);
}

void LevelStartingMechanism::Place(const Ref<GameObject>& object, Vec3 localPosition, Vec3 localEuler) {
  if (!object) return;
  object->transform().SetLocalPosition(localPosition);
  object->transform().SetLocalEulerAngles(localEuler);
}

// Only the map itself is checked: an unassigned target reaches SetTarget as null.
void LevelStartingMechanism::Map(const Ref<GameObject>& target) {
  if (!map) return;
  if (auto* miniMap = map->GetComponent<MiniMap>()) miniMap->SetTarget(target.get());
}

void LevelStartingMechanism::Instruct(const char* text, int seconds) {
  if (!RuntimeInstruct) return;
  if (auto* inst = RuntimeInstruct->GetComponent<RunTimeInst>()) inst->ShowInst(text, seconds);
}

// Shared by missions 1 and 6; mission 1 adds the bulldozer's pose and an instruction.
void LevelStartingMechanism::ExcavatorSetUp() {
  Map(Excavator);
  Activate(ExcCtrl);
  Activate(VehicleCtrl);
  DriverControlOn(Excavator);
  Activate(ExcavatorCam);
}

void LevelStartingMechanism::Start() {
  const StartUpValues& v = kValues;
  // LevelManager::Start may write a test level to the same preference, which counts here only if
  // that Start ran first.
  switch (Preferences::Instance().Level()) {
    case 1:
      ExcavatorSetUp();
      Place(Buldozer, v.buldozerPos1, v.buldozerEuler1);
      Instruct(v.inst1, v.inst1Seconds);
      break;
    case 2:
      Map(MobileMagnetCrane);
      Activate(VehicleCtrl);
      Activate(ExcCtrl);
      Place(Lev2Pipe, v.lev2PipePos, v.lev2PipeEuler);
      DriverControlOn(MobileMagnetCrane);
      Activate(MobileMagnetCraneCam);
      Place(Buldozer, v.buldozerPos2, v.buldozerEuler2);
      Activate(Lev2Indicator);
      // The pipe has been placed by now, so its collider is not switched on at the old position.
      if (Lev2Pipe)
        if (auto* box = Lev2Pipe->GetComponent<BoxCollider>()) box->SetEnabled(true);
      Instruct(v.inst2, v.inst2Seconds);
      break;
    case 3:
      Map(Van);
      Activate(VehicleCtrl);
      Activate(VanCam);
      DriverControlOn(Van);
      Instruct(v.inst3, v.inst3Seconds);
      break;
    case 4:
      Map(Loader);
      Activate(VehicleCtrl);
      Activate(LoaderCam);
      DriverControlOn(Loader);
      Activate(Lev4Pipe);
      // The magnet picker is only a placed prop in this mission; the player drives the loader.
      Place(MagnetPicker, v.magnetPickerPos4, v.magnetPickerEuler4);
      Instruct(v.inst4, v.inst4Seconds);
      break;
    case 5:
      Map(MagnetPicker);
      Activate(VehicleCtrl);
      // The magnet picker uses its own control set in place of ExcCtrl.
      Activate(PickerCtrl);
      DriverControlOn(MagnetPicker);
      Activate(MagnetPickerCam);
      Instruct(v.inst5, v.inst5Seconds);
      break;
    case 6:
      // From this mission on, no opening instruction is shown from here.
      ExcavatorSetUp();
      break;
    case 7:
      Map(MobileMagnetCrane);
      Activate(VehicleCtrl);
      Activate(ExcCtrl);
      DriverControlOn(MobileMagnetCrane);
      Activate(MobileMagnetCraneCam);
      Activate(Lev7Indicator);
      break;
    case 8:
      Map(Loader);
      Activate(VehicleCtrl);
      Activate(LoaderCam);
      DriverControlOn(Loader);
      Activate(Lev8Pipes);
      break;
    case 9:
      // Same vehicle, controls and camera as mission 7, but without an indicator.
      Map(MobileMagnetCrane);
      Activate(VehicleCtrl);
      Activate(ExcCtrl);
      DriverControlOn(MobileMagnetCrane);
      Activate(MobileMagnetCraneCam);
      break;
    case 10:
      Map(Mixture);
      Activate(VehicleCtrl);
      DriverControlOn(Mixture);
      Activate(MixtureCam);
      break;
    default:
      // Not a mission: nobody gets control and the scene stays as loaded.
      break;
  }
}

}  // namespace ws
