#pragma once
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class ChildCounter;
class HeapLineUp;
class Engine;
class MixtureParking;
class Transform;
struct MixerRig;

// Mission 10's objects on the new road (see docs/map.md), under the mission's
// root: the chain of pouring places (the first active) grouped under one parent
// with a pile as each place's first child, the gravel group with its heaps
// (inactive; each heap with its line-up disc and its stretch of the row's
// painted centre line), the finished road's surface (inactive) and the closing camera.
// The pouring stream hangs under the mixer's chute, inactive.
struct Mission10Objects {
  Ref<GameObject> placesGroup;
  std::vector<Ref<GameObject>> places;
  std::vector<Ref<MixtureParking>> placeTasks;
  Ref<GameObject> pouring;
  Ref<GameObject> gravelGroup;
  std::vector<Ref<GameObject>> gravel;
  std::vector<Ref<HeapLineUp>> lineUps;  // one on each heap, its roller set by the wiring
  Ref<ChildCounter> counter;
  Ref<GameObject> surface;
  Ref<GameObject> animCam;
};
Mission10Objects BuildMission10Objects(Engine& engine, Transform& missionRoot, MixerRig& mixer);

}  // namespace ws
