/*
 * Draws small scenes through an offscreen window backend and checks the pixels and frame
 * statistics that come back. The usual path is to build objects with the fixture's helpers, open
 * the backend, then run a frame and capture it. Where two pictures must come from separate worlds,
 * a lambda builds an engine and backend of its own. The statistics cover what a picture cannot
 * show: draw counts, shadow redraws, pass times and the render scale in use. Comparisons are exact
 * where both pictures should come from the same computation, and tolerant where shading decides
 * the value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/backend/sdl_gl/Png.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/render/OffscreenGl.h"

namespace ws::test {
namespace {

// Small pictures keep the software renderer quick.
constexpr int kW = 320, kH = 180;

class RendererTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so no test here needs its own check for
  // OpenGL, not even those that build their own engine.
  void SetUp() override {
    WS_REQUIRE_GL();
    engine.log().SetCapture(true);
  }
  // Draw and lastFrameStats go through the backend made here, so a test calls this before its
  // first frame, or fills `backend` itself when it needs other options.
  void Open() {
    BackendOptions o;
    o.width = kW;
    o.height = kH;
    backend = MakeOffscreenBackend(engine, o);
    ASSERT_EQ(backend->kind(), BackendKind::Window);
  }
  // Runs the engine for one whole frame before reading the picture back, so each call counts as a
  // frame for anything kept from one frame to the next.
  Picture Draw() {
    engine.RunFrames(1);
    return Capture(*backend);
  }
  // A camera at `pos` looking at the origin's height along +z, clearing to black.
  Camera& MakeCamera(const std::string& name, Vec3 pos, Vec3 euler = Vec3(0.0f)) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(pos);
    o.transform().SetLocalEulerAngles(euler);
    auto& c = o.AddComponent<Camera>();
    c.clearFlags = CameraClear::SolidColor;
    c.clearColor = Vec4(0, 0, 0, 1);
    return c;
  }
  MeshRenderer& MakeMesh(const std::string& name, PrimitiveMesh mesh, Vec3 pos, Vec4 color, Vec3 scale = Vec3(1.0f)) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(pos);
    o.transform().SetLocalScale(scale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material.color = color;
    return r;
  }
  Light& MakeSun(Vec3 euler) {
    GameObject& o = engine.CreateObject("Sun");
    o.transform().SetLocalEulerAngles(euler);
    return o.AddComponent<Light>();
  }
  // Pixel (160, 90), where whatever lies straight ahead of the camera appears.
  static Vec3 Middle(const Picture& p) { return p.At(kW / 2, kH / 2); }

  Engine engine;
  // Declared after the engine it was made with, so it is destroyed first.
  std::unique_ptr<Backend> backend;
};

TEST_F(RendererTest, TheCurrentCameraIsTheOneThatDraws) {
  MakeMesh("Red", PrimitiveMesh::Box, Vec3(0, 0, 5), Vec4(1, 0, 0, 1));
  MakeMesh("Green", PrimitiveMesh::Box, Vec3(100, 0, 5), Vec4(0, 1, 0, 1));
  // Cameras and boxes stand in pairs 100 m apart, so the colour in the middle tells which camera
  // drew.
  Camera& redCam = MakeCamera("RedCam", Vec3(0, 0, 0));
  Camera& greenCam = MakeCamera("GreenCam", Vec3(100, 0, 0));
  Open();
  auto isRed = [](Vec3 c) { return c.r > 0.2f && c.g < 0.05f; };
  auto isGreen = [](Vec3 c) { return c.g > 0.2f && c.r < 0.05f; };
  EXPECT_TRUE(isGreen(Middle(Draw()))) << "equal depth: the one activated last";
  // Off and on again makes this camera the last one activated, which settles the tie between equal
  // depths.
  redCam.gameObject().SetActive(false);
  redCam.gameObject().SetActive(true);
  EXPECT_TRUE(isRed(Middle(Draw())));
  // The red camera is still the latest activated here, so green can win only by its greater depth.
  greenCam.depth = 1;
  EXPECT_TRUE(isGreen(Middle(Draw())));
  greenCam.SetEnabled(false);
  redCam.SetEnabled(false);
  // The cameras clear to pure black, so this slightly lighter colour with its tight tolerance
  // cannot be mistaken for one of their frames.
  EXPECT_TRUE(Near(Middle(Draw()), Vec3(0.08f, 0.09f, 0.10f), 0.02f)) << "no camera: a plain dark frame";
}

TEST_F(RendererTest, LightingShadowsEmissionAndFogShowInThePicture) {
  RenderSettings::Of(engine).fog = false;
  MakeCamera("Cam", Vec3(0, 6, -6), Vec3(45, 0, 0));
  MakeSun(Vec3(90, 0, 0));  // straight down: the shadow lies right under its caster
  MakeMesh("Ground", PrimitiveMesh::Plane, Vec3(0), Vec4(0.8f, 0.8f, 0.8f, 1), Vec3(3.0f));
  // At 1.5 m wide the roof shades x from -2.75 to -1.25, so (-2, 0, 0) lies under it and (0, 0, 2)
  // in the open. Its top face is at 2 + 0.1 = 2.1, the height sampled below.
  MeshRenderer& roof =
      MakeMesh("Roof", PrimitiveMesh::Box, Vec3(-2, 2, 0), Vec4(0.8f, 0.8f, 0.8f, 1), Vec3(1.5f, 0.2f, 1.5f));
  MeshRenderer& glow = MakeMesh("Glow", PrimitiveMesh::Box, Vec3(2, 0.5f, 0), Vec4(0, 0, 0, 1));
  glow.material.emission = Vec3(0, 0.9f, 0);
  Open();
  Camera& cam = *Camera::Current(engine);
  auto at = [&](const Picture& p, Vec3 world) {
    // Dividing by w gives -1..1, which is then mapped to pixels. The y term is flipped because the
    // picture's first row is its top. The origin, straight ahead of this camera, gives 0 and 0 and
    // so lands on pixel (160, 90).
    const Vec4 clip = cam.ProjectionMatrix(float(kW) / kH) * cam.ViewMatrix() * Vec4(world, 1);
    return p.At(Vec2((clip.x / clip.w * 0.5f + 0.5f) * kW, (0.5f - clip.y / clip.w * 0.5f) * kH));
  };
  Picture p = Draw();
  ASSERT_TRUE(WritePng(TestOutput("renderer_lighting.png").string(), p.rgba, p.width, p.height));
  const Vec3 lit = at(p, Vec3(0, 0, 2)), shaded = at(p, Vec3(-2, 0, 0));
  EXPECT_GT(lit.r, shaded.r + 0.2f) << "the ground under the roof is in its shadow";
  EXPECT_GT(at(p, Vec3(-2, 2.1f, 0)).r, shaded.r + 0.2f) << "the roof itself is lit from above";
  const Vec3 g = at(p, Vec3(2, 1.0f, 0));
  EXPECT_GT(g.g, 0.8f) << "a black box glows with its emission";
  EXPECT_LT(g.r, 0.05f);

  roof.castShadows = false;
  p = Draw();
  EXPECT_NEAR(at(p, Vec3(-2, 0, 0)).r, at(p, Vec3(0, 0, 2)).r, 0.03f) << "no caster, no shadow";

  // Fog: far away, everything takes the fog colour.
  RenderSettings& s = RenderSettings::Of(engine);
  s.fog = true;
  s.fogColor = Vec3(0, 0, 1);
  s.fogStart = 0.0f;
  // Fog is complete from 1 m on, and the point sampled is 10 m from the camera (6 down, 8
  // forward).
  s.fogEnd = 1.0f;
  p = Draw();
  EXPECT_TRUE(Near(at(p, Vec3(0, 0, 2)), Vec3(0, 0, 1), 0.02f));
}

TEST_F(RendererTest, TransparentMeshesBlendBackToFrontWhateverTheirOrder) {
  // Each picture gets a fresh engine, since the order in which the panes are created is the thing
  // being varied.
  auto picture = [&](bool nearFirst) {
    Engine e;
    GameObject& cam = e.CreateObject("Cam");
    auto& c = cam.AddComponent<Camera>();
    c.clearFlags = CameraClear::SolidColor;
    c.clearColor = Vec4(0, 0, 0, 1);
    GameObject& sun = e.CreateObject("Sun");
    sun.transform().SetLocalEulerAngles(Vec3(0, 180, 0));  // shining at the camera: flat, even faces
    // Zero intensity leaves the ambient light set below as the only light on the panes.
    sun.AddComponent<Light>().intensity = 0.0f;
    // Even light below the highlight roll-off: every face shows 0.8 of its colour.
    RenderSettings::Of(e).ambientSky = RenderSettings::Of(e).ambientGround = Vec3(0.8f);
    auto add = [&](float z, Vec4 color) {
      GameObject& o = e.CreateObject("Pane");
      o.transform().SetPosition(Vec3(0, 0, z));
      o.transform().SetLocalScale(Vec3(3, 3, 0.1f));
      o.AddComponent<MeshRenderer>().material.color = color;
    };
    if (nearFirst) add(4, Vec4(0, 0, 1, 0.5f));
    add(6, Vec4(1, 0, 0, 0.5f));
    if (!nearFirst) add(4, Vec4(0, 0, 1, 0.5f));
    BackendOptions o;
    o.width = kW;
    o.height = kH;
    auto b = MakeOffscreenBackend(e, o);
    e.RunFrames(1);
    return Middle(Capture(*b));
  };
  const Vec3 a = picture(true), b = picture(false);
  EXPECT_EQ(a, b);
  // Red behind, blue in front: a quarter of the red, half of the blue.
  EXPECT_NEAR(a.r, 0.2f, 0.01f);
  // Red over black gives 0.8 * 0.5 = 0.4; blue over that halves it to 0.2 and adds 0.8 * 0.5 = 0.4
  // of its own. Blended the other way round, the two numbers would change places.
  EXPECT_NEAR(a.b, 0.4f, 0.01f);
}

TEST_F(RendererTest, ThousandPrimitivesTakeAHandfulOfDraws) {
  MakeCamera("Cam", Vec3(0, 30, -40), Vec3(35, 0, 0));
  MakeSun(Vec3(50, -30, 0));
  for (int i = 0; i < 1000; ++i) {
    const auto mesh = static_cast<PrimitiveMesh>(i % 4);
    // Lays out 25 rows of 40. The seven shades cycle independently of the four shapes, so a single
    // draw per shape works only if colour is passed for each instance.
    MakeMesh("P", mesh, Vec3((i % 40) - 20, 0.5f, (i / 40) * 1.5f - 10), Vec4(0.5f + (i % 7) * 0.05f, 0.4f, 0.3f, 1));
  }
  Open();
  Draw();
  const RenderStats s = backend->lastFrameStats();
  EXPECT_EQ(s.meshInstances + s.culled, 1000 + /*shadow casters are counted apart*/ 0);
  // 4 shapes times (2 cascades + 1 view) is 12, and one more draw makes 13. Two cascades belong to
  // the medium quality, which is the default, so a different default would move this bound.
  EXPECT_LE(s.drawCalls, 13)
      << "four shapes: one instanced draw each for two shadow cascades and the view, and the sky";
}

