#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class Lev8Parking;
class Transform;

// Mission 8's parking place at the north yard's south-west entry (see docs/map.md).
struct Mission8Objects {
  Ref<GameObject> loaderParking;  // Lev8Parking, active
  Ref<Lev8Parking> loaderParkingTask;
};
Mission8Objects BuildMission8Objects(Transform& missionRoot);

}  // namespace ws
