#pragma once
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class Engine;
class GameManager;
class LevelManager;
class LevelStartingMechanism;
class MissionObjective;
class MissionUI;
class RouteGuide;
class Text;

// What "GamePlay"'s frame offers the mission content: the mission roots to fill,
// the control panels to put controls on, the instruction panel, the mini-map and
// the start-up component whose vehicle, camera and prop fields the content sets.
struct GamePlayFrame {
  // "Level1".."Level10", inactive; LevelManager activates the one in play.
  std::vector<Ref<GameObject>> missionRoots;
  // Control panels (inactive), under the in-play panel so they hide with it.
  Ref<GameObject> VehicleCtrl;
  Ref<GameObject> ExcCtrl;
  Ref<GameObject> PickerCtrl;
  Ref<GameObject> WorkerCtrl;
  Ref<GameObject> RollerCtrl;  // the road roller's driving panel (mission 10's second phase)
  // The holder of the machines' panels (all but the worker's), shown while a machine is driven.
  Ref<GameObject> MachineControls;
  // The holder of the worker's walking panel, shown while his camera is.
  Ref<GameObject> WalkingControls;
  // The in-play HUD, for extra buttons a mission needs (e.g. the bulldozer's work button).
  Ref<GameObject> pnGamePlay;
  Ref<GameObject> RuntimeInstruct;
  Ref<GameObject> map;
  // An inactive countdown panel; a mission with a time limit adds a Timer writing to `timerText`.
  Ref<GameObject> timerPanel;
  Ref<Text> timerText;
  Ref<LevelStartingMechanism> startUp;
  Ref<LevelManager> levelManager;
  Ref<GameManager> gameManager;
  Ref<MissionUI> missionUI;
  // The objective line; each mission declares its steps on it (docs/adding-a-mission.md).
  Ref<MissionObjective> objective;
  // The route to the current target; a step whose target a tool reaches sets its reach on it.
  Ref<RouteGuide> route;
};

// Texts of the mission briefing, element n - 1 for mission n.
const std::vector<std::string>& MissionBriefings();

}  // namespace ws
