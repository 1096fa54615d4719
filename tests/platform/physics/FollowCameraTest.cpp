/*
 * Checks a camera that trails a target through its visible results: position, heading and blend
 * weight after a stretch of simulated frames. The fixture builds a target and a camera that starts
 * switched off, so a test can set the scene first and then activate the camera to trigger its
 * opening jump. From there the tests move the target, set or clear a fixed view, or stop time, and
 * compare the camera with hand-worked positions.
 */
#include <algorithm>
#include <cmath>

#include "EngineFixture.h"
#include "platform/render/FollowCamera.h"

namespace ws::test {
namespace {

class FollowCameraTest : public EngineTest {
 protected:
  FollowCameraTest() {
    target_ = &engine.CreateObject("Van");
    GameObject& cam = engine.CreateObject("VanCam");
    // Stays inactive until a test turns it on, because activation is what makes the camera jump
    // instead of ease.
    cam.SetActive(false);
    follow_ = &cam.AddComponent<FollowCamera>();
    follow_->target = &target_->transform();
    follow_->offset = Vec3(0, 3, -6);
    follow_->lookOffset = Vec3(0, 1, 0);
  }
  Transform& target() { return target_->transform(); }
  FollowCamera& follow() { return *follow_; }
  Transform& cam() { return follow_->transform(); }
  // Compares by straight-line distance, so the tolerance covers all three axes together.
  static void ExpectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_LT(glm::length(a - b), tol) << a.x << " " << a.y << " " << a.z;
  }

