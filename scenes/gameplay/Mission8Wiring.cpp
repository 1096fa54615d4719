// Mission 8: the loader brings its pipes to the north yard's entry and parks.
#include "game/common/ParkingGuide.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/StepConditions.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/Mission8Objects.h"
#include "scenes/gameplay/MissionWiring.h"

namespace ws {

// The place is built without any knowledge of the machines, so the wiring joins the two
// afterwards.
void WireMission8(MissionSite& site) {
  using namespace steps;
  const Mission8Objects m8 = BuildMission8Objects(site.root);
  // The guide needs the moving hull, which only the shared rigs hold; a place without a guide is
  // left as it is.
  if (auto* guide = m8.loaderParking->GetComponent<ParkingGuide>()) guide->vehicle = site.rigs.loader.shell.hull;
  // Without an objective panel the place and its guide are still linked, only no step is declared.
  if (site.frame.objective)
    site.frame.objective->Declare(8, {{"Drive the loader onto the marked place",
                                       RendererOff(m8.loaderParking),
                                       {m8.loaderParking},
                                       {"Throttle", "Steering"}}});
}

}  // namespace ws