TEST_F(RendererTest, UiGraphicsShowTheirState) {
  MakeCamera("Cam", Vec3(0));
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>().scaleMode = CanvasScaleMode::ConstantPixelSize;
  auto element = [&](const std::string& name, Vec2 center, Vec2 size) -> GameObject& {
    GameObject& o = engine.CreateObject(name, &canvas.transform());
    auto& rt = o.AddComponent<RectTransform>();
    // Anchored to the bottom-left corner, so y counts upwards while picture rows count down from
    // the top: an element at y = 140 is sampled at row 180 - 140 = 40.
    rt.anchorMin = rt.anchorMax = Vec2(0.0f);
    rt.anchoredPosition = center;
    rt.sizeDelta = size;
    return o;
  };
  // A raw image, 2 x 2 texels: red, green on top; blue, white below.
  auto tex = std::make_shared<Texture>();
  tex->width = tex->height = 2;
  tex->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  // The image spans pixels 10 to 70 both ways, 30 to a texel, so samples at 25 and 55 fall on
  // texel centres, where filtering mixes in no neighbour.
  element("Raw", Vec2(40, 140), Vec2(60)).AddComponent<RawImage>().texture = tex;
  GameObject& faded = element("Faded", Vec2(120, 140), Vec2(40));
  faded.AddComponent<Image>().color = Vec4(1, 1, 1, 1);
  faded.AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& hidden = element("Hidden", Vec2(180, 140), Vec2(40));
  hidden.AddComponent<Image>().color = Vec4(1, 0, 0, 1);
  hidden.SetActive(false);
  GameObject& off = element("Off", Vec2(240, 140), Vec2(40));
  off.AddComponent<Image>().SetEnabled(false);
  GameObject& button = element("Button", Vec2(120, 40), Vec2(80, 40));
  button.AddComponent<Image>().color = Vec4(1.0f);
  Button& b = button.AddComponent<Button>();
  Open();

  Picture p = Draw();
  EXPECT_TRUE(Near(p.At(25, 25), Vec3(1, 0, 0))) << "the texture's first row is its top";
  EXPECT_TRUE(Near(p.At(55, 25), Vec3(0, 1, 0)));
  EXPECT_TRUE(Near(p.At(25, 55), Vec3(0, 0, 1)));
  EXPECT_TRUE(Near(p.At(120, 40), Vec3(0.5f), 0.02f)) << "half alpha over black";
  EXPECT_TRUE(Near(p.At(180, 40), Vec3(0))) << "inactive: not drawn";
  EXPECT_TRUE(Near(p.At(240, 40), Vec3(0))) << "disabled: not drawn";
  EXPECT_TRUE(Near(p.At(120, 140), Vec3(1.0f), 0.01f));

  auto& ui = UiSystem::Of(engine);
  // Pointer positions count from the top like picture rows: the button at canvas y = 40 is pressed
  // at 180 - 40 = 140.
  ui.PointerDown(UiSystem::kMousePointer, Vec2(120, 140));
  p = Draw();
  EXPECT_TRUE(Near(p.At(120, 140), Vec3(0.78f), 0.02f)) << "darker while held";
  // Released before the button is disabled, so that the next picture shows the disabled tint and
  // not the held one.
  ui.PointerUp(UiSystem::kMousePointer, Vec2(120, 140));
  b.SetEnabled(false);
  p = Draw();
  EXPECT_TRUE(Near(p.At(120, 140), Vec3(0.39f), 0.02f)) << "faded while disabled";

  // Changing pixels and bumping the version shows the new picture.
  tex->rgba[0] = 0;
  tex->rgba[2] = 255;
  ++tex->version;
  p = Draw();
  EXPECT_TRUE(Near(p.At(25, 25), Vec3(0, 0, 1)));
}

