#include "scenes/gameplay/Mission10Objects.h"

#include <cmath>
#include <string>

#include "game/excavation/GravelToRoller.h"
#include "game/excavation/HeapLineUp.h"
#include "game/pipework/ChildCounter.h"
#include "game/pipework/MixtureParking.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/Mission1Objects.h"
#include "scenes/gameplay/VehicleRigs.h"

namespace ws {

namespace {

struct Mission10Values {
  // The mixer drives in forwards; its hull's front (4.2 m ahead of the root) leads.
  Vec2 placeFootprint{3.4f, 9.6f};
  float leadingFace = 4.2f;
  float mixerRootHeight = 0.45f;
  // The pile, behind the mixer under its chute, in metres of the place's own frame:
  // a puddle that grows into a slab of `pileSize` as the pour runs.
  float pileBehind = 5.8f;
  Vec3 pileSize{2.6f, 0.55f, 3.0f};
  Vec3 puddleShare{0.6f, 0.08f, 0.6f};  // of the poured scale, at the start
  // The stream from the chute's end to the ground, in the mixer's frame.
  Vec3 streamAt{0.0f, 0.55f, -5.2f};
  float streamDiameter = 0.35f;
  float streamLength = 1.9f;
  // A gravel heap: a low mound with its trigger, flattened by the roller.
  Vec3 heapSize{2.2f, 0.7f, 1.8f};
  Vec3 heapTrigger{2.4f, 1.2f, 2.0f};
  // Round each heap a disc that says whether the roller is lined up with it, and
  // a painted line along the row's centre (each heap carries its stretch of it,
  // half way to its neighbours, and past the row's ends by `guideLeadIn`).
  float discDiameter = 3.2f;
  float discThickness = 0.03f;
  float guideWidth = 0.35f;
  float guideLeadIn = 6.0f;
  float paintLift = 0.07f;  // over the poured surface (its top 0.05 m up), which shows with the heaps
  // The route's own colour: the line reads as the way to drive.
  Vec4 guideColor{0.15f, 0.85f, 1.0f, 0.95f};
  Vec3 guideGlow{0.05f, 0.45f, 0.6f};
  float surfaceLift = 0.04f;  // over the new road's gravel slab
  float fieldOfView = 55.0f;
};
const Mission10Values kValues;

GameObject& BuildPlace(Engine& engine, Transform& group, int index, float z, const Mission10Values& v) {
  const MapLayout& m = kMap;
  const scene::Palette& p = scene::kPalette;
  ParkingPlaceLayout layout;
  layout.pose = scene::Pose{{m.mission10.placesX, m.groundTop + v.mixerRootHeight, z}, m.mission10.placesHeading};
  layout.footprint = v.placeFootprint;
  layout.leadingFace = v.leadingFace;
  layout.snapsToPlace = true;
  GameObject& place = BuildParkingPlace(group, "MixturePlace" + std::to_string(index + 1), layout, m.groundTop);
  // Children of the place live in its scaled frame: undo the scale for the pile.
  const Vec3 placeScale = place.transform().localScale();
  const Vec3 poured = MixtureParking::kPouredPileScale;
  GameObject& pile = scene::Node(engine, "Pile", &place.transform(),
                                 Vec3(0.0f, -v.mixerRootHeight / placeScale.y, -v.pileBehind / placeScale.z));
  pile.transform().SetSiblingIndex(0);  // MixtureParking pours into child 0
  pile.transform().SetLocalScale(poured * v.puddleShare);
  const Vec3 mesh = v.pileSize / (placeScale * poured);
  scene::Part(pile.transform(), "Concrete", PrimitiveMesh::Box, Vec3(0.0f, 0.5f * mesh.y, 0.0f), mesh, p.concrete);
  return place;
}

}  // namespace

Mission10Objects BuildMission10Objects(Engine& engine, Transform& missionRoot, MixerRig& mixer) {
  const Mission10Values& v = kValues;
  const MapLayout& m = kMap;
  const MapLayout::Mission10& m10 = m.mission10;
  const scene::Palette& p = scene::kPalette;
  const float g = m.groundTop;
  Mission10Objects o;

  GameObject& group = scene::Node(engine, "MixturePlaces", &missionRoot);
  o.placesGroup = group;
  for (size_t i = 0; i < m10.placesZ.size(); ++i) {
    GameObject& place = BuildPlace(engine, group.transform(), static_cast<int>(i), m10.placesZ[i], v);
    o.places.emplace_back(place);
    o.placeTasks.emplace_back(place.AddComponent<MixtureParking>());
  }
  if (!o.places.empty()) o.places.front()->SetActive(true);

  GameObject& stream = scene::Node(engine, "Pouring", &mixer.shell.model->transform(), v.streamAt);
  scene::Rod(stream.transform(), "Stream", Vec3(0.0f), v.streamDiameter, v.streamLength, 1, p.concrete);
  scene::Part(stream.transform(), "Splash", PrimitiveMesh::Sphere, Vec3(0.0f, -0.5f * v.streamLength, 0.0f),
              Vec3(1.1f, 0.25f, 1.1f), p.concrete);
  stream.SetActive(false);
  o.pouring = stream;

  GameObject& gravel = scene::Node(engine, "GravelGroup", &missionRoot);
  const std::vector<float>& zs = m10.gravelZ;
  for (size_t i = 0; i < zs.size(); ++i) {
    GameObject& heap =
        scene::Node(engine, "Gravel" + std::to_string(i + 1), &gravel.transform(), Vec3(m10.gravelX, g, zs[i]));
    scene::Part(heap.transform(), "Heap", PrimitiveMesh::Sphere, Vec3(0.0f), v.heapSize, p.gravel);
    scene::Trigger(heap, v.heapTrigger, Vec3(0.0f, 0.5f * v.heapTrigger.y, 0.0f));
    heap.AddComponent<GravelToRoller>();
    // Along the row: half way to each neighbour, or on past the row's end.
    const float lead = zs.size() > 1 ? std::copysign(v.guideLeadIn, zs[0] - zs[1]) : v.guideLeadIn;
    const float before = i > 0 ? 0.5f * (zs[i - 1] - zs[i]) : lead;
    const float after = i + 1 < zs.size() ? 0.5f * (zs[i + 1] - zs[i]) : -lead;
    scene::Glow(heap.transform(), "Guide", PrimitiveMesh::Box, Vec3(0.0f, v.paintLift, 0.5f * (before + after)),
                Vec3(v.guideWidth, 0.02f, std::abs(before - after)), v.guideColor, v.guideGlow);
    GameObject& disc =
        scene::Glow(heap.transform(), "LineUpDisc", PrimitiveMesh::Cylinder, Vec3(0.0f, v.paintLift + 0.01f, 0.0f),
                    Vec3(v.discDiameter, 0.5f * v.discThickness, v.discDiameter), Vec4(1.0f), Vec3(0.0f));
    HeapLineUp& lineUp = heap.AddComponent<HeapLineUp>();
    lineUp.ring = disc;
    o.lineUps.emplace_back(lineUp);
    o.gravel.emplace_back(heap);
  }
  o.counter = gravel.AddComponent<ChildCounter>();
  gravel.SetActive(false);
  o.gravelGroup = gravel;

  GameObject& surface = scene::Block(missionRoot, "Surface", Vec3(m10.roadX, g + v.surfaceLift, m10.surfaceCentreZ),
                                     Vec3(m10.surfaceSize.x, 0.02f, m10.surfaceSize.y), p.concrete);
  surface.SetActive(false);
  o.surface = surface;

  GameObject& cam = scene::Node(engine, "RoadCam", &missionRoot, m10.animCamAt);
  cam.AddComponent<Camera>().fieldOfView = v.fieldOfView;
  cam.transform().SetRotation(FollowCamera::LookRotation(m10.animCamLookAt - m10.animCamAt));
  cam.SetActive(false);
  o.animCam = cam;
  return o;
}

}  // namespace ws
