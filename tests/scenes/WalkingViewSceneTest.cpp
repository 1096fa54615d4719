// The worker on foot as a player walks him, on the real scene and physics: held
// directions keep their meaning on screen, and the view keeps him in sight.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MissionSceneFixture.h"
#include "game/common/ControlAxes.h"
#include "game/common/KeepInSight.h"
#include "game/excavation/Parking.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws::test {
namespace {

class WalkingViewSceneTest : public MissionSceneTest {
 protected:
  // Mission 1's hand-over: the excavator parked, the worker on foot under his camera.
  void OnFoot() {
    StartMission(1);
    Steps(2);
    Obj("ExcavatorParking").GetComponent<Parking>()->ExcavNextTask();
    ASSERT_TRUE(StepUntil([&] { return Worker().activeInHierarchy() && Active("WorkerCam"); }, 5.0));
    Steps(30);
  }
  GameObject& Worker() { return Obj("Worker"); }
  Vec2 At() {
    const Vec3 p = Worker().transform().position();
    return Vec2(p.x, p.z);
  }
  // The camera's right and ahead on the ground: the screen's x and up.
  static Vec2 Flat(Vec3 v) { return glm::normalize(Vec2(v.x, v.z)); }
  Transform& Cam() { return Obj("WorkerCam").transform(); }
};

struct Held {
  const char* what;
  float x, y;   // WalkX, WalkY
  Vec2 screen;  // where it should go on screen: x right, y up
};

// A held direction walks a straight line, the way it says on screen, however
// the camera lags behind him as he goes.
TEST_F(WalkingViewSceneTest, AHeldDirectionWalksStraightTheWayItSaysOnScreen) {
  const std::vector<Held> held{
      {"W", 0.0f, 1.0f, {0.0f, 1.0f}},   {"D", 1.0f, 0.0f, {1.0f, 0.0f}},         {"S", 0.0f, -1.0f, {0.0f, -1.0f}},
      {"A", -1.0f, 0.0f, {-1.0f, 0.0f}}, {"W+D", 1.0f, 1.0f, {0.7071f, 0.7071f}},
  };
  for (const Held& h : held) {
    SCOPED_TRACE(h.what);
    OnFoot();
    const Vec2 right0 = Flat(Cam().right()), ahead0 = Flat(Cam().forward());
    const Vec2 start = At();
    Hold(WalkAxis::kX, h.x);
    Hold(WalkAxis::kY, h.y);
    std::vector<Vec2> track{start};
    for (int i = 0; i < 4; ++i) {
      StepSeconds(0.5);
      track.push_back(At());
    }
    Release();
    const Vec2 first = track[1] - track[0], last = track[4] - track[3];
    ASSERT_GT(glm::length(first), 0.5f) << "he walks";
    const float bend =
        glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(first), glm::normalize(last)), -1.0f, 1.0f)));
    EXPECT_LT(bend, 1.0f) << "the line he walks does not curve";
    const Vec2 wanted = glm::normalize(h.screen.x * right0 + h.screen.y * ahead0);
    const Vec2 went = glm::normalize(track[4] - track[0]);
    EXPECT_GT(glm::dot(went, wanted), std::cos(glm::radians(2.0f))) << "the way the key says on the screen";
    EXPECT_GT(glm::dot(Flat(Cam().forward()), ahead0), std::cos(glm::radians(1.0f))) << "the view did not turn";
  }
}

// The camera's line to his chest, through everything solid but him.
bool InSight(Engine& engine, const Transform& camera, const Transform& worker) {
  const Vec3 eye = worker.position() + Vec3(0.0f, 1.2f, 0.0f);
  const Vec3 d = eye - camera.position();
  const auto own = [&worker](const Collider& c) { return c.transform().IsChildOf(worker); };
  return !PhysicsWorld::Of(engine).Raycast(camera.position(), glm::normalize(d), glm::length(d) - 0.3f, false, own);
}

struct Blocker {
  const char* what;
  float height;  // of a wall across the view, halfway from him to the camera
};

