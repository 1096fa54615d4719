// Mission 7's target marker, shown by the start-up.
#include "game/flow/LevelStartingMechanism.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/MissionWiring.h"

namespace ws {

void WireMission7(MissionSite& site) {
  site.frame.startUp->Lev7Indicator =
      BuildTargetIndicator(site.engine, site.root, "Lev7Indicator", kMap.fixed.lev7IndicatorAt);
}

}  // namespace ws
