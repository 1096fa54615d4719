/*
 * Walks a WalkingCharacter through simulated time and checks where it stands, which way it faces
 * and which trigger volumes it enters. A test builds the character, runs some steps so that it
 * settles, sets walkDirection and then compares the transform with distances worked out from speed
 * and time. The command persists between steps, so it is set once and holds until changed. Most
 * tests share the fixture's engine, while the table of directions builds a new one for each row.
 */
#include "PhysicsFixture.h"

namespace ws::test {
namespace {

class WalkingCharacterTest : public PhysicsTest {
 protected:
  // The worker as the scenes build it: the walker on the root, the "Player"
  // collider on a child.
  GameObject& Worker(Vec3 at) {
    GameObject& worker = engine.CreateObject("Worker");
    worker.transform().SetPosition(at);
    // Kept for walker(), so Worker() has to run before walker() is used; a second call would point
    // it at the newer character.
    walker_ = &worker.AddComponent<WalkingCharacter>();
    GameObject& body = engine.CreateObject("WorkerBody", &worker.transform());
    body.tag = "Player";
    // Half the 1.8 height set below: a capsule centred on the child then reaches from the root's
    // own height, where the feet are, up to 1.8.
    body.transform().SetLocalPosition(Vec3(0, 0.9f, 0));
    auto& capsule = body.AddComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    return worker;
  }
  // Dereferences without a check, so it is valid only after Worker().
  WalkingCharacter& walker() { return *walker_; }
  static float Yaw(const GameObject& go) { return go.transform().eulerAngles().y; }

