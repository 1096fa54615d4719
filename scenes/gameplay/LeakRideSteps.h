#pragma once
#include <string>
#include <vector>

#include "game/flow/MissionObjective.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

struct BulldozerRig;
struct WalkingWorker;

// The closing steps of a basket mission (1 and 2): the worker walks into the
// bulldozer's basket, the bulldozer drives to its place by the leak
// (`driveText`), the rider is told to work.
std::vector<ObjectiveStep> LeakRideSteps(const WalkingWorker& worker, const BulldozerRig& buldozer,
                                         const Ref<GameObject>& buldozerParking, const Ref<GameObject>& water,
                                         const GameObject* workBtn, std::string driveText);

}  // namespace ws
