// Mission 4, the loader and the picker: the loader brings its pipe to the
// colonial house and parks, the picker takes over, lifts the pipe off the forks
// with its magnet and lays it between the warehouses.
#include <vector>

#include "game/common/ParkingGuide.h"
#include "game/flow/HideWhenDone.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/StepConditions.h"
#include "game/pipework/Level4Parking.h"
#include "game/pipework/LoaderPipe.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/Mission4Objects.h"
#include "scenes/gameplay/MissionWiring.h"

namespace ws {

namespace {

std::vector<ObjectiveStep> Mission4Steps(const MissionRigs& r, const Mission4Objects& m4) {
  using namespace steps;
  const Ref<GameObject> pipe = r.loader.lev4Pipe;
  const Ref<Transform> magnet = r.picker.magnet;
  return {
      {"Drive the loader to the green place",
       RendererOff(m4.loaderParking),
       {m4.loaderParking},
       {"Throttle", "Steering"}},
      {"Lower the magnet picker's magnet onto the pipe",
       [pipe, magnet] { return pipe && magnet && pipe->transform().parent() == magnet->parent(); },
       {pipe},
       {"Throttle", "Steering", "ExcvatorArm"}},
      {"Carry the pipe between the warehouses",
       ColliderOff(m4.pipePlace),
       {m4.pipePlace},
       {"Throttle", "Steering", "ExcvatorArm"}},
  };
}

}  // namespace

void WireMission4(MissionSite& site) {
  MissionRigs& r = site.rigs;
  Mission4Objects m4 = BuildMission4Objects(site.engine, site.root, r.loader);
  Level4Parking& park = *m4.loaderParkingTask;
  park.LoaderCam = r.loader.shell.camera;
  park.Magnetpicker = r.picker.shell.root;
  park.MagnetPickerCam = r.picker.shell.camera;
  park.RuntimeInstr = site.frame.RuntimeInstruct;
  park.pickerCtrls = site.frame.PickerCtrl;
  if (auto* guide = m4.loaderParking->GetComponent<ParkingGuide>()) guide->vehicle = r.loader.shell.hull;
  if (LoaderPipe* pipe = m4.pipeTask.get()) pipe->PickerCam = r.picker.shell.camera;
  // The place's arrow goes with its highlight once the pipe lies there, so nothing
  // points at the gap through the closing view.
  site.root.gameObject().AddComponent<HideWhenDone>().markers.push_back(
      {m4.placeArrow, steps::ColliderOff(m4.pipePlace)});
  ReachWith(site, r.loader.lev4Pipe, kPickerRaisedReach);
  ReachWith(site, m4.pipePlace, kPickerReach);
  if (site.frame.objective) site.frame.objective->Declare(4, Mission4Steps(r, m4));
}

}  // namespace ws
