// Mission 5, the hydrant: the picker's magnet takes it off its pallet in the
// depot and sets it on its stand pipe across road C.
#include <vector>

#include "game/flow/MissionObjective.h"
#include "game/flow/StepConditions.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/Mission5Objects.h"
#include "scenes/gameplay/MissionWiring.h"

namespace ws {

void WireMission5(MissionSite& site) {
  using namespace steps;
  const Mission5Objects m5 = BuildMission5Objects(site.engine, site.root);
  ReachWith(site, m5.hydrant, kPickerReach);
  ReachWith(site, m5.place, kPickerReach);
  if (!site.frame.objective) return;
  site.frame.objective->Declare(5, {
                                       {"Lower the magnet onto the red hydrant",
                                        Active(m5.indicator),
                                        {m5.hydrant},
                                        {"Throttle", "Steering", "ExcvatorArm"}},
                                       {"Carry the hydrant to the green place",
                                        ColliderOff(m5.place),
                                        {m5.place},
                                        {"Throttle", "Steering", "ExcvatorArm"}},
                                   });
}

}  // namespace ws
