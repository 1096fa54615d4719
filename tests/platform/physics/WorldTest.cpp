/*
 * Checks the physics world from outside: what rays hit, how edits to colliders and bodies show up
 * in later steps, and what remains after objects are destroyed, scenes reloaded or rigs copied.
 * The tests change game objects and then run steps, because the world takes such changes in when
 * it steps. Results are read back through Raycast, the body and collider counts and the resting
 * heights of objects. The ground tests at the end build their own engines, so that a plane and a
 * huge box can be compared under equal conditions.
 */
#include "PhysicsFixture.h"

namespace ws::test {
namespace {

class WorldTest : public PhysicsTest {};

TEST_F(WorldTest, RaycastFindsTheNearestSolidAndTriggersOnlyWhenAsked) {
  PlaceStaticBox(engine, "Wall", Vec3(0, 1, 10), Vec3(4, 2, 1), 0.0f, "Building");
  PlaceTriggerBox(engine, "Mist", Vec3(0, 1, 5), Vec3(4, 2, 1));
  // Brings the new colliders into the world before the first ray is cast.
  Steps(1);
  auto hit = world().Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 50.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name, "Wall");
  EXPECT_EQ(hit->collider->gameObject().tag, "Building");
  // The wall is 1 thick around z = 10, so the ray from z = 0 meets its face at 9.5.
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
  // The direction has length 2 here, so a ray does not depend on a unit vector. With triggers
  // included, the mist at z = 4.5 comes before the wall.
  auto mist = world().Raycast(Vec3(0, 1, 0), Vec3(0, 0, 2), 50.0f, true);
  ASSERT_TRUE(mist);
  EXPECT_EQ(mist->collider->gameObject().name, "Mist");
  // A reach of 9 ends short of the wall at 9.5, and the mist on the way does not count without the
  // trigger flag.
  EXPECT_FALSE(world().Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 9.0f));
  auto ground = world().Raycast(Vec3(300, 5, -800), Vec3(0, -1, 0), 10.0f);
  ASSERT_TRUE(ground);
  EXPECT_NEAR(ground->point.y, 0.0f, 1e-4f);
  EXPECT_EQ(ground->collider->gameObject().name, "Ground");
}

// A machine probing under its own load: the colliders it names are looked
// through, every other solid still stops the ray.
TEST_F(WorldTest, RaycastLooksThroughTheCollidersItIsToldTo) {
  PlaceStaticBox(engine, "Load", Vec3(0, 3, 0), Vec3(2, 1, 2));
  PlaceStaticBox(engine, "Crate", Vec3(0, 1, 0), Vec3(2, 2, 2));
  Steps(1);
  // The filter returns true for a collider the ray should pass through, not for one it may hit.
  const auto load = [](const Collider& c) { return c.gameObject().name == "Load"; };
  auto hit = world().Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20.0f, false, load);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name, "Crate");
  EXPECT_NEAR(hit->point.y, 2.0f, 1e-3f);
  // The same ray without a filter stops at the load, which shows that the filter made the
  // difference above.
  EXPECT_EQ(world().Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20.0f)->collider->gameObject().name, "Load");
  const auto both = [](const Collider& c) { return c.gameObject().name != "Ground"; };
  hit = world().Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20.0f, false, both);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name, "Ground");
  // From y = 10 a reach of 7.5 ends at 2.5, above the crate's top at 2. Looking through the load
  // must not lengthen the ray.
  EXPECT_FALSE(world().Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 7.5f, false, load)) << "the crate lies further";
}

TEST_F(WorldTest, RaycastNamesTheColliderOfABodyItHits) {
  VehicleRig van = MakeVehicle(engine, "Van", Vec3(0, 0.5f, 0), "Van");
  // The cab has a collider but no Rigidbody of its own, so it has to be attributed to the body
  // further up its parents.
  GameObject& cab = engine.CreateObject("Cab", &van.chassis->transform());
  cab.transform().SetLocalPosition(Vec3(0, 1, 1));
  cab.AddComponent<BoxCollider>();
  StepSeconds(0.5);
  auto hit = world().Raycast(Vec3(0, 10, 1), Vec3(0, -1, 0), 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name, "Cab");
  EXPECT_EQ(hit->collider->attachedRigidbody(), van.body);
  // At z = -1.5 the ray passes behind the cab and meets the chassis: the hit names the single
  // collider, not just the body.
  hit = world().Raycast(Vec3(0, 10, -1.5f), Vec3(0, -1, 0), 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name, "VanChassis");
}

