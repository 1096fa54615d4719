// The content of "GamePlay": the construction map, every vehicle, the worker,
// and the task objects of missions 1 and 6, wired to the frame's start-up,
// panels and instruction line.
#include "scenes/gameplay/MissionContent.h"

#include <string>

#include "game/excavation/BuldozerHandMechanim.h"
#include "game/excavation/BuldozerWorker.h"
#include "game/excavation/Digging.h"
#include "game/excavation/Parking.h"
#include "game/flow/LevelStartingMechanism.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/StepConditions.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/ui/Button.h"
#include "scenes/gameplay/BulldozerRig.h"
#include "scenes/gameplay/ConstructionMap.h"
#include "scenes/gameplay/ExcavatorRig.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/Mission1Objects.h"
#include "scenes/gameplay/Mission6Objects.h"
#include "scenes/gameplay/VehicleRigs.h"
#include "scenes/gameplay/WorkerRig.h"
#include "scenes/ui/UiKit.h"

namespace ws {

namespace {

struct ContentValues {
  // The work button, bottom right over the driving controls' side.
  ui::Rect workButton = ui::Rect::Anchored(Vec2(1.0f, 0.0f), Vec2(-170.0f, 300.0f), Vec2(220.0f, 110.0f));
  const char* workLabel = "Work";
  // Seen only when no mission camera is on (a stored number that is not a mission).
  Vec3 overviewAt{125.0f, 45.0f, 95.0f};
  Vec3 overviewLookAt{135.0f, -2.5f, 140.0f};
  // Mission 2's pipe and the two target markers the start-up shows.
  float lev2PipeDiameter = 0.9f;
  float lev2PipeLength = 6.0f;
  Vec3 indicatorSize{0.9f, 1.2f, 0.9f};
  // Where "drive to the dig spot" counts as done: the arm reaches the spot from here.
  float digApproachMetres = 8.0f;
};
const ContentValues kContent;

GameObject& Indicator(Engine& engine, Transform& parent, std::string name, Vec3 at) {
  const scene::Palette& p = scene::kPalette;
  GameObject& marker = scene::Node(engine, std::move(name), &parent, at);
  scene::Glow(marker.transform(), "Arrow", PrimitiveMesh::Cone, Vec3(0.0f, 2.5f, 0.0f), kContent.indicatorSize,
              p.indicator, p.indicatorGlow, Vec3(180.0f, 0.0f, 0.0f));
  scene::Glow(marker.transform(), "Ring", PrimitiveMesh::Cylinder, Vec3(0.0f, 0.03f, 0.0f), Vec3(3.0f, 0.02f, 3.0f),
              p.highlight, p.highlightGlow);
  scene::EdgeMarker(marker, p.indicator);
  marker.SetActive(false);
  return marker;
}

// Mission 1's steps, in the order its task scripts open them.
std::vector<ObjectiveStep> Mission1Steps(const ExcavatorRig& excavator, const BulldozerRig& buldozer,
                                         const WalkingWorker& worker, const Mission1Objects& m1, GameObject* workBtn) {
  using namespace steps;
  const Ref<GameObject> rider = buldozer.riderWorker ? &buldozer.riderWorker->gameObject() : nullptr;
  const Ref<BuldozerWorker> riderWorker = buldozer.riderWorker;
  return {
      {"Drive the excavator to the broken ground",
       AnyOf({Near(excavator.shell.root, m1.digArea, kContent.digApproachMetres), Gone(m1.digArea)}),
       {m1.digArea},
       {"Throttle", "Steering"}},
      {"Lower the boom until the bucket bites the ground", Gone(m1.digArea), {m1.digArea}, {"ExcvatorArm"}},
      {"Swing to the yellow place, touch it with the bucket",
       RendererOff(m1.gravelPlace),
       {m1.gravelPlace},
       {"ExcvatorBody", "ExcvatorArm"}},
      {"Park the excavator on the green place",
       ColliderOff(m1.excavatorParking),
       {m1.excavatorParking},
       {"Throttle", "Steering"}},
      {"Walk the worker into the bulldozer's basket",
       Inactive(worker.figure.root),
       {buldozer.workerIndicator},
       {"WalkX", "WalkY"}},
      {"Drive the bulldozer to the green place by the leak",
       ColliderOff(m1.buldozerParking),
       {m1.buldozerParking},
       {"Throttle", "Steering"}},
      {"Press Work to repair the leak",
       [riderWorker] { return riderWorker && riderWorker->workPressed(); },
       {m1.water},
       {workBtn ? workBtn->name : "WorkBtn"}},
  };
}

// Mission 6: drive up, then dig and dump each of the five layers.
std::vector<ObjectiveStep> Mission6Steps(const ExcavatorRig& excavator, const Mission6Objects& m6) {
  using namespace steps;
  static const char* const kOrdinal[] = {"first", "second", "third", "fourth", "last"};
  std::vector<ObjectiveStep> out;
  const Ref<GameObject> first = m6.layers.empty() ? Ref<GameObject>() : m6.layers.front();
  out.push_back({"Drive the excavator to the dig spot",
                 AnyOf({Near(excavator.shell.root, m6.holder, kContent.digApproachMetres), Deactivated(first)}),
                 {m6.holder},
                 {"Throttle", "Steering"}});
  for (size_t i = 0; i < m6.layers.size(); ++i) {
    const Ref<GameObject> layer = m6.layers[i];
    const std::string which = i < std::size(kOrdinal) ? kOrdinal[i] : "next";
    // A layer is hidden when it is dug and destroyed once its load is dumped;
    // the dump begins by freezing the excavator.
    out.push_back({"Dig the " + which + " layer with the bucket", Deactivated(layer), {m6.holder}, {"ExcvatorArm"}});
    out.push_back(
        {"Dump the load on the yellow place (" + std::to_string(i + 1) + "/" + std::to_string(m6.layers.size()) + ")",
         AnyOf({Frozen(excavator.shell.root), Gone(layer)}),
         {m6.gravelPlace},
         {"ExcvatorBody", "ExcvatorArm"}});
  }
  return out;
}

}  // namespace

void BuildMissionContent(Engine& engine, GamePlayFrame& frame) {
  const ContentValues& c = kContent;
  const MapLayout& m = kMap;
  const float g = m.groundTop;
  LevelStartingMechanism& startUp = *frame.startUp;

  BuildConstructionMap(engine);

  ExcavatorRig excavator = BuildExcavator(engine, m.vehicles.excavator, g);
  BulldozerRig buldozer = BuildBulldozer(engine, m.vehicles.buldozer, g);
  MagnetCraneRig crane = BuildMagnetCrane(engine, m.vehicles.magnetCrane, g);
  MagnetPickerRig picker = BuildMagnetPicker(engine, m.vehicles.magnetPicker, g);
  VanRig van = BuildVan(engine, m.vehicles.van, g);
  LoaderRig loader = BuildLoader(engine, m.vehicles.loader, g);
  MixerRig mixer = BuildMixer(engine, m.vehicles.mixture, g);
  BuildRoller(engine, m.vehicles.roller, g);
  WalkingWorker worker = BuildWalkingWorker(engine, m.mission1.workerStart, g);

  GameObject& overview = scene::Node(engine, "OverviewCamera", nullptr, c.overviewAt);
  overview.transform().SetRotation(FollowCamera::LookRotation(c.overviewLookAt - c.overviewAt));
  overview.AddComponent<Camera>().depth = -1;

  // Each mission's own objects live under its root, so they exist only in that
  // mission; a pit another mission digs is closed over in all the others.
  std::vector<Transform*> roots;
  for (const Ref<GameObject>& r : frame.missionRoots) roots.push_back(r ? &r->transform() : nullptr);
  for (size_t i = 0; i < roots.size(); ++i)
    for (const MapLayout::Pit* pit : {&m.pit1, &m.pit6})
      if (roots[i] && pit->mission != static_cast<int>(i) + 1) BuildPitFill(engine, *roots[i], *pit, g);

  // The work button: shown when the basket is down, it sets the rider hammering.
  Ref<BuldozerWorker> rider = buldozer.riderWorker;
  GameObject* workBtn = nullptr;
  if (frame.pnGamePlay) {
    Button& button = ui::MakeButton(frame.pnGamePlay->transform(), "WorkBtn", c.workLabel, c.workButton, [rider] {
      if (rider) rider->work();
    });
    workBtn = &button.gameObject();
    workBtn->SetActive(false);
  }

  if (roots.size() > 0 && roots[0]) {
    Mission1Objects m1 = BuildMission1Objects(engine, *roots[0]);
    Digging& dig = *excavator.digging;
    dig.GravelPlace = m1.gravelPlace;
    dig.Parking = m1.excavatorParking;
    dig.RuntimeInstr = frame.RuntimeInstruct;
    dig.Excavator = excavator.shell.root;

    Parking& ep = *m1.excavatorParkingTask;
    ep.RuntimeInstr = frame.RuntimeInstruct;
    ep.ExcCtrl = frame.ExcCtrl;
    ep.WorkerCtrl = frame.WorkerCtrl;
    ep.VehicleCtrl = frame.VehicleCtrl;
    ep.PlayerSurvivalCollid = m1.playerSurvivalCollid;
    ep.Worker = worker.figure.root;
    ep.WorkerCam = worker.camera;
    ep.ExcavCam = excavator.shell.camera;
    ep.WorkerIndicator = buldozer.workerIndicator;

    Parking& bp = *m1.buldozerParkingTask;
    bp.pivot = buldozer.piston->gameObject();
    bp.piston = buldozer.pistonChild->gameObject();
    bp.hand = buldozer.hand->gameObject();
    bp.AnimCam = m1.animCam;
    bp.BuldCam = buldozer.shell.camera;  // the same camera boarding switches on
    bp.WorkBtn = workBtn;

    BuldozerHandMechanim& hand = *buldozer.handMechanim;
    hand.Parking = m1.buldozerParking;
    hand.PlayerSurvivalCollid = m1.playerSurvivalCollid;
    buldozer.riderWorker->Water = m1.water;
    if (frame.objective) frame.objective->Declare(1, Mission1Steps(excavator, buldozer, worker, m1, workBtn));
  }
  BuldozerHandMechanim& hand = *buldozer.handMechanim;
  hand.WorkerCam = worker.camera;
  hand.Buldozer = buldozer.shell.root;
  hand.BuldozerCam = buldozer.shell.camera;
  hand.WorkerBtns = frame.WorkerCtrl;
  hand.VehicleControl = frame.VehicleCtrl;

  if (roots.size() > 5 && roots[5]) {
    const Mission6Objects m6 = BuildMission6Objects(engine, *roots[5]);
    if (frame.objective) frame.objective->Declare(6, Mission6Steps(excavator, m6));
  }

  // Props the start-up moves or shows: mission 2's pipe (placed by the start-up in
  // its frame's space, its box collider off until then) and the target markers.
  if (roots.size() > 1 && roots[1]) {
    GameObject& frame2 = scene::Node(engine, "Lev2PipeFrame", roots[1], m.fixed.lev2PipeFrame);
    GameObject& pipe = scene::Node(engine, "Lev2Pipe", &frame2.transform());
    scene::Rod(pipe.transform(), "Pipe", Vec3(0.0f), c.lev2PipeDiameter, c.lev2PipeLength, 2, scene::kPalette.pipe);
    scene::Solid(pipe, Vec3(c.lev2PipeDiameter, c.lev2PipeDiameter, c.lev2PipeLength)).SetEnabled(false);
    startUp.Lev2Pipe = pipe;
    startUp.Lev2Indicator = Indicator(engine, *roots[1], "Lev2Indicator", m.fixed.lev2IndicatorAt);
  }
  if (roots.size() > 6 && roots[6])
    startUp.Lev7Indicator = Indicator(engine, *roots[6], "Lev7Indicator", m.fixed.lev7IndicatorAt);

  startUp.Excavator = excavator.shell.root;
  startUp.Buldozer = buldozer.shell.root;
  startUp.MobileMagnetCrane = crane.shell.root;
  startUp.MagnetPicker = picker.shell.root;
  startUp.Van = van.shell.root;
  startUp.Loader = loader.shell.root;
  startUp.Mixture = mixer.shell.root;
  startUp.ExcavatorCam = excavator.shell.camera;
  startUp.BuldozerCam = buldozer.shell.camera;
  startUp.MobileMagnetCraneCam = crane.shell.camera;
  startUp.MagnetPickerCam = picker.shell.camera;
  startUp.VanCam = van.shell.camera;
  startUp.LoaderCam = loader.shell.camera;
  startUp.MixtureCam = mixer.shell.camera;
  startUp.Lev4Pipe = loader.lev4Pipe;
  startUp.Lev8Pipes = loader.lev8Pipes;
  startUp.map = frame.map;
  startUp.RuntimeInstruct = frame.RuntimeInstruct;
  startUp.VehicleCtrl = frame.VehicleCtrl;
  startUp.ExcCtrl = frame.ExcCtrl;
  startUp.PickerCtrl = frame.PickerCtrl;
}

}  // namespace ws
