#pragma once
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class Engine;
class PipeLoading;
class Transform;

// Mission 9's task objects under the mission's root (see docs/map.md): the
// stock's pipes (`PipeLoading`, in chain order) and the flatbed trailer whose
// bed highlight, tagged "LoaderPlace", receives the whole chain.
struct Mission9Objects {
  std::vector<Ref<GameObject>> pipes;
  std::vector<Ref<PipeLoading>> pipeTasks;
  Ref<GameObject> trailer;
  Ref<GameObject> place;
};
Mission9Objects BuildMission9Objects(Engine& engine, Transform& missionRoot);

}  // namespace ws
