#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MissionSceneFixture.h"
#include "game/excavation/ExcavatorControl.h"
#include "game/flow/GameManager.h"
#include "game/flow/MissionObjective.h"
#include "game/pipework/ChainPipe.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace ws {
namespace {

// The magnet crane's pipe chains on the real scene and physics: the crane
// stands on road C's verge south of the stock, brings its magnet down onto a
// pipe with the boom, lifts it and drives the hanging pipe into its place.
class PipeChainSceneTest : public test::MissionSceneTest {
 protected:
  static constexpr float kVergeZ = 141.0f;  // the crane's root, the magnet over the first pipe

  GameObject& Crane() { return Obj("MobileMagnetCrane"); }
  GameObject& Magnet() {
    for (Collider* c : Crane().GetComponentsInChildren<Collider>(true))
      if (c->gameObject().CompareTag("Magnet")) return c->gameObject();
    return Crane();
  }
  GameObject& Pipe(int mission, int k) { return Obj("Chain" + std::to_string(mission) + "Pipe" + std::to_string(k)); }
  static bool Ready(GameObject& pipe) { return pipe.GetComponent<BoxCollider>()->enabled(); }
  bool OnMagnet(GameObject& pipe) { return pipe.transform().parent() == Magnet().transform().parent(); }
  float MagnetHeight() { return Magnet().transform().position().y - kMap.groundTop; }

