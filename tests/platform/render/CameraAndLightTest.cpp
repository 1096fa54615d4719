/*
 * Checks how the camera that renders and the main light are chosen, and which way their axes
 * point. Both choices are looked up from the engine on request, so the tests change depth,
 * activation or intensity and simply ask again. For cameras the order of activation matters as
 * well as depth.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

namespace ws::test {
namespace {

class CameraRuleTest : public ::testing::Test {
 protected:
  // The depth is set after the camera has been added and activated, so the choice has to use its
  // present value.
  Camera& Make(const std::string& name, int depth) {
    auto& c = engine.CreateObject(name).AddComponent<Camera>();
    c.depth = depth;
    return c;
  }
  Engine engine;
};

TEST_F(CameraRuleTest, TheHighestDepthRendersAndTiesGoToTheLastActivated) {
  EXPECT_EQ(Camera::Current(engine), nullptr);
  Camera& excavatorCam = Make("ExcavatorCam", 0);
  Camera& vanCam = Make("VanCam", 0);
  // Activated last, yet it loses: the order of activation counts only between equal depths.
  Camera& overview = Make("Overview", -1);
  EXPECT_EQ(Camera::Current(engine), &vanCam) << "equal depths: the one activated last";

  // A hand-over switches cameras by activation: the newly active one wins the tie.
  excavatorCam.gameObject().SetActive(false);
  // Switching off and on again moves the camera to the end of the activation order, although it
  // was created first.
  excavatorCam.gameObject().SetActive(true);
  EXPECT_EQ(Camera::Current(engine), &excavatorCam);
  // Disabling the component alone, with its object still active, also takes it out of the choice.
  excavatorCam.SetEnabled(false);
  EXPECT_EQ(Camera::Current(engine), &vanCam);
  vanCam.gameObject().SetActive(false);
  EXPECT_EQ(Camera::Current(engine), &overview);

  Camera& cutscene = Make("Cutscene", 5);
  vanCam.gameObject().SetActive(true);
  EXPECT_EQ(Camera::Current(engine), &cutscene) << "depth comes before activation order";
  // Now below the overview's -1 too, so the choice falls back to the two cameras at 0, of which
  // only the van's is enabled.
  cutscene.depth = -5;
  EXPECT_EQ(Camera::Current(engine), &vanCam);
}

TEST_F(CameraRuleTest, CamerasBuiltInASceneTieInCreationOrder) {
  engine.sceneManager().Register("GamePlay", [](Engine& e, Scene&) {
    e.CreateObject("First").AddComponent<Camera>();
    e.CreateObject("Second").AddComponent<Camera>();
  });
  engine.LoadSceneNow("GamePlay");
  // Stops the test here if there is no camera, since the next line dereferences the result.
  ASSERT_NE(Camera::Current(engine), nullptr);
  EXPECT_EQ(Camera::Current(engine)->gameObject().name, "Second");
}

TEST(CameraMatricesTest, ViewLooksDownPlusZFromTheCameraAndIgnoresScale) {
  Engine engine;
  GameObject& o = engine.CreateObject("Cam");
  o.transform().SetPosition(Vec3(1.0f, 2.0f, 3.0f));
  o.transform().SetLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f));  // facing +x
  o.transform().SetLocalScale(Vec3(4.0f));
  auto& cam = o.AddComponent<Camera>();
  // The point lies 5 ahead of the camera along +x, so it becomes (0, 0, 5) in view space. If the
  // scale of 4 took part, the depth would be 1.25.
  const Vec4 ahead = cam.ViewMatrix() * Vec4(6.0f, 2.0f, 3.0f, 1.0f);
  EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
  EXPECT_NEAR(ahead.z, 5.0f, 1e-5f);
  const Vec4 clip = cam.ProjectionMatrix(16.0f / 9.0f) * ahead;
  EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
  EXPECT_GT(clip.z / clip.w, -1.0f);
  EXPECT_LT(clip.z / clip.w, 1.0f);
  // Right of the camera is +x on screen.
  const Vec4 right = cam.ProjectionMatrix(1.0f) * cam.ViewMatrix() * Vec4(6.0f, 2.0f, 2.0f, 1.0f);
  EXPECT_GT(right.x / right.w, 0.0f);
}

TEST(LightTest, TheMainLightIsTheBrightestActiveOne) {
  Engine engine;
  EXPECT_EQ(Light::Main(engine), nullptr);
  auto& dim = engine.CreateObject("Dim").AddComponent<Light>();
  dim.intensity = 0.5f;
  auto& sun = engine.CreateObject("Sun").AddComponent<Light>();
  sun.intensity = 1.2f;
  EXPECT_EQ(Light::Main(engine), &sun);
  // The brighter light drops out while its object is inactive, and the dimmer one takes its place.
  sun.gameObject().SetActive(false);
  EXPECT_EQ(Light::Main(engine), &dim);
  sun.gameObject().SetActive(true);
  sun.transform().SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
  EXPECT_NEAR(sun.direction().y, -1.0f, 1e-5f) << "pitched 90 degrees: straight down";
}

}  // namespace
}  // namespace ws::test
