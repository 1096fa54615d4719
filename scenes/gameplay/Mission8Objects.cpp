#include "scenes/gameplay/Mission8Objects.h"

#include "game/pipework/Lev8Parking.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/Mission1Objects.h"

namespace ws {

namespace {

struct Mission8Values {
  // Drives in forwards, north into the yard; the hull's front (2.2 m ahead) leads.
  ParkingPlaceLayout loaderPlace{kMap.mission8.loaderParking, {3.4f, 8.0f}, 0.8f, 2.2f, 0.4f, 1.0f, 2.5f, false, true};
};
const Mission8Values kValues;

}  // namespace

Mission8Objects BuildMission8Objects(Transform& missionRoot) {
  Mission8Objects o;
  GameObject& place = BuildParkingPlace(missionRoot, "LoaderParking8", kValues.loaderPlace, kMap.groundTop);
  place.SetActive(true);
  o.loaderParking = place;
  o.loaderParkingTask = place.AddComponent<Lev8Parking>();
  return o;
}

}  // namespace ws
