#pragma once
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class Engine;
class PipeUnloading;
class Transform;

// Mission 7's task objects under the mission's root (see docs/map.md): the
// stock's pipes (`PipeUnloading`, in chain order) and one place per pipe in
// the trench, each tagged "LoaderPlace", in the order they are filled.
struct Mission7Objects {
  std::vector<Ref<GameObject>> pipes;
  std::vector<Ref<PipeUnloading>> pipeTasks;
  std::vector<Ref<GameObject>> places;
  // The marker over each place; the first is the start-up's Lev7Indicator, the
  // others are the earlier pipes' NextIndicator.
  std::vector<Ref<GameObject>> markers;
};
Mission7Objects BuildMission7Objects(Engine& engine, Transform& missionRoot);

}  // namespace ws
