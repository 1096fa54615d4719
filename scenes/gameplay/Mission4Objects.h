#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class Engine;
class Level4Parking;
class LoaderPipe;
class Transform;
struct LoaderRig;

// Mission 4's task objects under the mission's root, and the task of the pipe
// that rides on the loader's forks (see docs/map.md).
struct Mission4Objects {
  Ref<GameObject> loaderParking;  // Level4Parking, active
  Ref<Level4Parking> loaderParkingTask;
  Ref<LoaderPipe> pipeTask;      // on the loader's Lev4Pipe
  Ref<GameObject> pipeDetector;  // inactive; child "PipePlace" is the place between the buildings
  Ref<GameObject> pipePlace;
  Ref<GameObject> placeArrow;  // over the place, under the detector
  Ref<GameObject> animCam;     // inactive: the closing view of the gap
};
Mission4Objects BuildMission4Objects(Engine& engine, Transform& missionRoot, const LoaderRig& loader);

}  // namespace ws
