#pragma once
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class Engine;
class Transform;

// Mission 6's task objects: the layered dig spot in pit6 and its dump place.
struct Mission6Objects {
  Ref<GameObject> holder;               // no collider; its only child is the outermost layer
  std::vector<Ref<GameObject>> layers;  // outermost first; each holds the next at child 0
  Ref<GameObject> gravelPlace;          // active, highlight on, heap at child 0
};
Mission6Objects BuildMission6Objects(Engine& engine, Transform& missionRoot);

}  // namespace ws