TEST_F(RendererTest, TheSamePictureTwiceAndThroughBothOffscreenPaths) {
  // Every call starts from a new engine and backend, so nothing carries over between the pictures.
  // Light, a mesh and text all take part in the byte-for-byte comparison.
  auto draw = [](bool surfaceless) {
    Engine e;
    GameObject& cam = e.CreateObject("Cam");
    cam.transform().SetPosition(Vec3(0, 2, -4));
    cam.transform().SetLocalEulerAngles(Vec3(20, 0, 0));
    cam.AddComponent<Camera>();
    e.CreateObject("Sun").AddComponent<Light>().transform().SetLocalEulerAngles(Vec3(50, -30, 0));
    e.CreateObject("Box").AddComponent<MeshRenderer>();
    auto& t = e.CreateObject("Canvas").AddComponent<Canvas>().gameObject();
    auto& text = e.CreateObject("T", &t.transform()).AddComponent<Text>();
    text.text = "Same";
    BackendOptions o;
    o.width = kW;
    o.height = kH;
    o.surfaceless = surfaceless;
    auto b = MakeOffscreenBackend(e, o);
    e.RunFrames(2);
    return Capture(*b).rgba;
  };
  const auto first = draw(false);
  EXPECT_EQ(first, draw(false)) << "software rendering is deterministic";
  EXPECT_EQ(first, draw(true)) << "EGL surfaceless draws the same picture as SDL's offscreen driver";
}

