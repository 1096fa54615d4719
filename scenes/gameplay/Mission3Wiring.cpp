// Mission 3, the van: the van parks by the colonial house, the worker hammers
// out the old piece of the garden water line, takes the new pipe from the van
// and lays it in the gap.
#include <string>
#include <vector>

#include "game/common/ParkingGuide.h"
#include "game/flow/Fader.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/StepConditions.h"
#include "game/pipework/Level3Parking.h"
#include "game/pipework/VanPipe.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "scenes/Scenes.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/Mission3Objects.h"
#include "scenes/gameplay/MissionWiring.h"
#include "scenes/ui/UiKit.h"

namespace ws {

namespace {

struct Mission3Wiring {
  // The hammer button, where mission 1's work button is.
  ui::Rect hammerButton = ui::Rect::Anchored(Vec2(1.0f, 0.0f), Vec2(-170.0f, 300.0f), Vec2(220.0f, 110.0f));
  const char* hammerName = ButtonNames::kHammer;
  const char* hammerLabel = "Hammer";
  float fadeSeconds = 1.0f;
  // The new pipe in the worker's hands (across him) and in the gap (along the line).
  Vec3 HandPos{0.0f, 0.0f, 0.0f};
  Vec3 HandRot{0.0f, 0.0f, 0.0f};
  Vec3 PPos{0.0f, 0.0f, 0.0f};
  Vec3 PRot{0.0f, 0.0f, 0.0f};
};
const Mission3Wiring kWiring;

// A black screen over the HUD that fades in and out through "FadeIN" / "FadeOut".
GameObject& BuildFader(Transform& hud) {
  GameObject& fader = ui::MakePanel(hud, "Fader", Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  fader.GetComponent<Image>()->raycastTarget = false;
  auto& group = fader.AddComponent<CanvasGroup>();
  group.alpha = 0.0f;
  group.blocksRaycasts = false;
  auto& animator = fader.AddComponent<Animator>();
  animator.clips.push_back(AnimatorClip::Fade("FadeIN", 1.0f, kWiring.fadeSeconds));
  animator.clips.push_back(AnimatorClip::Fade("FadeOut", 0.0f, kWiring.fadeSeconds));
  fader.AddComponent<Fader>();
  return fader;
}

std::vector<ObjectiveStep> Mission3Steps(const MissionRigs& r, const Mission3Objects& m3) {
  using namespace steps;
  const Ref<GameObject> pipe = r.van.pipe;
  const Ref<GameObject> hand = r.worker.hand;
  return {
      {"Drive the van to the green place by the house",
       RendererOff(m3.vanParking),
       {m3.vanParking},
       {"Throttle", "Steering"}},
      {"Walk through the garden gate to the arrow", Active(m3.hammerWorker), {m3.workSpot}, {"WalkX", "WalkY"}},
      {"Press Hammer until the old pipe breaks out", Active(m3.water), {m3.oldPipe}, {kWiring.hammerName}},
      {"Take the new pipe from the back of the van",
       [pipe, hand] { return pipe && hand && pipe->transform().parent() == &hand->transform(); },
       {pipe},
       {"WalkX", "WalkY"}},
      {"Lay the new pipe in the gap of the water line", Deactivated(m3.linePlace), {m3.linePlace}, {"WalkX", "WalkY"}},
  };
}

}  // namespace

void WireMission3(MissionSite& site) {
  const Mission3Wiring& w = kWiring;
  MissionRigs& r = site.rigs;
  GamePlayFrame& frame = site.frame;
  Mission3Objects m3 = BuildMission3Objects(site.engine, site.root);

  Level3Parking& park = *m3.vanParkingTask;
  park.VehicleCtrls = frame.VehicleCtrl;
  park.VanCam = r.van.shell.camera;
  park.Worker = r.worker.figure.root;
  park.WorkerCam = r.worker.camera;
  park.WorkerIndicator = m3.workerIndicator;
  park.WorkerCtrls = frame.WorkerCtrl;
  // The place arms its trigger once the van is mostly on it.
  if (auto* guide = m3.vanParking->GetComponent<ParkingGuide>()) guide->vehicle = r.van.shell.hull;

  Level3Parking& spot = *m3.workSpotTask;
  spot.Worker = r.worker.figure.root;
  spot.WorkerCam = r.worker.camera;
  spot.HammerWorker = m3.hammerWorker;
  spot.AnimCam = m3.animCam;
  spot.Pipe = m3.oldPipe;
  spot.Water = m3.water;
  spot.LDoor = r.van.LDoor;
  spot.RDoor = r.van.RDoor;
  spot.VanPipe = r.van.pipe;
  spot.RuntimeInstr = frame.RuntimeInstruct;
  if (GameObject* hud = frame.pnGamePlay.get()) {
    Ref<Level3Parking> spotRef(spot);
    Button& hammer = ui::MakeButton(hud->transform(), w.hammerName, w.hammerLabel, w.hammerButton, [spotRef] {
      if (spotRef) spotRef->Work();
    });
    hammer.gameObject().SetActive(false);
    spot.HammerBtn = hammer.gameObject();
    spot.fader = BuildFader(hud->transform());
  }

  if (GameObject* pipe = r.van.pipe.get()) {
    auto& task = pipe->AddComponent<VanPipe>();
    task.HandPos = w.HandPos;
    task.HandRot = w.HandRot;
    task.PPos = w.PPos;
    task.PRot = w.PRot;
    task.Hand = r.worker.hand;
    task.PlaceDetector = m3.placeDetector;
    task.Water = m3.water;  // the same water the fourth blow shows
  }
  for (const Ref<GameObject>& handled : {m3.oldPipe, r.van.pipe, m3.linePlace}) ReachWith(site, handled, kHandsReach);
  if (frame.objective) frame.objective->Declare(3, Mission3Steps(r, m3));
}

}  // namespace ws