TEST_F(WorldTest, EditedCollidersAndBodiesTakeEffectAtTheNextStep) {
  GameObject& crate = engine.CreateObject("Crate");
  crate.transform().SetPosition(Vec3(0, 2, 0));
  crate.AddComponent<Rigidbody>();
  auto& box = crate.AddComponent<BoxCollider>();
  // The default box rests with its centre at 0.5, half of its side of 1.
  StepSeconds(2.0);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
  // Growing to 3 puts the lower side at 0.5 - 1.5 = -1, inside the ground, so the body has to be
  // lifted until its centre is at 1.5.
  box.size = Vec3(3.0f);
  StepSeconds(2.0);
  EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.03f);
  // The shape now sits 1 above the origin, so its lower side is 1 - 1.5 = -0.5 from it and the
  // origin comes to rest at 0.5.
  box.center = Vec3(0, 1, 0);
  StepSeconds(2.0);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
  // Scaling the object scales its shapes.
  crate.transform().SetLocalScale(Vec3(0.5f));
  // Scale applies to size and centre alike: 0.5 - 0.75 = -0.25, which puts the origin at 0.25.
  StepSeconds(2.0);
  EXPECT_NEAR(crate.transform().position().y, 0.25f, 0.03f);
  // A solid turned trigger lets the body fall through what it stood on.
  GameObject& shelf = PlaceStaticBox(engine, "Shelf", Vec3(5, 2, 0), Vec3(2, 0.2f, 2));
  // Starts clear of the shelf, whose top is at 2.1; the crate comes to rest at about 2.35.
  crate.transform().SetPosition(Vec3(5, 3, 0));
  StepSeconds(2.0);
  EXPECT_GT(crate.transform().position().y, 2.0f);
  // The crate is already at rest, so this edit also has to set a resting body moving again.
  shelf.GetComponent<BoxCollider>()->isTrigger = true;
  StepSeconds(2.0);
  EXPECT_LT(crate.transform().position().y, 1.0f);
}

