// The content of "GamePlay": the construction map, every vehicle and the
// worker, shared by all missions, then each mission's own objects through its
// wiring unit (MissionWiring.h), and the start-up's fields.
#include "scenes/gameplay/MissionContent.h"

#include <string>
#include <vector>

#include "game/common/CameraDirector.h"
#include "game/common/ControlAxes.h"
#include "game/common/ShowWhileDriving.h"
#include "game/excavation/BuldozerHandMechanim.h"
#include "game/excavation/BuldozerWorker.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelStartingMechanism.h"
#include "game/flow/MissionUI.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "scenes/Scenes.h"
#include "scenes/gameplay/ConstructionMap.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/MissionWiring.h"
#include "scenes/gameplay/ReachAids.h"
#include "scenes/ui/KeyShortcut.h"
#include "scenes/ui/UiKit.h"

namespace ws {

namespace {

struct ContentValues {
  // The work button, bottom right over the driving controls' side.
  ui::Rect workButton = ui::Rect::Anchored(Vec2(1.0f, 0.0f), Vec2(-170.0f, 300.0f), Vec2(220.0f, 110.0f));
  const char* workLabel = "Work";
  // The camera button, top left under the mission label, clear of the objective line.
  ui::Rect viewButton = ui::Rect::Anchored(Vec2(0.0f, 1.0f), Vec2(105.0f, -176.0f), Vec2(200.0f, 56.0f));
  // Seen only when no mission camera is on (a stored number that is not a mission).
  Vec3 overviewAt{125.0f, 45.0f, 95.0f};
  Vec3 overviewLookAt{135.0f, -2.5f, 140.0f};
};
const ContentValues kContent;

MissionRigs BuildRigs(Engine& engine) {
  const MapLayout& m = kMap;
  const float g = m.groundTop;
  MissionRigs r;
  r.excavator = BuildExcavator(engine, m.vehicles.excavator, g);
  r.buldozer = BuildBulldozer(engine, m.vehicles.buldozer, g);
  r.crane = BuildMagnetCrane(engine, m.vehicles.magnetCrane, g);
  r.picker = BuildMagnetPicker(engine, m.vehicles.magnetPicker, g);
  r.van = BuildVan(engine, m.vehicles.van, g);
  r.loader = BuildLoader(engine, m.vehicles.loader, g);
  r.mixer = BuildMixer(engine, m.vehicles.mixture, g);
  r.roller = BuildRoller(engine, m.vehicles.roller, g);
  r.worker = BuildWalkingWorker(engine, m.mission1.workerStart, g);
  return r;
}

// The start-up's vehicle, camera, prop and panel fields.
void LinkStartUp(LevelStartingMechanism& startUp, const MissionRigs& r, const GamePlayFrame& frame) {
  startUp.Excavator = r.excavator.shell.root;
  startUp.Buldozer = r.buldozer.shell.root;
  startUp.MobileMagnetCrane = r.crane.shell.root;
  startUp.MagnetPicker = r.picker.shell.root;
  startUp.Van = r.van.shell.root;
  startUp.Loader = r.loader.shell.root;
  startUp.Mixture = r.mixer.shell.root;
  startUp.ExcavatorCam = r.excavator.shell.camera;
  startUp.BuldozerCam = r.buldozer.shell.camera;
  startUp.MobileMagnetCraneCam = r.crane.shell.camera;
  startUp.MagnetPickerCam = r.picker.shell.camera;
  startUp.VanCam = r.van.shell.camera;
  startUp.LoaderCam = r.loader.shell.camera;
  startUp.MixtureCam = r.mixer.shell.camera;
  startUp.Lev4Pipe = r.loader.lev4Pipe;
  startUp.Lev8Pipes = r.loader.lev8Pipes;
  startUp.map = frame.map;
  startUp.RuntimeInstruct = frame.RuntimeInstruct;
  startUp.VehicleCtrl = frame.VehicleCtrl;
  startUp.ExcCtrl = frame.ExcCtrl;
  startUp.PickerCtrl = frame.PickerCtrl;
}

Ref<FollowCamera> FollowOf(const Ref<GameObject>& camera) {
  return camera ? Ref<FollowCamera>(camera->GetComponent<FollowCamera>()) : Ref<FollowCamera>();
}

// The machines' cameras the director may turn: the arm machines frame their
// tool, the others only take the high view. The worker's camera is not among
// them: his walking is read in its frame.
std::vector<CameraRig> CameraRigs(const MissionRigs& r) {
  const ExcavatorRig& e = r.excavator;
  const MagnetCraneRig& c = r.crane;
  const MagnetPickerRig& p = r.picker;
  const BulldozerRig& b = r.buldozer;
  std::vector<CameraRig> out = {
      {FollowOf(e.shell.camera), e.body, e.hand, {e.body, e.lBow, e.arm, e.hand}},
      {FollowOf(c.shell.camera), c.body, c.magnet, {c.body, c.lBow, c.arm}},
      {FollowOf(p.shell.camera), p.piston, p.magnet, {p.piston}},
      {FollowOf(b.shell.camera), b.piston, b.hand, {b.piston, b.pistonChild, b.hand}},
  };
  for (const VehicleShell* shell : {&r.van.shell, &r.loader.shell, &r.mixer.shell, &r.roller.shell})
    out.push_back({FollowOf(shell->camera), {}, {}, {}});
  return out;
}

// The director with its button on the in-play HUD and its key.
void BuildCameraDirector(Engine& engine, const MissionRigs& rigs, const GamePlayFrame& frame) {
  const ContentValues& c = kContent;
  GameObject& object = engine.CreateObject("CameraDirector");
  auto& director = object.AddComponent<CameraDirector>();
  director.rigs = CameraRigs(rigs);
  director.objective = frame.objective;
  if (!frame.pnGamePlay) return;
  Ref<CameraDirector> ref(director);
  Button& button = ui::MakeButton(
      frame.pnGamePlay->transform(), ButtonNames::kCamera, "View: Auto", c.viewButton,
      [ref] {
        // Under the worker's or a mission's camera the choice would turn nothing.
        if (ref && ref->TurnsShownCamera()) ref->Cycle();
      },
      ui::kTheme.secondaryButton);
  director.label = button.gameObject().GetComponentInChildren<Text>(true);
  auto& key = object.AddComponent<KeyShortcut>();
  key.key = std::string(ControlKey::kCameraView);
  key.buttons = {Ref<Button>(button)};
  if (const GameManager* gm = frame.gameManager.get()) key.blockers = {gm->pnPause};
  if (const MissionUI* ui = frame.missionUI.get()) key.blockers.push_back(ui->panelMission);
  auto& shown = object.AddComponent<ShowWhileDriving>();
  shown.director = ref;
  shown.machineControls = {frame.MachineControls};
  shown.viewControls = {button.gameObject()};
  shown.workerCamera = rigs.worker.camera;
  shown.walkingControls = {frame.WalkingControls};
}

}  // namespace

void BuildMissionContent(Engine& engine, GamePlayFrame& frame) {
  const ContentValues& c = kContent;
  const MapLayout& m = kMap;

  BuildConstructionMap(engine);
  MissionRigs rigs = BuildRigs(engine);
  BuildReachAids(engine, rigs, frame);

  GameObject& overview = scene::Node(engine, "OverviewCamera", nullptr, c.overviewAt);
  overview.transform().SetRotation(FollowCamera::LookRotation(c.overviewLookAt - c.overviewAt));
  overview.AddComponent<Camera>().depth = -1;

  // Each mission's own objects live under its root, so they exist only in that
  // mission; a pit another mission digs is closed over in all the others.
  std::vector<Transform*> roots;
  for (const Ref<GameObject>& r : frame.missionRoots) roots.push_back(r ? &r->transform() : nullptr);
  for (size_t i = 0; i < roots.size(); ++i)
    for (const MapLayout::Pit* pit : {&m.pit1, &m.pit6})
      if (roots[i] && pit->mission != static_cast<int>(i) + 1) BuildPitFill(engine, *roots[i], *pit, m.groundTop);

  // The work button: shown when the basket is down, it sets the rider hammering.
  Ref<BuldozerWorker> rider = rigs.buldozer.riderWorker;
  if (frame.pnGamePlay) {
    auto leaks = rigs.leaks;
    Button& button =
        ui::MakeButton(frame.pnGamePlay->transform(), ButtonNames::kWork, c.workLabel, c.workButton, [rider, leaks] {
          if (!rider) return;
          for (const MissionRigs::Leak& leak : *leaks)
            if (leak.missionRoot && leak.missionRoot->activeInHierarchy()) rider->Water = leak.water;
          rider->work();
        });
    rigs.workBtn = button.gameObject();
    rigs.workBtn->SetActive(false);
  }

  // The basket's hand-over works in every mission that puts the worker on foot.
  BuldozerHandMechanim& hand = *rigs.buldozer.handMechanim;
  hand.WorkerCam = rigs.worker.camera;
  hand.Buldozer = rigs.buldozer.shell.root;
  hand.BuldozerCam = rigs.buldozer.shell.camera;
  hand.WorkerBtns = frame.WorkerCtrl;
  hand.VehicleControl = frame.VehicleCtrl;

  for (const auto& [mission, wire] : MissionWirings()) {
    const size_t index = static_cast<size_t>(mission - 1);
    if (index >= roots.size() || !roots[index]) continue;
    MissionSite site{engine, frame, rigs, *roots[index]};
    wire(site);
  }

  LinkStartUp(*frame.startUp, rigs, frame);
  BuildCameraDirector(engine, rigs, frame);
}

}  // namespace ws
