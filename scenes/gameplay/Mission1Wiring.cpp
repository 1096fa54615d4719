// Mission 1, the burst main: the excavator digs the pit open and parks, the
// worker walks into the bulldozer's basket, the bulldozer parks at the pit and
// the rider hammers.
#include <iterator>
#include <string>
#include <vector>

#include "game/common/ParkingGuide.h"
#include "game/excavation/BuldozerHandMechanim.h"
#include "game/excavation/BuldozerWorker.h"
#include "game/excavation/Digging.h"
#include "game/excavation/Parking.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/StepConditions.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/LeakRideSteps.h"
#include "scenes/gameplay/Mission1Objects.h"
#include "scenes/gameplay/MissionWiring.h"

namespace ws {

namespace {

// Mission 1's steps, in the order its task scripts open them.
std::vector<ObjectiveStep> Mission1Steps(const ExcavatorRig& excavator, const BulldozerRig& buldozer,
                                         const WalkingWorker& worker, const Mission1Objects& m1,
                                         const GameObject* workBtn) {
  using namespace steps;
  // Reaching the dig area or having it gone completes the first step, so a pit already dug open
  // cannot leave the driver stuck on the approach.
  std::vector<ObjectiveStep> out{
      {"Drive the excavator to the broken ground",
       AnyOf({Near(excavator.shell.root, m1.digArea, kDigApproachMetres), Gone(m1.digArea)}),
       {m1.digArea},
       {"Throttle", "Steering"}},
      {"Lower the boom until the bucket bites", Gone(m1.digArea), {m1.digArea}, {"ExcvatorArm"}},
      {"Swing to the yellow place, touch it with the bucket",
       RendererOff(m1.gravelPlace),
       {m1.gravelPlace},
       {"ExcvatorBody", "ExcvatorArm"}},
      {"Park the excavator on the marked place",
       RendererOff(m1.excavatorParking),
       {m1.excavatorParking},
       {"Throttle", "Steering"}},
  };
  // Mission 2 gets its closing steps from the same helper, so a change there shows in both
  // missions; only the place, the water and the driving text differ.
  std::vector<ObjectiveStep> ride = LeakRideSteps(worker, buldozer, m1.buldozerParking, m1.water, workBtn,
                                                  "Drive the bulldozer onto the marked place");
  // Moving spares a copy of each step's texts and conditions; ride holds moved-from steps
  // afterwards and must not be read again.
  out.insert(out.end(), std::make_move_iterator(ride.begin()), std::make_move_iterator(ride.end()));
  return out;
}

}  // namespace

// The rigs must be complete before this runs: digging, piston, hand, riderWorker and leaks are
// dereferenced unchecked, while a place without a guide or a frame without an objective is simply
// passed over.
void WireMission1(MissionSite& site) {
  MissionRigs& r = site.rigs;
  GamePlayFrame& frame = site.frame;
  Mission1Objects m1 = BuildMission1Objects(site.engine, site.root);

  Digging& dig = *r.excavator.digging;
  dig.GravelPlace = m1.gravelPlace;
  dig.Parking = m1.excavatorParking;
  dig.RuntimeInstr = frame.RuntimeInstruct;
  dig.Excavator = r.excavator.shell.root;

  // Both places use the same Parking type but fill different fields: this one gets the controls
  // and cameras for passing from excavator to worker, the bulldozer's gets the arm parts and work
  // button.
  Parking& ep = *m1.excavatorParkingTask;
  ep.RuntimeInstr = frame.RuntimeInstruct;
  ep.ExcCtrl = frame.ExcCtrl;
  ep.WorkerCtrl = frame.WorkerCtrl;
  ep.VehicleCtrl = frame.VehicleCtrl;
  ep.PlayerSurvivalCollid = m1.playerSurvivalCollid;
  ep.Worker = r.worker.figure.root;
  ep.WorkerCam = r.worker.camera;
  ep.ExcavCam = r.excavator.shell.camera;
  ep.WorkerIndicator = r.buldozer.workerIndicator;

  // The names shift by one level here: pivot takes the rig's piston, and piston takes its
  // pistonChild.
  Parking& bp = *m1.buldozerParkingTask;
  bp.pivot = r.buldozer.piston->gameObject();
  bp.piston = r.buldozer.pistonChild->gameObject();
  bp.hand = r.buldozer.hand->gameObject();
  bp.AnimCam = m1.animCam;
  bp.BuldCam = r.buldozer.shell.camera;  // the same camera boarding switches on
  bp.WorkBtn = r.workBtn;

  // The places arm their triggers once the machine is mostly on them.
  for (auto [place, hull] :
       {std::pair{m1.excavatorParking, r.excavator.shell.hull}, std::pair{m1.buldozerParking, r.buldozer.shell.hull}})
    if (auto* guide = place ? place->GetComponent<ParkingGuide>() : nullptr) guide->vehicle = hull;

  // Mission 2 sets ParkingL2 on this same component, so the two wirings do not overwrite each
  // other's place.
  BuldozerHandMechanim& hand = *r.buldozer.handMechanim;
  hand.Parking = m1.buldozerParking;
  hand.PlayerSurvivalCollid = m1.playerSurvivalCollid;
  r.buldozer.riderWorker->Water = m1.water;
  // Appended, since mission 2 adds its own root and water to the same list.
  r.leaks->push_back({site.root.gameObject(), m1.water});
  ReachWith(site, m1.digArea, kBucketReach);
  ReachWith(site, m1.gravelPlace, kBucketReach);
  if (frame.objective)
    frame.objective->Declare(1, Mission1Steps(r.excavator, r.buldozer, r.worker, m1, r.workBtn.get()));
}

}  // namespace ws
