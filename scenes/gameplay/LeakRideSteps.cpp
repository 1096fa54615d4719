/*
 * Builds three objective steps as plain data, each joining a text, a condition, the objects it
 * concerns and control names, from the rigs and objects the caller passes in.
 */
#include "scenes/gameplay/LeakRideSteps.h"

#include <utility>

#include "game/excavation/BuldozerWorker.h"
#include "game/flow/StepConditions.h"
#include "scenes/gameplay/BulldozerRig.h"
#include "scenes/gameplay/WorkerRig.h"

namespace ws {

// `workBtn` may be null: the last step then uses the name "WorkBtn". Only its name is read, so the
// pointer is not kept.
std::vector<ObjectiveStep> LeakRideSteps(const WalkingWorker& worker, const BulldozerRig& buldozer,
                                         const Ref<GameObject>& buldozerParking, const Ref<GameObject>& water,
                                         const GameObject* workBtn, std::string driveText) {
  using namespace steps;
  // The lambda below captures this Ref by value, so it does not depend on the `buldozer` reference
  // after the function returns; with an empty Ref its condition stays false.
  const Ref<BuldozerWorker> riderWorker = buldozer.riderWorker;
  return {
      {"Walk the worker into the bulldozer's hand",
       Inactive(worker.figure.root),
       {buldozer.workerIndicator},
       {"WalkX", "WalkY"}},
      {std::move(driveText), RendererOff(buldozerParking), {buldozerParking}, {"Throttle", "Steering"}},
      {"Press Work to repair the leak",
       [riderWorker] { return riderWorker && riderWorker->workPressed(); },
       {water},
       {workBtn ? workBtn->name : "WorkBtn"}},
  };
}

}  // namespace ws
