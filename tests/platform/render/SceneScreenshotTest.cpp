#include <gtest/gtest.h>

#include "platform/backend/Backend.h"
#include "platform/backend/sdl_gl/Png.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/render/OffscreenGl.h"
#include "tests/platform/render/SmallScene.h"

namespace ws::test {
namespace {

class SceneScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override { engine.log().SetCapture(true); }
  Engine engine;
};

TEST_F(SceneScreenshotTest, LitBoxTextAndButtonAreDrawnWhereTheyAre) {
  WS_REQUIRE_GL();
  SmallScene scene(engine);
  auto backend = MakeOffscreenBackend(engine);
  ASSERT_EQ(backend->kind(), BackendKind::Window);
  engine.RunFrames(2);
  const Picture pic = Capture(*backend);
  ASSERT_EQ(pic.width, 1280);
  ASSERT_EQ(pic.height, 720);
  ASSERT_TRUE(WritePng(TestOutput("small_scene.png").string(), pic.rgba, pic.width, pic.height));

  EXPECT_GT(pic.DistinctColours(), 20) << "the frame looks blank";

  // The box: its colour, lit or in its own shade, at the middle of its top face.
  const Vec2 screen(1280.0f, 720.0f);
  const Vec3 top = pic.At(scene.Project(Vec3(0.0f, 0.98f, 0.0f), screen));
  EXPECT_GT(top.r, 0.45f);
  EXPECT_LT(top.g, top.r * 0.45f);
  EXPECT_LT(top.b, top.r * 0.45f);
  // Beside it, the ground is not red.
  const Vec3 ground = pic.At(scene.Project(Vec3(2.5f, 0.0f, 0.5f), screen));
  EXPECT_GT(ground.g, ground.r * 0.9f);

  // Ink where the title is: white strokes on the dark panel, none outside the text.
  const auto titleRect = UiSystem::Of(engine).RectOf(*scene.title);
  ASSERT_TRUE(titleRect);
  auto isInk = [](Vec3 c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; };
  const int ink = pic.Count(*titleRect, isInk);
  EXPECT_GT(ink, static_cast<int>(titleRect->width * titleRect->height * 0.05f));
  const ScreenRect panelEdge{titleRect->x, titleRect->y - 4.0f, titleRect->width, 3.0f};
  EXPECT_EQ(pic.Count(panelEdge, isInk), 0);

  // The button: its colour around the label, dark label strokes in the middle.
  const auto buttonRect = UiSystem::Of(engine).RectOf(*scene.button);
  ASSERT_TRUE(buttonRect);
  EXPECT_TRUE(Near(pic.At(Vec2(buttonRect->x + 6.0f, buttonRect->y + 6.0f)), Vec3(SmallScene::kButtonColor)));
  EXPECT_GT(pic.Count(*buttonRect, [](Vec3 c) { return c.r < 0.3f; }), 100);

  // Clicks: on the button, beside it.
  auto& ui = UiSystem::Of(engine);
  EXPECT_TRUE(ui.Click(buttonRect->center()));
  EXPECT_EQ(scene.clicks, 1);
  EXPECT_FALSE(ui.Click(Vec2(buttonRect->x - 10.0f, buttonRect->center().y)));
  EXPECT_FALSE(ui.Click(Vec2(buttonRect->center().x, buttonRect->y - 10.0f)));
  EXPECT_EQ(scene.clicks, 1);
}

TEST_F(SceneScreenshotTest, HeadlessBackendRunsTheSameSceneAndClicks) {
  SmallScene scene(engine);
  std::string why;
  auto backend = Backend::Create(BackendKind::Headless, engine, BackendOptions{}, &why);
  ASSERT_EQ(backend->kind(), BackendKind::Headless);
  EXPECT_TRUE(why.empty());
  engine.RunFrames(2);
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  EXPECT_FALSE(backend->CaptureFrame(rgba, w, h));

  auto& ui = UiSystem::Of(engine);
  const auto buttonRect = ui.RectOf(*scene.button);
  ASSERT_TRUE(buttonRect);
  // The same place as in the window: 280 x 90 reference pixels, 100 above the bottom edge.
  EXPECT_FLOAT_EQ(buttonRect->width, 280.0f);
  EXPECT_FLOAT_EQ(buttonRect->y + buttonRect->height * 0.5f, 720.0f - 100.0f);
  EXPECT_TRUE(ui.Click(buttonRect->center()));
  EXPECT_FALSE(ui.Click(Vec2(buttonRect->x - 10.0f, buttonRect->center().y)));
  EXPECT_EQ(scene.clicks, 1);
}

}  // namespace
}  // namespace ws::test