// Something between him and the camera: the view rises over it in the same
// heading and keeps him in sight, and comes back down once it is gone.
TEST_F(WalkingViewSceneTest, TheViewRisesOverWhatHidesHimAndComesBackDown) {
  const std::vector<Blocker> blockers{{"a low wall", 2.5f}, {"a van's height", 3.0f}, {"a tall wall", 4.5f}};
  for (const Blocker& b : blockers) {
    SCOPED_TRACE(b.what);
    OnFoot();
    const KeepInSight& sight = *Obj("WorkerCam").GetComponent<KeepInSight>();
    ASSERT_EQ(sight.level(), 0) << "nothing in the way at the start";
    const Vec3 low = Cam().position() - Worker().transform().position();
    const Vec2 ahead0 = Flat(Cam().forward());
    const Vec3 at = 0.5f * (Cam().position() + Worker().transform().position());
    GameObject& wall = scene::Node(engine, "TestWall", nullptr, Vec3(at.x, kMap.groundTop + 0.5f * b.height, at.z),
                                   Vec3(0.0f, glm::degrees(std::atan2(ahead0.x, ahead0.y)), 0.0f));
    scene::Solid(wall, Vec3(8.0f, b.height, 0.4f));
    StepSeconds(1.5);
    EXPECT_GT(sight.level(), 0);
    EXPECT_TRUE(InSight(engine, Cam(), Worker().transform())) << "he is seen past the wall";
    EXPECT_GT(glm::dot(Flat(Cam().forward()), ahead0), std::cos(glm::radians(1.0f))) << "the same heading";
    engine.Destroy(wall);
    StepSeconds(3.0);
    EXPECT_EQ(sight.level(), 0);
    EXPECT_LT(glm::length(Cam().position() - Worker().transform().position() - low), 0.2f) << "back to the low view";
  }
}

// Walked straight at the parked van, from any side, he stops at its body.
TEST_F(WalkingViewSceneTest, HeStopsAtTheParkedVanAndDoesNotWalkThroughIt) {
  StartMission(3);
  const scene::Pose& parked = kMap.mission3.vanParking;
  scene::Pose before = parked;
  before.position.x -= 8.0f;
  Place("Van", before);
  ASSERT_TRUE(DriveToward(
      Obj("Van"), Vec2(parked.position.x + 6.0f, parked.position.z), 1.0f,
      [&] { return !Drive("Van").driverControl(); }, 10.0));
  ASSERT_TRUE(StepUntil([&] { return Worker().activeInHierarchy(); }, 3.0));
  const BoxCollider* hull = nullptr;
  for (const BoxCollider* b : Obj("Van").GetComponentsInChildren<BoxCollider>())
    if (!b->isTrigger && (!hull || b->size.x * b->size.z > hull->size.x * hull->size.z)) hull = b;
  ASSERT_TRUE(hull);
  const Transform& body = hull->transform();
  const auto inside = [&] {
    const Vec3 p = body.InverseTransformPoint(Worker().transform().position()) - hull->center;
    return std::abs(p.x) < 0.5f * hull->size.x && std::abs(p.z) < 0.5f * hull->size.z;
  };
  const Vec3 middle = body.TransformPoint(hull->center);
  for (const Vec3 aim :
       {middle, middle + body.forward() * (0.4f * hull->size.z), middle - body.forward() * (0.4f * hull->size.z)}) {
    bool entered = false;
    WalkToward(
        Worker(), Vec2(aim.x, aim.z), [&] { return (entered = entered || inside()); }, 4.0);
    EXPECT_FALSE(entered);
    const Vec3 p = body.InverseTransformPoint(Worker().transform().position()) - hull->center;
    const float gap = std::max(std::abs(p.x) - 0.5f * hull->size.x, std::abs(p.z) - 0.5f * hull->size.z);
    EXPECT_LT(gap, 0.6f) << "he got to the van's side";
  }
}

}  // namespace
}  // namespace ws::test
