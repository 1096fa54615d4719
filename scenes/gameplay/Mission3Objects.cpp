#include "scenes/gameplay/Mission3Objects.h"

#include "game/pipework/Level3Parking.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/Mission1Objects.h"
#include "scenes/gameplay/MissionWiring.h"
#include "scenes/gameplay/RigParts.h"
#include "scenes/gameplay/VehicleRigs.h"
#include "scenes/gameplay/WorkerRig.h"

namespace ws {

namespace {

struct Mission3Values {
  // The van drives in forwards; its front bumper (2.6 m ahead of the root) leads.
  ParkingPlaceLayout vanPlace{kMap.mission3.vanParking, {3.0f, 6.0f}, 0.0f, 2.6f, 0.4f, 1.0f, 2.5f, true, true};
  float lineDiameter = 0.3f;
  float supportSpacing = 1.0f;
  float oldPipeMass = 40.0f;
  Vec3 workSpotTrigger{1.2f, 2.0f, 1.2f};
  float ringDiameter = 1.4f;
  float arrowHeight = 2.3f;
  Vec3 arrowSize{0.9f, 1.2f, 0.9f};
  float arrowBob = 0.25f;
  Vec3 placeTrigger{2.6f, 1.8f, 1.6f};  // along the line, up, across (the carried pipe is 1.1 m up)
  float gatePostDiameter = 0.16f, gatePostHeight = 0.9f;
  float jetLength = 0.9f;
  float fieldOfView = 50.0f;
};
const Mission3Values kValues;

}  // namespace

Mission3Objects BuildMission3Objects(Engine& engine, Transform& missionRoot) {
  const Mission3Values& v = kValues;
  const MapLayout::Mission3& m3 = kMap.mission3;
  const scene::Palette& p = scene::kPalette;
  const float g = kMap.groundTop;
  Mission3Objects o;

  GameObject& vanPlace = BuildParkingPlace(missionRoot, "VanParking", v.vanPlace, g);
  vanPlace.SetActive(true);
  o.vanParking = vanPlace;
  o.vanParkingTask = vanPlace.AddComponent<Level3Parking>();

  // Gate posts: the worker walks through, the van stays on the road.
  for (float x : m3.gatePostsX) {
    GameObject& post = scene::Node(engine, "GatePost", &missionRoot, Vec3(x, g, m3.gateZ));
    scene::Rod(post.transform(), "Post", Vec3(0.0f, 0.5f * v.gatePostHeight, 0.0f), v.gatePostDiameter,
               v.gatePostHeight, 1, p.steel);
    scene::Solid(post, Vec3(v.gatePostDiameter, v.gatePostHeight, v.gatePostDiameter),
                 Vec3(0.0f, 0.5f * v.gatePostHeight, 0.0f));
  }

  // The garden water line, in a frame along it: local x runs along the line (north).
  const float axisY = g + m3.lineHeight;
  const float gapMid = 0.5f * (m3.gapFromZ + m3.gapToZ);
  const float gapLength = m3.gapToZ - m3.gapFromZ;
  GameObject& line =
      scene::Node(engine, "WaterLine", &missionRoot, Vec3(m3.lineX, axisY, gapMid), Vec3(0.0f, -90.0f, 0.0f));
  Transform& lt = line.transform();
  for (auto [from, to] : {std::pair{m3.lineFromZ, m3.gapFromZ}, std::pair{m3.gapToZ, m3.lineToZ}}) {
    const float mid = 0.5f * (from + to) - gapMid;
    scene::Rod(lt, "LinePipe", Vec3(mid, 0.0f, 0.0f), v.lineDiameter, to - from, 0, p.pipe);
    const float end = (from < gapMid ? to : from) - gapMid;
    scene::Rod(lt, "CutEnd", Vec3(end, 0.0f, 0.0f), v.lineDiameter + 0.08f, 0.08f, 0, p.machineDark);
    for (float z = from + 0.3f; z < to; z += v.supportSpacing)
      scene::Block(lt, "Support", Vec3(z - gapMid, -0.5f * m3.lineHeight, 0.0f), Vec3(0.12f, m3.lineHeight, 0.25f),
                   p.concrete);
  }
  scene::Block(lt, "MeterBox", Vec3(m3.lineToZ - gapMid + 0.3f, -0.1f, 0.0f), Vec3(0.5f, 0.8f, 0.5f), p.steel);

  // The old piece in the gap: held (kinematic) until the fourth blow knocks it out.
  GameObject& old =
      scene::Node(engine, "OldPipe", &missionRoot, Vec3(m3.lineX, axisY, gapMid), Vec3(0.0f, -90.0f, 0.0f));
  scene::Rod(old.transform(), "Pipe", Vec3(0.0f), v.lineDiameter, gapLength - 0.04f, 0, p.pipe);
  scene::Rod(old.transform(), "Crack", Vec3(0.2f, 0.0f, 0.0f), v.lineDiameter + 0.03f, 0.05f, 0, p.rust);
  auto& oldBody = old.AddComponent<Rigidbody>();
  oldBody.mass = v.oldPipeMass;
  oldBody.isKinematic = true;
  scene::Solid(old, Vec3(gapLength - 0.04f, v.lineDiameter, v.lineDiameter));
  o.oldPipe = old;

  // Water out of both cut ends, shown from the fourth blow until the new pipe is in.
  GameObject& water = scene::Node(engine, "LineWater", &lt, Vec3(0.0f));
  for (float side : {-1.0f, 1.0f}) {
    GameObject& jet =
        scene::Glow(water.transform(), "Jet", PrimitiveMesh::Cylinder,
                    Vec3(side * (0.5f * gapLength - 0.5f * v.jetLength), 0.0f, 0.0f),
                    Vec3(0.2f, 0.5f * v.jetLength, 0.2f), p.water, Vec3(0.05f, 0.15f, 0.3f), Vec3(0.0f, 0.0f, 90.0f));
    jet.AddComponent<Pulse>().scaleAmplitude = Vec3(0.2f, 0.05f, 0.2f);
  }
  GameObject& spray = scene::Glow(water.transform(), "Spray", PrimitiveMesh::Sphere, Vec3(0.0f, 0.1f, 0.0f),
                                  Vec3(1.0f, 0.6f, 0.8f), p.water, Vec3(0.05f, 0.15f, 0.3f));
  spray.AddComponent<Pulse>().scaleAmplitude = Vec3(0.2f);
  scene::Glow(water.transform(), "Puddle", PrimitiveMesh::Cylinder, Vec3(0.0f, -m3.lineHeight + 0.02f, 0.0f),
              Vec3(2.6f, 0.02f, 1.8f), p.water, Vec3(0.03f, 0.1f, 0.2f));
  water.SetActive(false);
  o.water = water;

  // The work spot: a ring to stand in and the arrow the hand-over shows.
  const Vec3 spotAt(m3.workSpot.position.x, g, m3.workSpot.position.z);
  GameObject& spot = scene::Node(engine, "WorkSpot", &missionRoot, spotAt, m3.workSpot.euler());
  scene::Trigger(spot, v.workSpotTrigger, Vec3(0.0f, 0.5f * v.workSpotTrigger.y, 0.0f));
  scene::Glow(spot.transform(), "Ring", PrimitiveMesh::Cylinder, Vec3(0.0f, 0.03f, 0.0f),
              Vec3(v.ringDiameter, 0.02f, v.ringDiameter), p.highlight, p.highlightGlow);
  GameObject& arrow =
      scene::Glow(spot.transform(), "WorkSpotArrow", PrimitiveMesh::Cone, Vec3(0.0f, v.arrowHeight, 0.0f), v.arrowSize,
                  p.indicator, p.indicatorGlow, Vec3(180.0f, 0.0f, 0.0f));
  arrow.AddComponent<Pulse>().bobHeight = v.arrowBob;
  arrow.SetActive(false);
  o.workSpot = spot;
  o.workSpotTask = spot.AddComponent<Level3Parking>();
  o.workerIndicator = arrow;

  HammerWorker hammer = BuildHammerWorker(engine, "HammerWorker", missionRoot, spotAt);
  hammer.figure.root->transform().SetLocalEulerAngles(m3.workSpot.euler());
  hammer.figure.root->SetActive(false);
  o.hammerWorker = hammer.figure.root;

  GameObject& cam = scene::Node(engine, "HammerCam", &missionRoot, m3.animCamAt);
  cam.AddComponent<Camera>().fieldOfView = v.fieldOfView;
  cam.transform().SetRotation(FollowCamera::LookRotation(m3.animCamLookAt - m3.animCamAt));
  cam.SetActive(false);
  o.animCam = cam;

  // The new pipe's place: the gap, shown once the pipe is in the worker's hands.
  GameObject& detector =
      scene::Node(engine, "PlaceDetector", &missionRoot, Vec3(m3.lineX, axisY, gapMid), Vec3(0.0f, -90.0f, 0.0f));
  // A see-through pipe in the gap, along the line (the unit cylinder stands along y, 2 long).
  GameObject& place = scene::Node(engine, "LinePlace", &detector.transform());
  const float ghost = kVanRig.pipeDiameter + 0.06f;
  scene::Glow(place.transform(), "Ghost", PrimitiveMesh::Cylinder, Vec3(0.0f), Vec3(ghost, 0.5f * gapLength, ghost),
              p.highlight, p.highlightGlow, Vec3(0.0f, 0.0f, 90.0f));
  place.tag = "PipePlace";
  scene::Trigger(place, v.placeTrigger, Vec3(0.0f, 0.5f * v.placeTrigger.y - m3.lineHeight, 0.0f));
  BuildTargetIndicator(engine, place.transform(), "PlaceArrow", Vec3(0.0f, -m3.lineHeight, 0.0f)).SetActive(true);
  detector.SetActive(false);
  o.placeDetector = detector;
  o.linePlace = place;
  return o;
}

}  // namespace ws