TEST_F(WorldTest, DestroyedAndUnloadedObjectsLeaveTheWorld) {
  VehicleRig van = MakeVehicle(engine, "Van", Vec3(0, 0.5f, 0), "Van");
  Steps(5);
  EXPECT_EQ(world().bodyCount(), 1);
  // The two are the chassis and the ground.
  EXPECT_EQ(world().colliderCount(), 2);
  // Taking the body away leaves its colliders behind as scenery.
  engine.Destroy(*van.body);
  Steps(2);
  EXPECT_EQ(world().bodyCount(), 0);
  EXPECT_EQ(world().colliderCount(), 2);
  EXPECT_EQ(van.chassis->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  engine.Destroy(*van.root);
  Steps(2);
  EXPECT_EQ(world().colliderCount(), 1);

  // The scene brings its own ground, so a count of 2 after loading also means that the previous
  // ground is gone.
  engine.sceneManager().Register("Yard", [](Engine& e, Scene&) {
    PlaceGround(e);
    MakeVehicle(e, "Loader", Vec3(0, 0.5f, 0), "Loader");
  });
  engine.LoadSceneNow("Yard");
  Steps(5);
  EXPECT_EQ(world().bodyCount(), 1);
  EXPECT_EQ(world().colliderCount(), 2);
  // Loading the same scene again would double both counts if anything of the first load stayed
  // behind.
  engine.LoadSceneNow("Yard");
  Steps(5);
  EXPECT_EQ(world().bodyCount(), 1);
  EXPECT_EQ(world().colliderCount(), 2);
}

TEST_F(WorldTest, InstantiatedRigsDriveOnTheirOwn) {
  VehicleRig van = MakeVehicle(engine, "Van", Vec3(0, 0.5f, 0), "Van");
  GameObject& copy = engine.Instantiate(*van.root);
  // Moved before any step runs, so the two vans are never simulated inside each other.
  copy.transform().SetPosition(Vec3(10, 0.5f, 0));
  auto* copyController = copy.GetComponent<VehicleController>();
  ASSERT_NE(copyController, nullptr);
  ASSERT_NE(copy.GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(copyController->tuning.engineForce, van.controller->tuning.engineForce);
  // Only the copy gets driver control. Both receive full throttle, so shared state between the two
  // controllers would show as the original moving.
  copyController->SetDriverControl(true);
  copyController->command.throttle = 1.0f;
  van.controller->command.throttle = 1.0f;  // switched off: it holds
  StepSeconds(2.0);
  EXPECT_GT(copy.transform().position().z, 3.0f);
  EXPECT_NEAR(van.root->transform().position().z, 0.0f, 0.05f);
  EXPECT_EQ(world().bodyCount(), 2);
}

TEST_F(WorldTest, SceneryPlacedByHelpers) {
  GameObject& shed = PlaceStaticBox(engine, "Shed", Vec3(0, 1.5f, 0), Vec3(4, 3, 2), 90.0f, "Building");
  EXPECT_EQ(shed.tag, "Building");
  EXPECT_EQ(shed.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  Steps(1);
  // Turned a quarter: its 4 m side now runs along z.
  auto hit = world().Raycast(Vec3(0, 1, -10), Vec3(0, 0, 1), 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.z, -2.0f, 1e-3f);
  GameObject& place = PlaceTriggerBox(engine, "Place", Vec3(5, 1, 0), Vec3(2), 0.0f, "PipePlace");
  EXPECT_TRUE(place.GetComponent<BoxCollider>()->isTrigger);
  EXPECT_EQ(place.tag, "PipePlace");
}

}  // namespace
}  // namespace ws::test

namespace ws::test {
namespace {

// Scenes may lay their ground as one huge box instead of the endless plane:
// wheels and feet must sit just as still on it.
TEST(GroundTest, VehiclesAndTheWorkerRestAsStillOnAHugeBoxAsOnThePlane) {
  // The box is 2 high around y = -1, so its top lies at 0 like the plane, and the same limits fit
  // both.
  for (bool plane : {true, false}) {
    SCOPED_TRACE(plane ? "plane" : "box");
    Engine e;
    if (plane)
      PlaceGround(e);
    else
      PlaceStaticBox(e, "Ground", Vec3(0, -1, 0), Vec3(2000, 2, 2000));
    // Van and worker stand hundreds of metres from the box's centre, where rounding errors in
    // contact points would be larger.
    VehicleRig van = MakeVehicle(e, "Van", Vec3(300, 0.5f, -200), "Van");
    GameObject& worker = e.CreateObject("Worker");
    worker.transform().SetPosition(Vec3(-250, 0.5f, 310));
    worker.AddComponent<WalkingCharacter>();
    e.RunFrames(100, 0.02);
    const Vec3 van0 = van.root->transform().position();
    // Checked after each frame, because a wheel that lifts for a single frame would not show in
    // the final position.
    for (int i = 0; i < 50; ++i) {
      e.RunFrame(0.02);
      ASSERT_EQ(van.controller->wheelsOnGround(), 4);
    }
    EXPECT_LT(glm::length(van.root->transform().position() - van0), 0.002f);
    EXPECT_NEAR(worker.transform().position().y, 0.0f, 0.01f);
  }
}

}  // namespace
}  // namespace ws::test

namespace ws::test {
namespace {

// Wheel rays meet boxes by an exact test: on a huge box the van rides at the
// height it rides on the plane, and on a tilted box each wheel stands exactly
// its radius off the slope.
TEST(GroundTest, WheelRaysMeetBoxesExactly) {
  // Builds a separate engine for each call, so the two heights differ only by the kind of ground.
  auto settledHeight = [](bool plane) {
    Engine e;
    if (plane)
      PlaceGround(e);
    else
      PlaceStaticBox(e, "Ground", Vec3(0, -1, 0), Vec3(2000, 2, 2000));
    VehicleRig van = MakeVehicle(e, "Van", Vec3(300, 0.5f, -200), "Van");
    e.RunFrames(150, 0.02);
    return van.root->transform().position().y;
  };
  EXPECT_NEAR(settledHeight(false), settledHeight(true), 1e-4f);

  Engine e;
  GameObject& ramp = PlaceStaticBox(e, "Ramp", Vec3(0, 0, 0), Vec3(20, 1, 60));
  ramp.transform().SetLocalEulerAngles(Vec3(-10, 0, 0));
  VehicleRig van = MakeVehicle(e, "Van", Vec3(0, 1.8f, 0), "Van");
  // Pitched like the ramp, so that the van comes down on all four wheels at once.
  van.root->transform().SetLocalEulerAngles(Vec3(-10, 0, 0));
  e.RunFrames(150, 0.02);
  ASSERT_EQ(van.controller->wheelsOnGround(), 4);
  const Transform& r = ramp.transform();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // In the ramp's own space the slope is level at y = 0.5, half its thickness of 1, so the
    // distance at right angles to it is simply the difference in y.
    const Vec3 local = r.InverseTransformPoint(van.controller->wheelPosition(i));
    EXPECT_NEAR(local.y - 0.5f, VanTuning().wheelRadius, 2e-3f);
  }
}

}  // namespace
}  // namespace ws::test
