// Mission 2, the pipe bridge: the magnet crane carries the pipe from the site's
// edge onto the bridge and parks, the worker walks into the bulldozer's basket,
// the bulldozer parks under the bridge, the basket is lifted to the leak and the
// rider works. The pipe and Lev2Indicator are placed by the start-up.
#include <iterator>
#include <string>
#include <vector>

#include "game/common/ParkingGuide.h"
#include "game/excavation/BuldozerHandMechanim.h"
#include "game/excavation/BuldozerWorker.h"
#include "game/excavation/OntriggerDestroyMe.h"
#include "game/excavation/Parking.h"
#include "game/flow/LevelStartingMechanism.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/StepConditions.h"
#include "game/pipework/PipeMechanismL2.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/LeakRideSteps.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/Mission1Objects.h"
#include "scenes/gameplay/MissionWiring.h"
#include "scenes/gameplay/RigParts.h"
#include "scenes/gameplay/SceneKit.h"
#include "scenes/gameplay/StepControls.h"

namespace ws {

namespace {

struct Mission2Values {
  float pipeDiameter = 0.9f;
  float pipeLength = 6.0f;
  // Hanging under the magnet's disc, across the crane.
  Vec3 Mpos{0.0f, -0.8f, 0.0f};
  Vec3 MRot{0.0f, 90.0f, 0.0f};
  // On the bridge's cradles (2.8 m up), along its beams; in the mission root's space.
  Vec3 PPos{122.5f, kMap.groundTop + 3.25f, 82.2f};
  Vec3 PRot{0.0f, 90.0f, 0.0f};
  // The place: a glowing slab on the cradles and a tall trigger above it, so a
  // pipe lowered from any height onto the bridge takes it.
  Vec3 placeAt{122.5f, kMap.groundTop + 2.9f, 82.2f};
  Vec3 placeSize{6.4f, 0.1f, 1.1f};
  Vec3 placeTrigger{1.0f, 30.0f, 2.4f};  // in the slab's frame, before its scale
  Vec3 placeTriggerCenter{0.0f, 12.0f, 0.0f};
  // The crane parks along the bridge's north side, facing west, where it stands
  // once it has come in from road B and laid the pipe on the bridge: a few metres
  // straight ahead and it is on the place. Guided: the whole area is the trigger,
  // armed once the crane stands mostly on it. (Lengthwise north-south by the
  // site's west edge, the place could only be reached by turning the 8.6 m
  // crane round in the cramped site between the bridge and the fence.)
  ParkingPlaceLayout cranePlace{
      {{113.0f, -2.1f, 86.2f}, 270.0f}, {4.2f, 10.0f}, 0.0f, 4.3f, 0.4f, 1.0f, 2.5f, false, true};
  // The bulldozer drives north under the bridge onto its guided place.
  ParkingPlaceLayout buldozerPlace{
      {{122.5f, -2.206f, 76.6f}, 0.0f}, {3.8f, 5.2f}, 0.1f, 2.45f, 0.4f, 1.0f, 2.5f, false, true};
  // The leak at the bridge's near side, where the lifted basket comes.
  Vec3 waterAt{122.5f, kMap.groundTop + 3.0f, 81.4f};
  float dripHeight = 3.0f;
  // The site's lot: the crane driving onto it, by whichever way, is told what to do there.
  Vec3 arrivalAt{117.5f, kMap.groundTop, 80.5f};
  Vec3 arrivalSize{19.0f, 6.0f, 23.0f};
  Vec3 animCamAt{128.5f, kMap.groundTop + 4.5f, 72.0f};
  Vec3 animCamLookAt{122.5f, kMap.groundTop + 2.5f, 80.0f};
  float fieldOfView = 50.0f;
};
const Mission2Values kMission2;

struct Mission2Objects {
  Ref<GameObject> pipe;
  Ref<GameObject> place;  // tagged "PipePlace", its arrow at child 0
  Ref<GameObject> craneParking;
  Ref<GameObject> buldozerParking;
  Ref<GameObject> water;
  Ref<GameObject> animCam;
  Ref<GameObject> arrival;  // OntriggerDestroyMe over the lot
};

GameObject& BuildPipePlace(Engine& engine, Transform& root) {
  const Mission2Values& v = kMission2;
  const scene::Palette& p = scene::kPalette;
  GameObject& frame = scene::Node(engine, "Lev2PlaceFrame", &root);
  GameObject& place = scene::Glow(frame.transform(), "PipePlace", PrimitiveMesh::Box, v.placeAt, v.placeSize,
                                  p.highlight, p.highlightGlow);
  place.tag = "PipePlace";
  // Child 0, the arrow over the slab, goes once the pipe has settled; it keeps
  // its own shape under the slab's flat scale.
  GameObject& arrow = BuildTargetIndicator(engine, place.transform(), "PipePlaceArrow", Vec3(0.0f, 6.0f, 0.0f));
  arrow.transform().SetLocalScale(Vec3(1.0f / v.placeSize.x, 1.0f / v.placeSize.y, 1.0f / v.placeSize.z));
  arrow.SetActive(true);
  scene::Trigger(place, v.placeTrigger, v.placeTriggerCenter);
  scene::EdgeMarker(place, p.indicator);
  return place;
}

// The leak: water running off the bridge's joint onto the site.
GameObject& BuildWater(Engine& engine, Transform& root) {
  const Mission2Values& v = kMission2;
  const scene::Palette& p = scene::kPalette;
  GameObject& water = scene::Node(engine, "Water", &root, v.waterAt);
  Transform& w = water.transform();
  GameObject& spray = scene::Glow(w, "Spray", PrimitiveMesh::Sphere, Vec3(0.0f), Vec3(0.7f, 0.45f, 0.7f), p.water,
                                  Vec3(0.05f, 0.15f, 0.3f));
  auto& pulse = spray.AddComponent<Pulse>();
  pulse.scaleAmplitude = Vec3(0.2f);
  pulse.period = 0.6f;
  GameObject& drip = scene::Glow(w, "Drip", PrimitiveMesh::Cylinder, Vec3(0.0f, -0.5f * v.dripHeight, 0.0f),
                                 Vec3(0.18f, 0.5f * v.dripHeight, 0.18f), p.water, Vec3(0.05f, 0.15f, 0.3f));
  drip.AddComponent<Pulse>().scaleAmplitude = Vec3(0.1f, 0.03f, 0.1f);
  scene::Glow(w, "Puddle", PrimitiveMesh::Cylinder, Vec3(0.0f, -v.dripHeight + 0.04f, 0.0f), Vec3(2.2f, 0.02f, 1.8f),
              p.water, Vec3(0.03f, 0.1f, 0.2f));
  return water;
}

Mission2Objects BuildMission2Objects(MissionSite& site) {
  const Mission2Values& v = kMission2;
  Engine& engine = site.engine;
  const float g = kMap.groundTop;
  Mission2Objects o;

  GameObject& frame2 = scene::Node(engine, "Lev2PipeFrame", &site.root, kMap.fixed.lev2PipeFrame);
  GameObject& pipe = scene::Node(engine, "Lev2Pipe", &frame2.transform());
  scene::Rod(pipe.transform(), "Pipe", Vec3(0.0f), v.pipeDiameter, v.pipeLength, 2, scene::kPalette.pipe);
  scene::Solid(pipe, Vec3(v.pipeDiameter, v.pipeDiameter, v.pipeLength)).SetEnabled(false);
  o.pipe = pipe;

  o.place = BuildPipePlace(engine, site.root);
  o.craneParking = BuildParkingPlace(site.root, "ExcavatorParkingL2", v.cranePlace, g);
  o.buldozerParking = BuildParkingPlace(site.root, "BuldozerParkingL2", v.buldozerPlace, g);
  o.water = BuildWater(engine, site.root);

  GameObject& arrival = scene::Node(engine, "Lev2Arrival", &site.root, v.arrivalAt);
  scene::Trigger(arrival, v.arrivalSize, Vec3(0.0f, 0.5f * v.arrivalSize.y, 0.0f));
  o.arrival = arrival;

  GameObject& cam = scene::Node(engine, "AnimCamL2", &site.root, v.animCamAt);
  cam.AddComponent<Camera>().fieldOfView = v.fieldOfView;
  cam.transform().SetRotation(FollowCamera::LookRotation(v.animCamLookAt - v.animCamAt));
  cam.SetActive(false);
  o.animCam = cam;
  return o;
}

bool Carried(const Ref<GameObject>& pipe, const Ref<Transform>& magnet) {
  return pipe && magnet && pipe->transform().parent() == magnet.get();
}

std::vector<ObjectiveStep> Mission2Steps(const MissionRigs& r, const Mission2Objects& m2, const GameObject* workBtn) {
  using namespace steps;
  const Ref<GameObject> pipe = m2.pipe;
  const Ref<Transform> magnet = r.crane.magnet;
  const auto carried = [pipe, magnet] { return Carried(pipe, magnet); };
  std::vector<ObjectiveStep> out{
      {"Drive the magnet crane to the pipe",
       AnyOf({Near(r.crane.shell.root, pipe, 12.0f), carried, RendererOff(m2.place)}),
       {pipe},
       {"Throttle", "Steering"}},
      {"Lower the magnet onto the pipe", AnyOf({carried, RendererOff(m2.place)}), {pipe}, CraneWork()},
      {"Carry the pipe onto the pipe bridge", RendererOff(m2.place), {m2.place}, CraneWork()},
      {"Park the magnet crane on the green place",
       RendererOff(m2.craneParking),
       {m2.craneParking},
       {"Throttle", "Steering"}},
  };
  std::vector<ObjectiveStep> ride = LeakRideSteps(r.worker, r.buldozer, m2.buldozerParking, m2.water, workBtn,
                                                  "Drive the bulldozer to the green place under the bridge");
  out.insert(out.end(), std::make_move_iterator(ride.begin()), std::make_move_iterator(ride.end()));
  return out;
}

}  // namespace

void WireMission2(MissionSite& site) {
  const Mission2Values& v = kMission2;
  MissionRigs& r = site.rigs;
  GamePlayFrame& frame = site.frame;
  LevelStartingMechanism& startUp = *frame.startUp;
  Mission2Objects m2 = BuildMission2Objects(site);
  startUp.Lev2Pipe = m2.pipe;
  startUp.Lev2Indicator = BuildTargetIndicator(site.engine, site.root, "Lev2Indicator", kMap.fixed.lev2IndicatorAt);

  auto& pipeTask = m2.pipe->AddComponent<PipeMechanismL2>();
  pipeTask.Mpos = v.Mpos;
  pipeTask.MRot = v.MRot;
  pipeTask.PPos = v.PPos;
  pipeTask.PRot = v.PRot;
  pipeTask.Worker = r.worker.figure.root;
  pipeTask.ExcParking = m2.craneParking;
  pipeTask.RuntimeInstr = frame.RuntimeInstruct;
  m2.arrival->AddComponent<OntriggerDestroyMe>().RuntimeInstr = frame.RuntimeInstruct;

  Parking& cp = AddParkingTask(*m2.craneParking, v.cranePlace.pose);
  cp.RuntimeInstr = frame.RuntimeInstruct;
  cp.ExcCtrl = frame.ExcCtrl;
  cp.WorkerCtrl = frame.WorkerCtrl;
  cp.VehicleCtrl = frame.VehicleCtrl;
  cp.Worker = r.worker.figure.root;
  cp.WorkerCam = r.worker.camera;
  cp.ExcavCam = r.crane.shell.camera;
  cp.WorkerIndicator = r.buldozer.workerIndicator;

  Parking& bp = AddParkingTask(*m2.buldozerParking, v.buldozerPlace.pose);
  bp.pivot = r.buldozer.piston->gameObject();
  bp.piston = r.buldozer.pistonChild->gameObject();
  bp.hand = r.buldozer.hand->gameObject();
  bp.AnimCam = m2.animCam;
  bp.BuldCam = r.buldozer.shell.camera;
  bp.WorkBtn = r.workBtn;

  for (auto [place, hull] :
       {std::pair{m2.craneParking, r.crane.shell.hull}, std::pair{m2.buldozerParking, r.buldozer.shell.hull}})
    if (auto* guide = place ? place->GetComponent<ParkingGuide>() : nullptr) guide->vehicle = hull;

  r.buldozer.handMechanim->ParkingL2 = m2.buldozerParking;
  r.leaks->push_back({site.root.gameObject(), m2.water});
  ReachWith(site, m2.pipe, kCraneReach);
  ReachWith(site, m2.place, kCraneReach);
  if (frame.objective) frame.objective->Declare(2, Mission2Steps(r, m2, r.workBtn.get()));
}

}  // namespace ws