 private:
  // The fixture never deletes these; target() must not be used once a test has destroyed the
  // object.
  GameObject* target_;
  FollowCamera* follow_;
};

TEST_F(FollowCameraTest, JumpsBehindTheTargetWhenEnabledAndLooksAtIt) {
  target().SetPosition(Vec3(10, 0, 20));
  target().SetLocalEulerAngles(Vec3(0, 90, 0));  // facing +x
  follow().gameObject().SetActive(true);
  Frames(1);
  // A yaw of 90 turns the offset (0, 3, -6) into (-6, 3, 0); added to (10, 0, 20) that gives (4,
  // 3, 20).
  ExpectNear(cam().position(), Vec3(4, 3, 20), 1e-4f);
  const Vec3 toLook = glm::normalize(Vec3(10, 1, 20) - cam().position());
  ExpectNear(cam().forward(), toLook, 1e-4f);
  EXPECT_NEAR(cam().right().y, 0.0f, 1e-5f);  // no roll
}

TEST_F(FollowCameraTest, FollowsInTheTargetsYawFrameIgnoringPitchAndRoll) {
  follow().gameObject().SetActive(true);
  Frames(1);
  target().SetLocalEulerAngles(Vec3(15, 180, 10));  // turned round, nose up, leaning
  Seconds(5.0);
  // Yaw 180 alone maps the offset to (0, 3, 6); any pitch or roll let in would change the height
  // or shift it sideways.
  ExpectNear(cam().position(), Vec3(0, 3, 6), 1e-3f);
}

TEST_F(FollowCameraTest, EasesInAtTheSamePaceWhateverTheFrameRate) {
  auto runAt = [](double fps) {
    Engine e;
    GameObject& t = e.CreateObject("T");
    GameObject& c = e.CreateObject("C");
    auto& f = c.AddComponent<FollowCamera>();
    f.target = &t.transform();
    f.positionSharpness = 3.0f;
    // One frame with the target still at its start uses up the opening jump; without it the camera
    // would begin at the destination and show no easing.
    e.RunFrame(1.0 / fps);
    t.transform().SetPosition(Vec3(10, 0, 0));
    e.RunFor(0.5, 1.0 / fps);
    return c.transform().position();
  };
  const Vec3 slow = runAt(20.0);
  const Vec3 fast = runAt(240.0);
  // Not there yet after half a second, and both frame rates agree.
  EXPECT_GT(slow.x, 5.0f);
  EXPECT_LT(slow.x, 9.5f);
  EXPECT_NEAR(slow.x, fast.x, 0.02f);
  // Exponential easing covers 1 - exp(-sharpness * time): 3 * 0.5 = 1.5, so about 7.77 of the 10
  // units.
  EXPECT_NEAR(slow.x, 10.0f * (1.0f - std::exp(-1.5f)), 0.02f);
}

TEST_F(FollowCameraTest, StandsStillWhilePausedOrWithoutATarget) {
  follow().gameObject().SetActive(true);
  Frames(1);
  const Vec3 at = cam().position();
  engine.time().timeScale = 0.0f;
  // Moved far off while time stands still, so any following would show at once.
  target().SetPosition(Vec3(50, 0, 0));
  Frames(30);
  ExpectNear(cam().position(), at, 1e-6f);
  engine.Destroy(target().gameObject());
  Frames(1);
  engine.time().timeScale = 1.0f;
  Frames(30);
  // The reference reads as empty after the target is destroyed, though the test never clears it.
  EXPECT_FALSE(follow().target);
  ExpectNear(cam().position(), at, 1e-6f);
}

TEST_F(FollowCameraTest, BlendsOverToASetViewAndBackAtTheSamePace) {
  follow().positionSharpness = 0.0f;  // no follow lag: the blend alone shows
  follow().rotationSharpness = 0.0f;
  follow().viewBlendSeconds = 1.0f;
  follow().gameObject().SetActive(true);
  Frames(1);
  const Vec3 behind(0, 3, -6);
  const FollowCamera::View side{Vec3(8, 4, 2), Vec3(0, 1, 2)};
  follow().SetView(side);
  EXPECT_TRUE(follow().hasView());
  Seconds(0.5);
  // Half way in time, half way in place (the blend eases in and out about its middle).
  EXPECT_NEAR(follow().viewWeight(), 0.5f, 0.03f);
  ExpectNear(cam().position(), glm::mix(behind, side.position, 0.5f), 0.2f);
  // 1.1 s in total, past the 1 s blend, so the weight must stop at exactly 1.
  Seconds(0.6);
  EXPECT_FLOAT_EQ(follow().viewWeight(), 1.0f);
  ExpectNear(cam().position(), side.position, 1e-4f);
  ExpectNear(cam().forward(), glm::normalize(side.lookAt - side.position), 1e-4f);

  follow().SetView(std::nullopt);
  EXPECT_FALSE(follow().hasView());
  Seconds(0.9);
  EXPECT_GT(follow().viewWeight(), 0.0f) << "not back yet";
  Seconds(0.2);
  EXPECT_FLOAT_EQ(follow().viewWeight(), 0.0f);
  ExpectNear(cam().position(), behind, 1e-4f);
}

TEST_F(FollowCameraTest, EnabledWithAViewSetJumpsStraightToIt) {
  const FollowCamera::View top{Vec3(0, 20, -5), Vec3(0, 0, 2)};
  // Set before activation, so there is no earlier pose to blend from and the weight is 1 after a
  // single frame.
  follow().SetView(top);
  follow().gameObject().SetActive(true);
  Frames(1);
  EXPECT_FLOAT_EQ(follow().viewWeight(), 1.0f);
  ExpectNear(cam().position(), top.position, 1e-4f);
}

// A target carried sideways at walking pace: the plain follow turns to keep
// looking at it as it lags; a steady gaze keeps the heading it was given.
TEST_F(FollowCameraTest, ASteadyGazeDoesNotTurnWhileTheCameraCatchesUp) {
  for (const bool steady : {false, true}) {
    SCOPED_TRACE(steady ? "steady" : "plain");
    target().SetPosition(Vec3(0.0f));
    follow().steadyGaze = steady;
    // Switching off and on repeats the jump, which clears the lag and heading left by the previous
    // pass.
    follow().gameObject().SetActive(false);
    follow().gameObject().SetActive(true);
    Frames(1);
    const Vec3 before = cam().forward();
    for (int i = 0; i < 120; ++i) {
      // 3.2 units a second at 60 frames a second, 6.4 units over the 120 frames.
      target().SetPosition(target().position() + Vec3(3.2f / 60.0f, 0.0f, 0.0f));
      Frames(1);
    }
    // Rounding can push the dot product of two unit vectors just above 1, where acos returns NaN;
    // the min prevents that.
    const float turned = glm::degrees(std::acos(std::min(1.0f, glm::dot(before, cam().forward()))));
    if (steady)
      EXPECT_LT(turned, 0.1f);
    else
      EXPECT_GT(turned, 2.0f) << "the lag the steady gaze is for";
    EXPECT_LT(glm::length(cam().position() - (target().position() + Vec3(0, 3, -6))), 1.0f) << "it still follows";
  }
}

}  // namespace
}  // namespace ws::test