  // Stopped there: the handbrake holds what speed the last drive left.
  void Stand(float x, float z = kVergeZ) {
    Hold(DriveAxis::kHandbrake, 1.0f);
    auto* body = Crane().GetComponent<Rigidbody>();
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
    Place("MobileMagnetCrane", {{x, -2.1f, z}, 0.0f});
    input().ReleaseAxis(DriveAxis::kHandbrake);
  }
  // The boom down (handbrake on) until `done` or the magnet is near the ground.
  bool LowerUntil(const std::function<bool()>& done) {
    Hold(DriveAxis::kHandbrake, 1.0f);
    const bool ok = HoldUntil(
        ArmAxis::kArm, -1.0f, [&] { return done() || MagnetHeight() < 1.1f; }, 6.0);
    input().ReleaseAxis(DriveAxis::kHandbrake);
    return ok && done();
  }
  bool Raise() {
    return HoldUntil(
        ArmAxis::kArm, 1.0f, [&] { return MagnetHeight() > 3.2f; }, 6.0);
  }
  // From the verge (the k-th pipe lies k - 1 spacings further): the pipe onto
  // the magnet and up to carrying height.
  void TakeFromTheVerge(GameObject& pipe, int k) {
    Stand(76.0f, kVergeZ + static_cast<float>(k - 1) * kMap.pipeChains.stockSpacing);
    ASSERT_TRUE(LowerUntil([&] { return OnMagnet(pipe); }))
        << pipe.name << " taken; magnet at " << Text(Magnet().transform().position()) << ", the pipe's trigger at "
        << Text(pipe.GetComponent<BoxCollider>()->transform().TransformPoint(pipe.GetComponent<BoxCollider>()->center));
    StepSeconds(ChainPipe::kMoveSeconds + 0.05);
    ASSERT_TRUE(Raise());
  }
  // Drives the crane at the place until the carried pipe is laid.
  void CarryInto(GameObject& pipe, GameObject& place) {
    const Vec3 at = place.transform().position();
    ASSERT_TRUE(DriveToward(
        Crane(), Vec2(at.x, at.z), 0.6f, [&] { return !Ready(pipe); }, 40.0))
        << pipe.name << " into " << place.name;
  }
  static std::string Text(Vec3 v) {
    return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
  }
  bool Completed() { return GameManager::Instance()->isCompleted; }
};

class Mission7SceneTest : public PipeChainSceneTest {
 protected:
  void SetUp() override { StartMission(7); }
  GameObject& Pipe(int k) { return PipeChainSceneTest::Pipe(7, k); }
  GameObject& PlaceOf(int k) { return Obj("PipePlace7_" + std::to_string(k)); }
  static std::string MarkerOf(int k) { return k == 1 ? "Lev7Indicator" : "PlaceMarker7_" + std::to_string(k); }
};

TEST_F(Mission7SceneTest, StartsWithTheCraneTheFirstMarkerAndOnlyTheFirstPipeReady) {
  EXPECT_TRUE(Drive("MobileMagnetCrane").driverControl());
  EXPECT_TRUE(Active("ExcCtrl"));
  EXPECT_TRUE(Active("MobileMagnetCraneCam"));
  EXPECT_TRUE(Active("Lev7Indicator"));
  EXPECT_FALSE(Active("PlaceMarker7_2"));
  EXPECT_FALSE(Active("PlaceMarker7_3"));
  EXPECT_TRUE(Ready(Pipe(1)));
  EXPECT_FALSE(Ready(Pipe(2)));
  EXPECT_FALSE(Ready(Pipe(3)));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(PlaceOf(k).tag, "LoaderPlace");
  EXPECT_EQ(engine.FindObjectOfType<MissionObjective>()->LineText(), "Step 1/6: Lower the magnet onto the first pipe");
}

TEST_F(Mission7SceneTest, TheMagnetCarriedAtStartHeightPassesOverTheStock) {
  const float pipeZ = Pipe(1).transform().position().z;
  Stand(76.0f, kVergeZ - 6.0f);
  ASSERT_TRUE(DriveToward(
      Crane(), Vec2(76.0f, 170.0f), 0.6f, [&] { return Magnet().transform().position().z > pipeZ + 3.0f; }, 30.0));
  EXPECT_FALSE(OnMagnet(Pipe(1)));
}

TEST_F(Mission7SceneTest, ALaterPipeIgnoresTheMagnetUntilTheEarlierOnesAreLaid) {
  // The magnet over the third pipe, clear of the first one's trigger.
  Stand(76.0f, kVergeZ + 2.0f * kMap.pipeChains.stockSpacing);
  EXPECT_FALSE(LowerUntil([&] { return OnMagnet(Pipe(3)) || OnMagnet(Pipe(1)); }));
  EXPECT_EQ(Pipe(3).transform().parent(), &Obj("Level7").transform());
}

TEST_F(Mission7SceneTest, TheCarriedPipeHangsRightUnderTheMagnetsDisc) {
  TakeFromTheVerge(Pipe(1), 1);
  const Vec3 disc = Magnet().transform().position();
  const Vec3 body = Pipe(1).transform().Find("PipeBody")->position();
  EXPECT_LT(glm::length(Vec2(disc.x - body.x, disc.z - body.z)), 0.05f);
  const float gap = disc.y - body.y;  // the disc's 0.3 m, then the pipe's radius
  EXPECT_NEAR(gap, 0.3f + 0.5f * kMap.pipeChains.pipeDiameter, 0.03f);
  EXPECT_GT(body.y - kMap.groundTop, 2.0f) << "carried clear of the ground";
}

TEST_F(Mission7SceneTest, EachPipeIntoItsMarkedPlaceThenTheLevelCompletesFiveSecondsAfterTheLast) {
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("pipe " + std::to_string(k));
    TakeFromTheVerge(Pipe(k), k);
    if (HasFatalFailure()) return;
    CarryInto(Pipe(k), PlaceOf(k));
    if (HasFatalFailure()) return;
    EXPECT_FALSE(PlaceOf(k).GetComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(PlaceOf(k).GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(Pipe(k).transform().parent(), &PlaceOf(k).transform());
    if (k < 3) {
      EXPECT_TRUE(Ready(Pipe(k + 1)));
      EXPECT_TRUE(Active("PlaceMarker7_" + std::to_string(k + 1)));
      StepSeconds(ChainPipe::kMoveSeconds + 0.05);
      // Only the place still to fill stays marked.
      EXPECT_FALSE(Active(MarkerOf(k)));
      EXPECT_TRUE(Active(MarkerOf(k + 1)));
      // Laid in the trench at its place, its looks on the trench floor.
      const Vec3 body = Pipe(k).transform().Find("PipeBody")->position();
      const Vec3 place = PlaceOf(k).transform().position();
      EXPECT_NEAR(body.x, place.x, 1e-3f);
      EXPECT_NEAR(body.z, place.z, 1e-3f);
      EXPECT_NEAR(body.y, kMap.groundTop + 0.5f * kMap.pipeChains.pipeDiameter, 1e-3f);
      EXPECT_FALSE(Completed());
    }
  }
  StepSeconds(4.9);
  EXPECT_FALSE(Completed()) << "not yet";
  for (int k = 1; k <= 3; ++k) EXPECT_FALSE(Active(MarkerOf(k))) << "every place filled, none marked";
  StepSeconds(0.2);
  EXPECT_TRUE(Completed());
}

// Lowered just beyond its place, the pipe comes down onto the ground and rests
// there (never under it); the boom held down draws it back into the place and
// it is laid, or a short creep of the crane does.
TEST_F(Mission7SceneTest, APipeLoweredBesideItsPlaceRestsOnTheGroundAndIsLaid) {
  TakeFromTheVerge(Pipe(1), 1);
  if (HasFatalFailure()) return;
  const Vec3 root = Crane().transform().position();
  const Vec3 hang = Magnet().transform().position() - root;
  const Vec3 place = PlaceOf(1).transform().position();
  constexpr float kBeyond = 2.2f;  // further than the pipe's and the place's triggers reach
  Stand(place.x - hang.x, place.z + kBeyond - hang.z);
  ASSERT_TRUE(Ready(Pipe(1))) << "not yet laid from beyond the place";
  // Its sockets, a little wider than the pipe, are what touch first.
  const auto bottom = [&] {
    return Pipe(1).transform().Find("Socket")->position().y - 0.5f * (kMap.pipeChains.pipeDiameter + 0.08f);
  };
  ASSERT_GT(bottom(), kMap.groundTop + 1.0f) << "carried clear of the ground";
  float lowest = bottom();
  Hold(DriveAxis::kHandbrake, 1.0f);
  HoldUntil(
      ArmAxis::kArm, -1.0f,
      [&] {
        if (Ready(Pipe(1))) lowest = std::min(lowest, bottom());
        return false;
      },
      5.0);
  input().ReleaseAxis(DriveAxis::kHandbrake);
  // The field under the pipe, as solid as the physics has it.
  const Vec3 over = Pipe(1).transform().Find("PipeBody")->position() + Vec3(0.0f, 2.0f, 0.0f);
  const auto field =
      PhysicsWorld::Of(engine).Raycast(over, Vec3(0.0f, -1.0f, 0.0f), 10.0f, false,
                                       [&](const Collider& c) { return c.transform().IsChildOf(Crane().transform()); });
  ASSERT_TRUE(field);
  EXPECT_GE(lowest, field->point.y - 0.02f) << "never under the ground";
  if (Ready(Pipe(1))) {
    EXPECT_NEAR(bottom(), field->point.y, 0.02f) << "resting on the ground beside its place";
    // A short creep back drags it in over the ground.
    EXPECT_TRUE(HoldUntil(
        DriveAxis::kThrottle, -0.4f, [&] { return !Ready(Pipe(1)); }, 6.0));
  }
  EXPECT_EQ(Pipe(1).transform().parent(), &PlaceOf(1).transform());
  StepSeconds(ChainPipe::kMoveSeconds + 0.05);
  const Vec3 body = Pipe(1).transform().Find("PipeBody")->position();
  EXPECT_NEAR(body.x, place.x, 1e-3f);
  EXPECT_NEAR(body.z, place.z, 1e-3f);
}

class Mission9SceneTest : public PipeChainSceneTest {
 protected:
  void SetUp() override { StartMission(9); }
  GameObject& Pipe(int k) { return PipeChainSceneTest::Pipe(9, k); }
  GameObject& Bed() { return Obj("TrailerPlace9"); }
};

TEST_F(Mission9SceneTest, StartsWithTheCraneAndOnlyTheFirstPipeReady) {
  EXPECT_TRUE(Drive("MobileMagnetCrane").driverControl());
  EXPECT_TRUE(Active("ExcCtrl"));
  EXPECT_FALSE(Obj("Lev7Indicator").activeInHierarchy());
  EXPECT_TRUE(Ready(Pipe(1)));
  EXPECT_FALSE(Ready(Pipe(2)));
  EXPECT_FALSE(Ready(Pipe(3)));
  EXPECT_EQ(Bed().tag, "LoaderPlace");
}

TEST_F(Mission9SceneTest, TheWholeChainOntoTheOneTrailerBedThenTheLevelCompletesThreeSecondsAfter) {
  const Vec3 bed = Bed().transform().position();
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("pipe " + std::to_string(k));
    TakeFromTheVerge(Pipe(k), k);
    if (HasFatalFailure()) return;
    CarryInto(Pipe(k), Bed());
    if (HasFatalFailure()) return;
    EXPECT_EQ(Pipe(k).transform().parent(), &Obj("PipeTrailer9").transform());
    EXPECT_TRUE(Bed().GetComponent<BoxCollider>()->enabled()) << "the bed takes the whole chain";
    EXPECT_EQ(Bed().GetComponent<MeshRenderer>()->enabled(), k < 3) << "its highlight goes with the last";
    if (k < 3) {
      EXPECT_TRUE(Ready(Pipe(k + 1)));
      StepSeconds(ChainPipe::kMoveSeconds + 0.05);
      const Vec3 body = Pipe(k).transform().Find("PipeBody")->position();
      EXPECT_NEAR(body.x, bed.x, 1e-3f);
      EXPECT_NEAR(body.z, bed.z + kMap.mission9.bedZ[k - 1], 1e-3f);
      EXPECT_GT(body.y, bed.y) << "on the bed";
    }
  }
  StepSeconds(2.9);
  EXPECT_FALSE(Completed()) << "not yet";
  StepSeconds(0.2);
  EXPECT_TRUE(Completed());
}

}  // namespace
}  // namespace ws