TEST_F(RendererTest, StillCastersAreDrawnIntoTheShadowsOnceAndMovingOnesEveryFrame) {
  RenderSettings::Of(engine).fog = false;
  MakeCamera("Cam", Vec3(0, 6, -6), Vec3(45, 0, 0));
  MakeSun(Vec3(90, 0, 0));  // straight down: shadows lie right under their casters
  MakeMesh("Ground", PrimitiveMesh::Plane, Vec3(0), Vec4(0.8f, 0.8f, 0.8f, 1), Vec3(3.0f));
  MeshRenderer& still =
      MakeMesh("Roof", PrimitiveMesh::Box, Vec3(-2, 2, 0), Vec4(0.8f, 0.8f, 0.8f, 1), Vec3(1.5f, 0.2f, 1.5f));
  MeshRenderer& mover =
      MakeMesh("Mover", PrimitiveMesh::Box, Vec3(2, 2, 0), Vec4(0.8f, 0.8f, 0.8f, 1), Vec3(1.0f, 0.2f, 1.0f));
  Open();
  Camera& cam = *Camera::Current(engine);
  auto at = [&](const Picture& p, Vec3 world) {
    const Vec4 clip = cam.ProjectionMatrix(float(kW) / kH) * cam.ViewMatrix() * Vec4(world, 1);
    return p.At(Vec2((clip.x / clip.w * 0.5f + 0.5f) * kW, (0.5f - clip.y / clip.w * 0.5f) * kH));
  };
  auto redraws = [&] { return backend->lastFrameStats().shadowRedraws; };
  Draw();
  EXPECT_GT(redraws(), 0) << "the first frame draws the cache";
  // Both casters stand still for a while: each joins the cache, then nothing is redrawn.
  engine.RunFrames(40);
  // Only the last of the 40 frames is looked at; the earlier ones give both casters time to join
  // the cache.
  EXPECT_EQ(redraws(), 0);
  // One moves every frame: it leaves the cache once, then the cache stays as it is.
  Transform& t = mover.transform();
  float z = 0.0f;
  // Called before each frame from here on, so that the caster never stands still between two of
  // them.
  auto step = [&] {
    z += 0.02f;
    t.SetPosition(Vec3(2, 2, z));
  };
  step();
  engine.RunFrames(1);
  EXPECT_GT(redraws(), 0) << "a cached caster that starts moving is taken out";
  // Summed over 20 frames, so a redraw in any one of them shows.
  int later = 0;
  for (int i = 0; i < 20; ++i) {
    step();
    engine.RunFrames(1);
    later += redraws();
  }
  EXPECT_EQ(later, 0) << "moving casters are drawn over the cached ones, which stay";
  step();
  Picture p = Draw();
  const Vec3 lit = at(p, Vec3(0, 0, 2));
  EXPECT_GT(lit.r, at(p, Vec3(-2, 0, 0)).r + 0.2f) << "the still caster's shadow, from the cache";
  EXPECT_GT(lit.r, at(p, Vec3(2, 0, z)).r + 0.2f) << "the moving caster's shadow, where it is now";
  // After 22 steps z is 0.44, so the mover's 1 m shadow reaches from -0.06 to 0.94. At the start
  // it reached from -0.5 to 0.5 and covered this point; a stale copy in the cache would keep it
  // dark.
  EXPECT_GT(at(p, Vec3(2, 0, -0.3f)).r, lit.r - 0.05f) << "and not where it was";

  // A caster that goes away takes its cached shadow with it.
  still.gameObject().SetActive(false);
  p = Draw();
  EXPECT_GT(redraws(), 0);
  // With its caster gone, this ground must match the open ground of the previous picture.
  EXPECT_NEAR(at(p, Vec3(-2, 0, 0)).r, lit.r, 0.03f);
}

