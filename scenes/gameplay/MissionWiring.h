#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "scenes/gameplay/BulldozerRig.h"
#include "scenes/gameplay/ExcavatorRig.h"
#include "scenes/gameplay/VehicleRigs.h"
#include "scenes/gameplay/WorkerRig.h"

namespace ws {

class Engine;
class Transform;
struct GamePlayFrame;

// The machines every mission shares, built once before any mission's wiring.
struct MissionRigs {
  ExcavatorRig excavator;
  BulldozerRig buldozer;
  MagnetCraneRig crane;
  MagnetPickerRig picker;
  VanRig van;
  LoaderRig loader;
  MixerRig mixer;
  RollerRig roller;
  WalkingWorker worker;
  Ref<GameObject> workBtn;  // the basket rider's work button on the in-play HUD, inactive
  // Each basket mission's leak with its mission's root: the work button points
  // the rider at the leak of the mission in play.
  struct Leak {
    Ref<GameObject> missionRoot;
    Ref<GameObject> water;
  };
  std::shared_ptr<std::vector<Leak>> leaks = std::make_shared<std::vector<Leak>>();
};

// What one mission's wiring works with: its root ("LevelN", inactive unless the
// mission is in play) to build its own objects under, the shared machines to
// link them to, and the frame (panels, instruction line, the start-up's fields).
struct MissionSite {
  Engine& engine;
  GamePlayFrame& frame;
  MissionRigs& rigs;
  Transform& root;
};

// One mission's wiring unit: builds the mission's objects under `site.root` and
// sets the links between them, the machines and the frame. It runs once as
// "GamePlay" is built, for every mission (not only the one in play), so it must
// not read the saved mission number.
using MissionWiring = void (*)(MissionSite& site);

// Mission number -> its wiring; a new mission is its unit plus one line here.
const std::map<int, MissionWiring>& MissionWirings();

// The missions' units (scenes/gameplay/MissionNWiring.cpp).
void WireMission1(MissionSite& site);
void WireMission2(MissionSite& site);
void WireMission3(MissionSite& site);
void WireMission4(MissionSite& site);
void WireMission5(MissionSite& site);
void WireMission6(MissionSite& site);
void WireMission7(MissionSite& site);
void WireMission8(MissionSite& site);
void WireMission9(MissionSite& site);
void WireMission10(MissionSite& site);

// Where "drive to the dig spot" counts as done: the arm reaches the spot from here.
inline constexpr float kDigApproachMetres = 8.0f;

// A glowing arrow and ring over a target point, inactive until the start-up or
// a task shows it.
GameObject& BuildTargetIndicator(Engine& engine, Transform& parent, std::string name, Vec3 at);

}  // namespace ws
