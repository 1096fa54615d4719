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

// How far from a machine's root (or the worker) its tool takes a target: the
// route to such a target ends on this ring round it, not on it.
struct ToolReach {
  float minReach = 0.0f;
  float maxReach = 0.0f;
};
inline constexpr ToolReach kBucketReach{4.0f, 7.0f};  // the dig stands are 5.9 m from their pits
inline constexpr ToolReach kCraneReach{5.0f, 9.5f};   // the crane takes a pipe with its magnet 7.5 m ahead
inline constexpr ToolReach kPickerReach{4.5f, 8.5f};  // the picker lifts mission 5's hydrant 7.8 m ahead
// A pipe raised on a loader's forks meets the picker's magnet at one height
// only: 3.4 to 4.4 m ahead of the root across the pipe, 1.4 to 6.4 along it.
inline constexpr ToolReach kPickerRaisedReach{3.6f, 4.3f};
inline constexpr ToolReach kHandsReach{0.3f, 1.6f};   // the worker's hammer and hands
// Declares `reach` for a step target on the site's route guide.
void ReachWith(MissionSite& site, const Ref<GameObject>& target, ToolReach reach);

// A glowing arrow and ring over a target point, inactive until the start-up or
// a task shows it.
GameObject& BuildTargetIndicator(Engine& engine, Transform& parent, std::string name, Vec3 at);

}  // namespace ws