TEST_F(RendererTest, ReducedScaleDrawsTheSceneSmallerAndTheUiAtFullResolution) {
  MakeCamera("Cam", Vec3(0, 2, -4), Vec3(20, 0, 0));
  MakeSun(Vec3(50, -30, 0));
  MakeMesh("Box", PrimitiveMesh::Box, Vec3(0, 0.5f, 0), Vec4(0.85f, 0.15f, 0.1f, 1));
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>().scaleMode = CanvasScaleMode::ConstantPixelSize;
  GameObject& panel = engine.CreateObject("Panel", &canvas.transform());
  auto& rt = panel.AddComponent<RectTransform>();
  // Anchor and pivot at the top left put the panel over columns 0 to 149 and rows 0 to 39 of the
  // picture. It is opaque, so no scene pixel shows through and the comparison below can be exact.
  rt.anchorMin = rt.anchorMax = Vec2(0.0f, 1.0f);
  rt.pivot = Vec2(0.0f, 1.0f);
  rt.sizeDelta = Vec2(150.0f, 40.0f);
  panel.AddComponent<Image>().color = Vec4(0.1f, 0.1f, 0.15f, 1.0f);
  GameObject& label = engine.CreateObject("Label", &panel.transform());
  auto& text = label.AddComponent<Text>();
  text.text = "Sharp";
  text.fontSize = 24;
  Open();
  DisplaySettings& display = DisplaySettings::Of(engine);
  // Offscreen, the automatic scale keeps full scale: pictures stay exact.
  const Picture full = Draw();
  EXPECT_FLOAT_EQ(backend->lastFrameStats().renderScale, 1.0f);
  display.SetRenderScale(0.5f);
  // The scene is now drawn at half size and stretched, yet the captured picture must still measure
  // 320 x 180.
  const Picture half = Draw();
  EXPECT_FLOAT_EQ(backend->lastFrameStats().renderScale, 0.5f);
  ASSERT_EQ(half.width, kW);
  ASSERT_EQ(half.height, kH);
  int sameUi = 0, total = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 150; ++x, ++total) sameUi += full.At(x, y) == half.At(x, y) ? 1 : 0;
  EXPECT_EQ(sameUi, total) << "the UI is drawn at full resolution over the scaled scene";
  const Vec3 box = Middle(half);
  EXPECT_GT(box.r, 0.4f) << "the scene is still there, stretched to the whole frame";
  EXPECT_LT(box.g, box.r * 0.5f);
  EXPECT_NE(full.rgba, half.rgba);
  display.SetRenderScale(1.0f);
  EXPECT_EQ(Draw().rgba, full.rgba) << "back at full scale, the very same picture";
}

