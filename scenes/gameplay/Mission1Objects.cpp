#include "scenes/gameplay/Mission1Objects.h"

#include <cmath>
#include <string>
#include <utility>

#include "game/common/ParkingGuide.h"
#include "game/excavation/Parking.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "scenes/gameplay/ConstructionMap.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/RigParts.h"

namespace ws {

namespace {

struct Mission1Values {
  float highlightLift = 0.03f;  // the parking glow above the ground
  float highlightThickness = 0.04f;
  // The way along a guided place: a stripe down its middle and an arrowhead
  // towards the parked heading, just over the glow.
  float markLift = 0.07f;
  float stripeWidth = 0.25f;
  float stripeFrom = -0.35f, stripeTo = 0.18f;  // of the place's length, ahead of its middle
  Vec2 headSize{1.3f, 1.2f};                    // across, along
  float markThickness = 0.02f;
  Vec4 markColor{0.95f, 0.95f, 0.92f, 0.85f};
  Vec3 markGlow{0.4f, 0.4f, 0.38f};
  // Excavator parking: it backs in, so its rear (2.2 m behind the root) leads.
  ParkingPlaceLayout excavatorPlace{
      kMap.mission1.excavatorParking, {3.8f, 5.6f}, 0.0f, -2.2f, 0.4f, 1.0f, 2.5f, false, true};
  // Bulldozer parking: it drives in forwards; the blade's edge leads.
  ParkingPlaceLayout buldozerPlace{
      kMap.mission1.buldozerParking, {3.8f, 5.2f}, 0.1f, 2.45f, 0.4f, 1.0f, 2.5f, false, true};
  float survivalMargin = 0.7f;  // walls this far outside the pit
  float survivalHeight = 1.4f;
  float pipeDepth = 0.9f;  // the burst main, below the ground
  float pipeDiameter = 0.45f;
  float jetHeight = 1.8f;          // the leak's jet above the ground
  Vec2 breakOffset{1.05f, 0.35f};  // the break in the main, off the pit's middle where the basket comes down
  float fieldOfView = 50.0f;
};
const Mission1Values kValues;

// The broken surface over the pit: cracked slabs with mud between, water seeping through.
void BuildCover(Transform& t, Vec2 size) {
  const scene::Palette& p = scene::kPalette;
  const float hx = 0.5f * size.x;
  const float hz = 0.5f * size.y;
  scene::Block(t, "Mud", Vec3(0.0f, 0.01f, 0.0f), Vec3(size.x, 0.04f, size.y), p.mud);
  const Vec4 slabs[] = {
      {-hx, -hz, -0.1f, 0.2f}, {0.05f, -hz, hx, -0.3f}, {-hx, 0.35f, -0.35f, hz}, {0.2f, 0.05f, hx, hz}};
  float tilt = 4.0f;
  for (const Vec4& s : slabs) {
    const Vec3 c(0.5f * (s.x + s.z), 0.06f, 0.5f * (s.y + s.w));
    scene::Block(t, "CrackedSlab", c, Vec3(s.z - s.x - 0.12f, 0.1f, s.w - s.y - 0.12f), p.asphalt,
                 Vec3(tilt, 0.0f, -tilt));
    tilt = -tilt * 1.3f;
  }
  scene::Glow(t, "Seep", PrimitiveMesh::Box, Vec3(-0.2f, 0.05f, 0.25f), Vec3(1.1f, 0.03f, 0.7f), p.water,
              Vec3(0.05f, 0.12f, 0.25f));
}

// The burst main across the pit, and its jet of water.
GameObject& BuildLeak(Engine& engine, Transform& parent, const MapLayout::Pit& pit, float groundTop) {
  const Mission1Values& v = kValues;
  const scene::Palette& p = scene::kPalette;
  GameObject& main = scene::Node(engine, "WaterMain", &parent,
                                 Vec3(pit.center.x, groundTop - v.pipeDepth, pit.center.y + v.breakOffset.y));
  scene::Rod(main.transform(), "MainPipe", Vec3(0.0f), v.pipeDiameter, pit.size.x + 0.4f, 0, p.pipe);
  scene::Rod(main.transform(), "BrokenCollar", Vec3(v.breakOffset.x, 0.0f, 0.0f), v.pipeDiameter + 0.12f, 0.35f, 0,
             p.machineDark);

  GameObject& water = scene::Node(engine, "Water", &parent,
                                  Vec3(pit.center.x + v.breakOffset.x, groundTop, pit.center.y + v.breakOffset.y));
  Transform& w = water.transform();
  const float rise = v.pipeDepth + v.jetHeight;
  GameObject& jet = scene::Glow(w, "Jet", PrimitiveMesh::Cylinder, Vec3(0.0f, v.jetHeight - 0.5f * rise, 0.0f),
                                Vec3(0.28f, 0.5f * rise, 0.28f), p.water, Vec3(0.05f, 0.15f, 0.3f));
  jet.AddComponent<Pulse>().scaleAmplitude = Vec3(0.15f, 0.04f, 0.15f);
  GameObject& spray = scene::Glow(w, "Spray", PrimitiveMesh::Sphere, Vec3(0.0f, v.jetHeight, 0.0f),
                                  Vec3(0.9f, 0.5f, 0.9f), p.water, Vec3(0.05f, 0.15f, 0.3f));
  auto& pulse = spray.AddComponent<Pulse>();
  pulse.scaleAmplitude = Vec3(0.2f);
  pulse.period = 0.6f;
  scene::Glow(w, "Puddle", PrimitiveMesh::Cylinder, Vec3(-v.breakOffset.x, -pit.depth + 0.05f, -v.breakOffset.y),
              Vec3(0.9f * pit.size.x, 0.02f, 0.9f * pit.size.y), p.water, Vec3(0.03f, 0.1f, 0.2f));
  return water;
}

}  // namespace

Parking& AddParkingTask(GameObject& place, const scene::Pose& parked) {
  auto& task = place.AddComponent<Parking>();
  task.Pos = parked.position;
  task.Rot = parked.euler();
  return task;
}

GameObject& BuildParkingPlace(Transform& parent, std::string name, const ParkingPlaceLayout& layout, float groundTop) {
  const Mission1Values& v = kValues;
  const scene::Palette& p = scene::kPalette;
  const float yaw = glm::radians(layout.pose.yaw);
  const Vec3 ahead(std::sin(yaw), 0.0f, std::cos(yaw));
  const float offset = layout.snapsToPlace ? 0.0f : layout.footprintOffset;
  Vec3 at = layout.pose.position + ahead * offset;
  float lift = v.highlightLift;
  float thickness = v.highlightThickness;
  if (layout.snapsToPlace) {
    lift = layout.pose.position.y - groundTop;
    thickness = 2.0f * lift;
  }
  at.y = groundTop + lift;
  GameObject& place = scene::Glow(parent, std::move(name), PrimitiveMesh::Box, at,
                                  Vec3(layout.footprint.x, thickness, layout.footprint.y), p.highlight, p.highlightGlow,
                                  layout.pose.euler());
  // The band, in the place's frame before its scale.
  const float s = layout.leadingFace < 0.0f ? -1.0f : 1.0f;
  const float from = layout.leadingFace - s * layout.bandBefore;
  const float to = layout.leadingFace + s * layout.bandBeyond;
  const float mid = 0.5f * (from + to) - offset;
  const float depth = layout.bandBefore + layout.bandBeyond;
  const float centreY = 0.5f * layout.bandHeight - lift;
  if (layout.guided) {
    BoxCollider& area =
        scene::Trigger(place, Vec3(1.0f, layout.bandHeight / thickness, 1.0f), Vec3(0.0f, centreY / thickness, 0.0f));
    area.SetEnabled(false);  // armed by the guide; off from the start so no step sees it early
    auto& guide = place.AddComponent<ParkingGuide>();
    guide.trigger = area;
    guide.nearColor = p.highlight;
    // In metres and unturned: the node undoes the place's scale.
    const float length = layout.footprint.y;
    GameObject& marks = scene::Node(place.engine(), "PlaceMarks", &place.transform(),
                                    Vec3(0.0f, (groundTop + v.markLift - at.y) / thickness, 0.0f));
    marks.transform().SetLocalScale(Vec3(1.0f / layout.footprint.x, 1.0f / thickness, 1.0f / length));
    const float tail = v.stripeFrom * length, neck = v.stripeTo * length;
    scene::Glow(marks.transform(), "PlaceStripe", PrimitiveMesh::Box, Vec3(0.0f, 0.0f, 0.5f * (tail + neck)),
                Vec3(v.stripeWidth, v.markThickness, neck - tail), v.markColor, v.markGlow);
    // The cone's tip is its +y; turned down onto the ground it points ahead.
    scene::Glow(marks.transform(), "PlaceArrow", PrimitiveMesh::Cone, Vec3(0.0f, 0.0f, neck + 0.5f * v.headSize.y),
                Vec3(v.headSize.x, v.headSize.y, v.markThickness), v.markColor, v.markGlow, Vec3(90.0f, 0.0f, 0.0f));
    guide.marks = marks;
  } else {
    scene::Trigger(place, Vec3(1.0f, layout.bandHeight / thickness, depth / layout.footprint.y),
                   Vec3(0.0f, centreY / thickness, mid / layout.footprint.y));
  }
  scene::EdgeMarker(place, p.indicator);
  place.SetActive(false);
  return place;
}

Mission1Objects BuildMission1Objects(Engine& engine, Transform& missionRoot) {
  const Mission1Values& v = kValues;
  const MapLayout& m = kMap;
  const MapLayout::Mission1& m1 = m.mission1;
  const scene::Palette& p = scene::kPalette;
  const float g = m.groundTop;
  Mission1Objects o;

  BuildPitLining(engine, missionRoot, m.pit1, g);
  o.water = BuildLeak(engine, missionRoot, m.pit1, g);

  // The defected place: its trigger reaches from below the pit's floor to just above the ground.
  GameObject& dig = scene::Node(engine, "DefectedPlace", &missionRoot, Vec3(m.pit1.center.x, g, m.pit1.center.y));
  dig.tag = "DigArea";
  const float bottom = -m.pit1.depth - 0.1f;
  scene::Trigger(dig, Vec3(m.pit1.size.x, m1.digVolumeAboveGround - bottom, m.pit1.size.y),
                 Vec3(0.0f, 0.5f * (m1.digVolumeAboveGround + bottom), 0.0f));
  BuildCover(dig.transform(), m.pit1.size);
  scene::EdgeMarker(dig, p.indicator);
  o.digArea = dig;

  // The dump place: a glowing column; the heap grows from its foot.
  GameObject& dump =
      scene::Glow(missionRoot, "GravelPlace", PrimitiveMesh::Box,
                  Vec3(m1.dumpAt.x, g + 0.5f * m1.dumpSize.y, m1.dumpAt.y), m1.dumpSize, p.dumpHighlight, p.dumpGlow);
  dump.tag = "GravelPlace";
  scene::Trigger(dump, Vec3(1.0f));
  scene::Part(dump.transform(), "Heap", PrimitiveMesh::Sphere, Vec3(0.0f, -0.5f, 0.0f), Vec3(m1.heapStartScale), p.mud);
  scene::EdgeMarker(dump, p.machineYellow);
  dump.SetActive(false);
  o.gravelPlace = dump;

  GameObject& excavatorPlace = BuildParkingPlace(missionRoot, "ExcavatorParking", v.excavatorPlace, g);
  o.excavatorParking = excavatorPlace;
  o.excavatorParkingTask = AddParkingTask(excavatorPlace, m1.excavatorParking);

  GameObject& buldozerPlace = BuildParkingPlace(missionRoot, "BuldozerParking", v.buldozerPlace, g);
  o.buldozerParking = buldozerPlace;
  o.buldozerParkingTask = AddParkingTask(buldozerPlace, m1.buldozerParking);

  // Keeps the walking worker out of the open pit; boarding takes it away again
  // so the bulldozer can drive up to the pit.
  GameObject& walls =
      scene::Node(engine, "PlayerSurvivalCollid", &missionRoot, Vec3(m.pit1.center.x, g, m.pit1.center.y));
  const Vec2 half = 0.5f * m.pit1.size + Vec2(v.survivalMargin);
  for (float side : {-1.0f, 1.0f}) {
    scene::Solid(walls, Vec3(0.2f, v.survivalHeight, 2.0f * half.y),
                 Vec3(side * half.x, 0.5f * v.survivalHeight, 0.0f));
    scene::Solid(walls, Vec3(2.0f * half.x, v.survivalHeight, 0.2f),
                 Vec3(0.0f, 0.5f * v.survivalHeight, side * half.y));
  }
  walls.SetActive(false);
  o.playerSurvivalCollid = walls;

  // Watches the basket go down into the pit, from beside the bulldozer.
  GameObject& cam = scene::Node(engine, "AnimCam", &missionRoot, m1.animCamAt);
  cam.AddComponent<Camera>().fieldOfView = v.fieldOfView;
  cam.transform().SetRotation(FollowCamera::LookRotation(m1.animCamLookAt - m1.animCamAt));
  cam.SetActive(false);
  o.animCam = cam;
  return o;
}

}  // namespace ws