 private:
  // Not owned: the component belongs to the object it was added to.
  WalkingCharacter* walker_ = nullptr;
};

TEST_F(WalkingCharacterTest, FallsOntoTheGroundAndStandsThere) {
  GameObject& worker = Worker(Vec3(0, 3, 0));
  // Five steps are a tenth of a second, enough to start falling but far too short to cover 3 m.
  Steps(5);
  EXPECT_LT(worker.transform().position().y, 3.0f);
  EXPECT_FALSE(walker().isGrounded());
  StepSeconds(2.0);
  EXPECT_NEAR(worker.transform().position().y, 0.0f, 0.05f);
  EXPECT_TRUE(walker().isGrounded());
  const Vec3 standing = worker.transform().position();
  StepSeconds(1.0);
  // Compared without a tolerance: a character at rest may not creep or jitter at all.
  EXPECT_EQ(worker.transform().position(), standing);
}

TEST_F(WalkingCharacterTest, WalksItsCommandedWayAtItsSpeedAndTurnsTowardIt) {
  struct Case {
    float x, y;
    Vec3 way;
    float yaw;
  };
  const Case cases[] = {
      {0, 1, Vec3(0, 0, 1), 0.0f},
      {1, 0, Vec3(1, 0, 0), 90.0f},
      {-1, 0, Vec3(-1, 0, 0), 270.0f},
      {1, 1, glm::normalize(Vec3(1, 0, 1)), 45.0f},  // no faster on the diagonal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    // A new engine for each row, so no heading, position or command carries over. Worker() builds
    // in the fixture's engine and is therefore not used here.
    Engine e;
    PlaceGround(e);
    GameObject& worker = e.CreateObject("Worker");
    auto& walker = worker.AddComponent<WalkingCharacter>();
    // Settles first, so that the height change measured below comes from walking alone.
    e.RunFrames(10, 0.02);
    const Vec3 start = worker.transform().position();
    walker.walkDirection = Vec3(c.x, 0.0f, c.y);
    e.RunFrames(50, 0.02);
    const Vec3 moved = worker.transform().position() - start;
    // 50 frames of 0.02 s make one second, so the distance equals the speed. For the command (1,
    // 1), whose length is 1.41, an unnormalised walk would cover 1.41 times as much.
    EXPECT_NEAR(glm::length(moved), walker.walkSpeed * 1.0f, 0.1f);
    EXPECT_GT(glm::dot(glm::normalize(moved), c.way), 0.99f);
    EXPECT_NEAR(DeltaAngle(Yaw(worker), c.yaw), 0.0f, 0.5f);
    EXPECT_NEAR(moved.y, 0.0f, 0.01f);
  }
}

TEST_F(WalkingCharacterTest, TurnsAtItsTurnSpeed) {
  GameObject& worker = Worker(Vec3(0, 0, 0));
  walker().turnSpeed = 180.0f;
  Steps(5);
  walker().walkDirection = Vec3(0.0f, 0.0f, -1.0f);
  // 25 steps of 0.02 s at 180 degrees a second give 90 degrees. The absolute value accepts either
  // side, since both ways round to the opposite heading are equally long.
  Steps(25);  // half a second: half way round
  EXPECT_NEAR(std::abs(DeltaAngle(Yaw(worker), 0.0f)), 90.0f, 0.5f);
  // One more second would be enough for another 180 degrees, so this also shows that the turn ends
  // at its goal.
  Steps(50);
  EXPECT_NEAR(std::abs(DeltaAngle(Yaw(worker), 180.0f)), 0.0f, 0.5f);
  // Letting go keeps the heading.
  walker().walkDirection = Vec3(0.0f, 0.0f, 0.0f);
  Steps(10);
  EXPECT_NEAR(std::abs(DeltaAngle(Yaw(worker), 180.0f)), 0.0f, 0.5f);
}

TEST_F(WalkingCharacterTest, SolidsStopItTriggersDoNot) {
  GameObject& worker = Worker(Vec3(0, 0, 0));
  // The wall is 0.5 thick around z = 4, so its near face is at 3.75 and the walker's centre stops
  // one radius before that.
  PlaceStaticBox(engine, "Wall", Vec3(0, 1.5f, 4), Vec3(6, 3, 0.5f));
  // Fills z from 1.5 to 2.5 across the whole path: if it blocked, the wall would never be reached.
  Volume("Mist", Vec3(0, 1, 2), Vec3(6, 2, 1));
  // A parked vehicle along the wall.
  VehicleRig van = MakeVehicle(engine, "Van", Vec3(-6, 0.5f, 3.4f), "Van");
  Steps(10);
  walker().walkDirection = Vec3(0.0f, 0.0f, 1.0f);
  StepSeconds(3.0);
  const Vec3 p = worker.transform().position();
  EXPECT_NEAR(p.z, 4.0f - 0.25f - walker().radius, 0.06f);
  EXPECT_NEAR(p.x, 0.0f, 0.05f);
  walker().walkDirection = Vec3(-1.0f, 0.0f, 0.0f);
  StepSeconds(10.0);
  // Stopped by the van's side (1 m from its centre); ten seconds of walking
  // into the braked van nudge it by no more than the capsule may sink into it.
  EXPECT_NEAR(worker.transform().position().x, -6.0f + 1.0f + walker().radius, 0.08f);
  EXPECT_NEAR(van.root->transform().position().x, -6.0f, 0.05f);
  EXPECT_NEAR(worker.transform().position().z, p.z, 0.05f);
}

TEST_F(WalkingCharacterTest, StepsUpAKerb) {
  GameObject& worker = Worker(Vec3(0, 0, 0));
  // The top is at 0.1 + 0.1 = 0.2 and the box covers z from 2 to 8. The walk has to end past 5 but
  // before 8, or the height would be that of the ground again.
  PlaceStaticBox(engine, "Kerb", Vec3(0, 0.1f, 5), Vec3(6, 0.2f, 6));
  Steps(10);
  walker().walkDirection = Vec3(0.0f, 0.0f, 1.0f);
  StepSeconds(2.5);
  EXPECT_NEAR(worker.transform().position().y, 0.2f, 0.05f);
  EXPECT_GT(worker.transform().position().z, 5.0f);
}

TEST_F(WalkingCharacterTest, EntersTriggerVolumesWithItsPlayerCollider) {
  Worker(Vec3(0, 0, 0));
  GameObject& hand = Volume("Hand", Vec3(0, 1, 3), Vec3(1.5f, 1.5f, 1.5f));
  GameObject& body = *engine.Find("WorkerBody");
  // Both logs are requested before the walk begins, ahead of the entry they are checked for.
  Log(body);
  Log(*engine.Find("Worker"));
  Steps(10);
  walker().walkDirection = Vec3(0.0f, 0.0f, 1.0f);
  StepSeconds(0.5);
  EXPECT_TRUE(Log(hand).entered.empty());
  StepSeconds(1.5);
  // Compares the whole list, so a repeated entry would fail too. The volume sees the child that
  // carries the collider, while the root above it is also told of the entry, as checked below.
  ASSERT_EQ(Log(hand).entered, std::vector<std::string>{"WorkerBody"});
  EXPECT_EQ(Log(body).entered, std::vector<std::string>{"Hand"});
  EXPECT_EQ(Log(*engine.Find("Worker")).entered, std::vector<std::string>{"Hand"});
  EXPECT_TRUE(body.CompareTag("Player"));
  // Walking on through and standing beyond raises nothing more.
  StepSeconds(2.0);
  EXPECT_EQ(Log(hand).entered.size(), 1u);
}

TEST_F(WalkingCharacterTest, PlacedByAScriptItStartsFromThere) {
  GameObject& worker = Worker(Vec3(0, 0, 0));
  StepSeconds(0.5);
  worker.transform().SetLocalPosition(Vec3(40, 2, -7));
  worker.transform().SetLocalEulerAngles(Vec3(0, 90, 0));
  // One step is enough to show that the character takes over the new position instead of writing
  // its old one back.
  Steps(1);
  EXPECT_NEAR(worker.transform().position().x, 40.0f, 1e-3f);
  StepSeconds(1.0);
  EXPECT_NEAR(worker.transform().position().y, 0.0f, 0.05f);
  EXPECT_NEAR(Yaw(worker), 90.0f, 1e-3f);
  // And inactive, it takes no part and stays where it was left.
  worker.SetActive(false);
  walker().walkDirection = Vec3(0.0f, 0.0f, 1.0f);
  StepSeconds(1.0);
  EXPECT_NEAR(worker.transform().position().x, 40.0f, 1e-3f);
  worker.SetActive(true);
  // The command given while inactive takes effect now. One second of walking gives -7 + walkSpeed;
  // had the inactive second counted, it would be twice the speed.
  StepSeconds(1.0);
  // It walks on from where the script put it.
  EXPECT_NEAR(worker.transform().position().z, -7.0f + walker().walkSpeed, 0.1f);
  EXPECT_NEAR(worker.transform().position().x, 40.0f, 1e-3f);
}

}  // namespace
}  // namespace ws::test
