#include "scenes/gameplay/Mission4Objects.h"

#include "game/pipework/Level4Parking.h"
#include "game/pipework/LoaderPipe.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/Mission1Objects.h"
#include "scenes/gameplay/MissionWiring.h"
#include "scenes/gameplay/VehicleRigs.h"

namespace ws {

namespace {

struct Mission4Values {
  // The loader drives in forwards; its hull's front (2.2 m ahead) leads, the forks reach on.
  ParkingPlaceLayout loaderPlace{kMap.mission4.loaderParking, {3.4f, 9.0f}, 0.0f, 2.2f, 0.4f, 1.0f, 2.5f, true, true};
  // The pipe under the magnet's hanger: just below the disc, across the boom.
  Vec3 MPos{0.0f, -1.65f, 0.0f};
  Vec3 MRot{0.0f, 0.0f, 0.0f};
  // The place: the pipe's own size, and a tall trigger over the gap's mouth.
  Vec3 placeSize{4.2f, 0.76f, 0.76f};
  Vec3 placeTrigger{4.6f, 4.0f, 3.2f};
  float fieldOfView = 55.0f;
};
const Mission4Values kValues;

}  // namespace

Mission4Objects BuildMission4Objects(Engine& engine, Transform& missionRoot, const LoaderRig& loader) {
  const Mission4Values& v = kValues;
  const MapLayout::Mission4& m4 = kMap.mission4;
  const scene::Palette& p = scene::kPalette;
  const float g = kMap.groundTop;
  Mission4Objects o;

  GameObject& place = BuildParkingPlace(missionRoot, "LoaderParking4", v.loaderPlace, g);
  place.SetActive(true);
  o.loaderParking = place;
  o.loaderParkingTask = place.AddComponent<Level4Parking>();

  // The place between the buildings: a see-through pipe where the pipe comes to
  // rest. Its own pose is the rest pose; its renderer is the highlight.
  GameObject& detector = scene::Node(engine, "PipeDetector", &missionRoot, Vec3(m4.pipePlaceAt.x, g, m4.pipePlaceAt.z));
  const Vec3 restAt(0.0f, m4.pipePlaceAt.y - g, 0.0f);
  GameObject& pipePlace = scene::Glow(detector.transform(), "GapPlace", PrimitiveMesh::Box, restAt, v.placeSize,
                                      p.highlight, p.highlightGlow, Vec3(0.0f, m4.pipePlaceYaw, 0.0f));
  pipePlace.tag = "PipePlace";
  const float up = 0.5f * v.placeTrigger.y - restAt.y;
  scene::Trigger(pipePlace, v.placeTrigger / v.placeSize, Vec3(0.0f, up / v.placeSize.y, 0.0f));
  GameObject& arrow = BuildTargetIndicator(engine, detector.transform(), "PlaceArrow", Vec3(0.0f));
  arrow.SetActive(true);
  o.placeArrow = arrow;
  detector.SetActive(false);
  o.pipeDetector = detector;
  o.pipePlace = pipePlace;

  GameObject& cam = scene::Node(engine, "GapCam", &missionRoot, m4.animCamAt);
  cam.AddComponent<Camera>().fieldOfView = v.fieldOfView;
  cam.transform().SetRotation(FollowCamera::LookRotation(m4.animCamLookAt - m4.animCamAt));
  cam.SetActive(false);
  o.animCam = cam;

  if (GameObject* pipe = loader.lev4Pipe.get()) {
    auto& task = pipe->AddComponent<LoaderPipe>();
    task.MPos = v.MPos;
    task.MRot = v.MRot;
    task.Detector = detector;
    task.AnimCam = cam;
    task.Solid = loader.lev4PipeSolid;
    o.pipeTask = task;
  }
  return o;
}

}  // namespace ws
