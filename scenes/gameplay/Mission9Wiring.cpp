// Mission 9: the magnet crane loads the pipe stock onto the flatbed trailer,
// the whole chain into one place.
#include <string>
#include <vector>

#include "game/flow/MissionObjective.h"
#include "game/flow/StepConditions.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/Mission9Objects.h"
#include "scenes/gameplay/MissionWiring.h"
#include "scenes/gameplay/PipeChainKit.h"
#include "scenes/gameplay/StepControls.h"

namespace ws {

void WireMission9(MissionSite& site) {
  using namespace steps;
  const Mission9Objects m9 = BuildMission9Objects(site.engine, site.root);
  for (const Ref<GameObject>& target : m9.pipes) ReachWith(site, target, kCraneReach);
  ReachWith(site, m9.place, kCraneReach);
  // The reach calls come before this exit, so they are made even when the frame has no objective;
  // only the step list is skipped.
  if (!site.frame.objective) return;
  std::vector<ObjectiveStep> plan;
  // Each pipe adds a pick-up step and then a carry step, in chain order, so three pipes would give
  // six steps.
  for (std::size_t i = 0; i < m9.pipes.size(); ++i) {
    plan.push_back({"Lower the magnet onto the " + ChainOrdinal(i) + " pipe",
                    PipeTaken(m9.pipes[i], site.root),
                    {m9.pipes[i]},
                    CraneWork()});
    // Every pipe shares one place, so the step watches the pipe's own collider; the place's could
    // not tell which pipe was laid.
    plan.push_back({"Carry it onto the green trailer bed", ColliderOff(m9.pipes[i]), {m9.place}, CraneWork()});
  }
  site.frame.objective->Declare(9, std::move(plan));
}

}  // namespace ws
