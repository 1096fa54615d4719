// Mission 7: the magnet crane unloads the pipe stock into the trench, one
// place per pipe, the marker moving on to the next place after each.
#include <string>
#include <vector>

#include "game/flow/HideWhenDone.h"
#include "game/flow/LevelStartingMechanism.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/StepConditions.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/Mission7Objects.h"
#include "scenes/gameplay/MissionWiring.h"
#include "scenes/gameplay/PipeChainKit.h"
#include "scenes/gameplay/StepControls.h"

namespace ws {

void WireMission7(MissionSite& site) {
  using namespace steps;
  const Mission7Objects m7 = BuildMission7Objects(site.engine, site.root);
  site.frame.startUp->Lev7Indicator = m7.markers.front();
  // A filled place loses its marker, so "the marked place" is always the one to fill.
  auto& filled = site.root.gameObject().AddComponent<HideWhenDone>();
  for (std::size_t i = 0; i < m7.places.size() && i < m7.markers.size(); ++i)
    filled.markers.push_back({m7.markers[i], ColliderOff(m7.places[i])});
  for (const Ref<GameObject>& target : m7.pipes) ReachWith(site, target, kCraneReach);
  for (const Ref<GameObject>& target : m7.places) ReachWith(site, target, kCraneReach);
  if (!site.frame.objective) return;
  std::vector<ObjectiveStep> plan;
  for (std::size_t i = 0; i < m7.pipes.size(); ++i) {
    plan.push_back({"Lower the magnet onto the " + ChainOrdinal(i) + " pipe",
                    PipeTaken(m7.pipes[i], site.root),
                    {m7.pipes[i]},
                    CraneWork()});
    plan.push_back({"Lay it in the trench at the marked place", ColliderOff(m7.pipes[i]), {m7.places[i]}, CraneWork()});
  }
  site.frame.objective->Declare(7, std::move(plan));
}

}  // namespace ws