TEST_F(RendererTest, TheScaledViewFillsTheFrameToItsEdgesWithNothingLeftFromALargerScale) {
  // With no objects in the scene, every pixel should be the clear colour.
  Camera& cam = MakeCamera("Cam", Vec3(0, 2, -4));
  Open();
  DisplaySettings& display = DisplaySettings::Of(engine);
  // A larger scale leaves red in the scene target beyond the smaller view's corner.
  cam.clearColor = Vec4(1, 0, 0, 1);
  // At 0.9 the view takes about 288 x 162 pixels. Each smaller view then has old red just past its
  // last row and column, which a filter reading over that edge would blend in.
  display.SetRenderScale(0.9f);
  Draw();
  cam.clearColor = Vec4(0, 0, 1, 1);
  // 320 * 0.33 = 105.6 is no whole number of pixels, so this scale also tests a rounded view size;
  // 0.75 then makes the view grow again.
  for (const float scale : {0.5f, 0.33f, 0.75f}) {
    display.SetRenderScale(scale);
    const Picture p = Draw();
    EXPECT_LT(backend->lastFrameStats().renderScale, 1.0f);
    const int blue = p.Count({0, 0, static_cast<float>(kW), static_cast<float>(kH)},
                             [](Vec3 c) { return c.r == 0.0f && c.g == 0.0f && c.b == 1.0f; });
    EXPECT_EQ(blue, kW * kH) << "at scale " << scale << ": the last rows and columns too";
  }
}

