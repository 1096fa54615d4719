#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class Engine;
class HydrantPick;
class Transform;

// Mission 5's task objects under the mission's root (see docs/map.md).
struct Mission5Objects {
  Ref<GameObject> hydrant;  // HydrantPick; child 0 the arrow over it while it lies
  Ref<HydrantPick> hydrantTask;
  Ref<GameObject> indicator;  // inactive; child "HydrantPlace" is the place, tagged "PipePlace"
  Ref<GameObject> place;
};
Mission5Objects BuildMission5Objects(Engine& engine, Transform& missionRoot);

// The hydrant's looks, its origin 0.5 m above its foot (where it stands on a place).
GameObject& BuildHydrantModel(Engine& engine, Transform& parent);

}  // namespace ws
