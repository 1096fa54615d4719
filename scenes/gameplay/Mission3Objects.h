#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class Engine;
class Level3Parking;
class Transform;

// Mission 3's task objects, all under the mission's root (see docs/map.md).
struct Mission3Objects {
  Ref<GameObject> vanParking;  // Level3Parking for "Van", active
  Ref<Level3Parking> vanParkingTask;
  Ref<GameObject> workSpot;  // Level3Parking for "Player"; child 0 the ring, child 1 the arrow
  Ref<Level3Parking> workSpotTask;
  Ref<GameObject> workerIndicator;  // the work spot's arrow, inactive
  Ref<GameObject> hammerWorker;     // inactive; animator with "HitHammer" and "FlyBack"
  Ref<GameObject> oldPipe;          // the piece in the line's gap: kinematic until knocked out
  Ref<GameObject> water;            // inactive
  Ref<GameObject> animCam;          // inactive
  Ref<GameObject> placeDetector;    // inactive; its child "LinePlace" is the new pipe's place
  Ref<GameObject> linePlace;        // tagged "PipePlace"
};
Mission3Objects BuildMission3Objects(Engine& engine, Transform& missionRoot);

}  // namespace ws
