#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {

class Engine;
class Parking;
class Transform;

// A parking place: a glowing rectangle on the ground and, as its trigger, a
// band across its far end (seen from where the vehicle comes in), so the
// vehicle is snapped only when it is nearly in place; or, guided, the whole
// area, armed once the vehicle is mostly on it.
struct ParkingPlaceLayout {
  scene::Pose pose;              // the parked root; its heading points along the place
  Vec2 footprint{3.6f, 5.6f};    // across, along
  float footprintOffset = 0.0f;  // centre ahead of the root
  // Where the vehicle's leading face stands when parked (ahead of the root; negative
  // when it backs in) and how the band lies about it.
  float leadingFace = 2.5f;
  float bandBefore = 0.4f;
  float bandBeyond = 1.0f;
  float bandHeight = 2.5f;
  // The vehicle is snapped to the place's own pose (the pipe and delivery
  // places): the place stands at the parked root, footprintOffset is ignored,
  // and its highlight is a low glowing box from the ground up to twice the
  // root's height.
  bool snapsToPlace = false;
  // The trigger covers the whole highlighted area instead of the band, starts
  // off, and a ParkingGuide on the place arms it once the vehicle (its
  // `vehicle`, set by the wiring) is mostly inside, tinting the highlight from
  // white to green as it lines up.
  bool guided = false;
};
GameObject& BuildParkingPlace(Transform& parent, std::string name, const ParkingPlaceLayout& layout, float groundTop);
// The `Parking` task of a place, with the pose the vehicle is put at once parked.
Parking& AddParkingTask(GameObject& place, const scene::Pose& parked);

// Mission 1's task objects, all under the mission's root.
struct Mission1Objects {
  Ref<GameObject> digArea;           // "DigArea" trigger over pit1, with the cracked cover
  Ref<GameObject> water;             // the leak: a jet out of the broken main
  Ref<GameObject> gravelPlace;       // the dump place, inactive, its heap at child 0
  Ref<GameObject> excavatorParking;  // inactive
  Ref<Parking> excavatorParkingTask;
  Ref<GameObject> buldozerParking;  // inactive
  Ref<Parking> buldozerParkingTask;
  Ref<GameObject> playerSurvivalCollid;  // inactive walls around the pit
  Ref<GameObject> animCam;               // inactive
};
Mission1Objects BuildMission1Objects(Engine& engine, Transform& missionRoot);

}  // namespace ws