TEST_F(RendererTest, PassesAreTimedApartAndMarkedInOrder) {
  MakeCamera("Cam", Vec3(0, 2, -4), Vec3(20, 0, 0));
  MakeSun(Vec3(50, -30, 0));
  MakeMesh("Box", PrimitiveMesh::Box, Vec3(0, 0.5f, 0), Vec4(0.85f, 0.15f, 0.1f, 1));
  // Built here and not through Open, which sets neither the pass timing nor the callback.
  BackendOptions o;
  o.width = kW;
  o.height = kH;
  o.timePasses = true;
  std::vector<RenderPass> marks;
  o.afterPass = [&](RenderPass p) { marks.push_back(p); };
  backend = MakeOffscreenBackend(engine, o);
  ASSERT_EQ(backend->kind(), BackendKind::Window);
  DisplaySettings::Of(engine).SetRenderScale(0.5f);
  engine.RunFrames(1);
  // The scene has no mini-map and no canvas, yet both passes are expected: a pass is marked even
  // when it has nothing to draw.
  const std::vector<RenderPass> scaled = {RenderPass::Update,  RenderPass::Shadows, RenderPass::View,
                                          RenderPass::Stretch, RenderPass::MiniMap, RenderPass::Canvases,
                                          RenderPass::Overlay};
  EXPECT_EQ(marks, scaled);
  const RenderStats s = backend->lastFrameStats();
  EXPECT_GT(s.pass(RenderPass::View), 0.0f);
  EXPECT_GT(s.pass(RenderPass::Stretch), 0.0f);
  EXPECT_EQ(s.pass(RenderPass::Present), 0.0f) << "nothing is presented offscreen";
  float sum = 0.0f;
  for (float ms : s.passMs) sum += ms;
  // Time spent between passes counts towards the frame alone, so the sum may fall short of it; the
  // 0.01 leaves room for rounding.
  EXPECT_LE(sum, s.frameMs + 0.01f) << "the passes are parts of the frame";
  // At full scale there is no stretch.
  marks.clear();
  DisplaySettings::Of(engine).SetRenderScale(1.0f);
  engine.RunFrames(1);
  EXPECT_EQ(std::count(marks.begin(), marks.end(), RenderPass::Stretch), 0);
  EXPECT_EQ(backend->lastFrameStats().pass(RenderPass::Stretch), 0.0f);
}

TEST_F(RendererTest, TheAutomaticScaleLowersOnlyAScreenWithA3DViewAndNeverBelowItsFloor) {
  Camera& cam = MakeCamera("Cam", Vec3(0, 2, -4), Vec3(20, 0, 0));
  MakeMesh("Box", PrimitiveMesh::Box, Vec3(0, 0.5f, 0), Vec4(0.85f, 0.15f, 0.1f, 1));
  BackendOptions o;
  o.width = kW;
  o.height = kH;
  // Offscreen the automatic scale otherwise stays at 1. SetRenderScale is not called in this test,
  // because a fixed scale would switch the automatic one off.
  o.adaptOffscreen = true;
  backend = MakeOffscreenBackend(engine, o);
  ASSERT_EQ(backend->kind(), BackendKind::Window);
  DisplaySettings& display = DisplaySettings::Of(engine);
  // A budget no frame meets: the 3D view is the one thing that can shrink.
  display.SetFrameBudgetMs(0.001f);
  // A menu: no camera, so nothing to scale, however slow the frames.
  cam.gameObject().SetActive(false);
  // RenderScaleControllerTest sees the scale drop within 50 slow frames, so 60 are enough for a
  // wrongly scaled menu to show.
  for (int i = 0; i < 60; ++i) {
    engine.RunFrames(1);
    ASSERT_FLOAT_EQ(backend->lastFrameStats().renderScale, 1.0f) << "frame " << i;
  }
  cam.gameObject().SetActive(true);
  float lowest = 1.0f;
  for (int i = 0; i < 60; ++i) {
    engine.RunFrames(1);
    // The lowest value is kept because the controller can return to full scale once it measures
    // that stretching costs more than the smaller view saves, so the last frame alone would prove
    // nothing.
    lowest = std::min(lowest, backend->lastFrameStats().renderScale);
  }
  EXPECT_LT(lowest, 1.0f);
  EXPECT_GE(lowest, DisplaySettings::kMinRenderScale - 0.01f);
}

}  // namespace
}  // namespace ws::test
