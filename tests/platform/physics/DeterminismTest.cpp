/*
 * Checks that the physics gives the same result, bit for bit, when it should. One test plays a
 * scripted worksite in two separate engines and compares final poses and trigger entries. The
 * other drives two vehicles over a course twice, with wheel rays gathered for each vehicle and
 * with each ray cast alone, and compares a trace taken at every frame. Commands depend only on the
 * frame number and the step is a fixed 1/60 s, so a difference can come only from the simulation.
 */
#include <cstring>

#include "PhysicsFixture.h"

namespace ws::test {
namespace {

struct Snapshot {
  std::vector<Vec3> positions;
  std::vector<Quat> rotations;
  // One text for each entry, as "volume<object", listed volume by volume; the order of entries
  // within a volume is therefore compared too.
  std::vector<std::string> enters;
};

// A small worksite: two vehicles and a worker on scripted commands, a crate
// knocked over, trigger volumes on the way.
Snapshot RunWorksite() {
  Engine e;
  PlaceGround(e);
  PlaceStaticBox(e, "Shed", Vec3(8, 1.5f, 20), Vec3(4, 3, 4), 30.0f);
  VehicleRig van = MakeVehicle(e, "Van", Vec3(0, 0.5f, 0), "Van");
  VehicleRig loader = MakeVehicle(e, "Loader", Vec3(-6, 0.5f, 0), "Loader", VanTuning(), 20.0f);
  van.controller->SetDriverControl(true);
  loader.controller->SetDriverControl(true);
  GameObject& crate = e.CreateObject("Crate");
  crate.transform().SetPosition(Vec3(0.5f, 0.5f, 12));
  crate.AddComponent<Rigidbody>().mass = 80.0f;
  crate.AddComponent<BoxCollider>();
  GameObject& worker = e.CreateObject("Worker");
  worker.transform().SetPosition(Vec3(5, 0, -3));
  auto& walker = worker.AddComponent<WalkingCharacter>();
  worker.AddComponent<SphereCollider>().center = Vec3(0, 0.9f, 0);
  std::vector<GameObject*> volumes;
  for (int i = 0; i < 6; ++i) {
    GameObject& v =
        PlaceTriggerBox(e, "Volume" + std::to_string(i), Vec3(-4.0f + 3.0f * i, 1, 6.0f + 4.0f * i), Vec3(3));
    v.AddComponent<EnterLog>();
    volumes.push_back(&v);
  }
  for (int frame = 0; frame < 400; ++frame) {
    // Taken from the frame number and not from a clock, so both runs get exactly the same
    // commands. Throttle turns negative at frame 300, which is 5 s.
    const float t = static_cast<float>(frame) / 60.0f;
    const VehicleCommand drive{.throttle = frame < 300 ? 1.0f : -0.5f, .steering = std::sin(t * 1.3f)};
    van.controller->command = drive;
    loader.controller->command = drive;
    walker.walkDirection = Vec3(std::cos(t), 0.0f, 1.0f);
    e.RunFrame(1.0 / 60.0);
  }
  Snapshot s;
  // The van comes first, and the test relies on that when it reads entry 0 for the distance
  // covered.
  for (GameObject* go : {van.root, loader.root, &crate, &worker}) {
    s.positions.push_back(go->transform().position());
    s.rotations.push_back(go->transform().rotation());
  }
  for (GameObject* v : volumes)
    for (const std::string& name : v->GetComponent<EnterLog>()->entered) s.enters.push_back(v->name + "<" + name);
  return s;
}

TEST(PhysicsDeterminismTest, SameInputsGiveBitIdenticalPosesInTwoEngines) {
  const Snapshot a = RunWorksite();
  const Snapshot b = RunWorksite();
  ASSERT_EQ(a.positions.size(), b.positions.size());
  for (size_t i = 0; i < a.positions.size(); ++i) {
    SCOPED_TRACE(i);
    // Compares bytes because == would take 0 and -0 for equal, and would call two identical NaNs
    // different.
    EXPECT_EQ(std::memcmp(&a.positions[i], &b.positions[i], sizeof(Vec3)), 0);
    EXPECT_EQ(std::memcmp(&a.rotations[i], &b.rotations[i], sizeof(Quat)), 0);
  }
  EXPECT_EQ(a.enters, b.enters);
  // The run did something worth comparing.
  EXPECT_GT(glm::length(a.positions[0]), 10.0f);
  EXPECT_FALSE(a.enters.empty());
}

// Every wheel pose of two vehicles, step by step, over a course with every
// kind of thing a wheel ray meets: a plane, a huge box whose top lies exactly
// on it, a ramp, a kerb, a sphere (Bullet's own cast), a trigger (ignored),
// and the other vehicle's chassis.
std::vector<Vec3> RunCourse(bool gatherWheelRays) {
  Engine e;
  // Set before any vehicle exists, so the whole run goes one way.
  PhysicsWorld::Of(e).SetGatherWheelRays(gatherWheelRays);
  PlaceGround(e);
  // A centre at -50 and half of the height of 100 put the top at 0, level with the ground. Rays
  // meet both at the same distance, and both ways of casting must settle that tie alike.
  PlaceStaticBox(e, "Yard", Vec3(0, -50, 0), Vec3(2000, 100, 2000));
  GameObject& ramp = PlaceStaticBox(e, "Ramp", Vec3(0, 0, 14), Vec3(4, 1, 8));
  ramp.transform().SetLocalEulerAngles(Vec3(-8, 0, 0));
  PlaceStaticBox(e, "Kerb", Vec3(-1.5f, 0.08f, 26), Vec3(3, 0.16f, 2), 15.0f);
  GameObject& boulder = e.CreateObject("Boulder");
  // With a radius of 0.5 the sphere stands 0.15 out of the ground, a low bump to drive over.
  boulder.transform().SetPosition(Vec3(0.8f, -0.35f, 32));
  boulder.AddComponent<SphereCollider>().radius = 0.5f;
  PlaceTriggerBox(e, "Place", Vec3(0, 1, 6), Vec3(6, 2, 4));
  VehicleRig van = MakeVehicle(e, "Van", Vec3(0, 0.5f, 0), "Van");
  VehicleRig truck = MakeVehicle(e, "Truck", Vec3(2.6f, 0.5f, 8), "Truck");
  van.controller->SetDriverControl(true);
  truck.controller->SetDriverControl(true);
  std::vector<Vec3> trace;
  for (int frame = 0; frame < 360; ++frame) {
    const float t = static_cast<float>(frame) / 60.0f;
    van.controller->command = {.throttle = 0.7f, .steering = 0.15f * std::sin(t * 2.0f)};
    // The truck gets no throttle for the first 120 frames, 2 s, while the van already drives; then
    // both move at once.
    truck.controller->command = {.throttle = frame < 120 ? 0.0f : 0.5f, .steering = -0.3f};
    e.RunFrame(1.0 / 60.0);
    for (const VehicleRig* rig : {&van, &truck}) {
      // The order here is relied on by the test: with four wheels a vehicle takes 1 + 4 + 1 = 6
      // entries and a frame 12, so the van's last position lies 12 from the end. Adding an entry
      // moves it.
      trace.push_back(rig->root->transform().position());
      for (int w = 0; w < rig->controller->wheelCount(); ++w) trace.push_back(rig->controller->wheelPosition(w));
      // The count is put into a Vec3 so that the same byte comparison covers it: a wheel that
      // loses the ground in one run only shows up even if positions agree.
      trace.push_back(Vec3(static_cast<float>(rig->controller->wheelsOnGround())));
    }
  }
  return trace;
}

TEST(PhysicsDeterminismTest, WheelRaysGatheredPerVehicleMeetWhatEachRayAloneMeets) {
  const std::vector<Vec3> gathered = RunCourse(true);
  const std::vector<Vec3> alone = RunCourse(false);
  ASSERT_EQ(gathered.size(), alone.size());
  // Differences are counted and reported once, since one early deviation could otherwise fail
  // thousands of entries after it.
  size_t differing = 0;
  for (size_t i = 0; i < gathered.size(); ++i)
    if (std::memcmp(&gathered[i], &alone[i], sizeof(Vec3)) != 0) ++differing;
  EXPECT_EQ(differing, 0u);
  // The van went over the ramp, the kerb and the boulder.
  EXPECT_GT(gathered[gathered.size() - 12].z, 34.0f);
}

}  // namespace
}  // namespace ws::test
