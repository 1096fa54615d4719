// The worker on foot as a player walks him, on the real scene and physics: held
// directions keep their meaning on screen, and the view keeps him in sight.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MissionSceneFixture.h"
#include "game/common/ControlAxes.h"
#include "game/excavation/Parking.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"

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

}  // namespace
}  // namespace ws::test
