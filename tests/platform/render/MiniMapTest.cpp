/*
 * Checks the corner map first as plain geometry and then as drawn pixels. The fixture puts a map
 * on one object and makes another its target; the tests move that target, add markers or set a
 * route, and compare the rectangles, points, dots and line pieces worked out for a fixed screen
 * size. Those queries need no backend, so only the tests that read a picture back require OpenGL.
 * There WorldToScreen supplies the pixels to sample, so they rest on the geometry checked by the
 * others.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MiniMap.h"
#include "tests/platform/render/OffscreenGl.h"

namespace ws::test {
namespace {

// The drawing tests open their backend with default options and index its picture by positions
// worked out for this size, so the two sizes have to agree.
constexpr Vec2 kScreen{1280.0f, 720.0f};

class MiniMapTest : public ::testing::Test {
 protected:
  MiniMapTest() {
    GameObject& m = engine.CreateObject("MiniMap");
    map = &m.AddComponent<MiniMap>();
    vehicle = &engine.CreateObject("Loader");
    vehicle->transform().SetPosition(Vec3(100.0f, 0.0f, 50.0f));
    map->SetTarget(vehicle);
  }
  MiniMapMarker& Marker(const std::string& name, Vec3 at, Vec4 color = Vec4(1, 0.85f, 0.1f, 1)) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(at);
    auto& mk = o.AddComponent<MiniMapMarker>();
    mk.color = color;
    return mk;
  }
  Engine engine;
  MiniMap* map = nullptr;
  GameObject* vehicle = nullptr;
};

TEST_F(MiniMapTest, TheViewFollowsItsTargetWithNorthUp) {
  const ScreenRect view = map->ViewRect(kScreen);
  EXPECT_GT(view.x, kScreen.x / 2) << "top-right corner by default";
  EXPECT_LT(view.y, kScreen.y / 2);
  EXPECT_FLOAT_EQ(view.width, view.height);
  // viewSize is the length of the square's side in metres, so this ratio turns a distance on the
  // ground into pixels.
  const float pxPerMetre = view.width / map->viewSize;
  const Vec2 c = view.center();
  EXPECT_EQ(map->WorldToScreen(Vec3(100, 7, 50), kScreen), c) << "height does not matter";
  const Vec2 east = map->WorldToScreen(Vec3(110, 0, 50), kScreen);
  const Vec2 north = map->WorldToScreen(Vec3(100, 0, 60), kScreen);
  EXPECT_NEAR(east.x - c.x, 10 * pxPerMetre, 1e-3f);
  EXPECT_NEAR(north.y - c.y, -10 * pxPerMetre, 1e-3f);

  vehicle->transform().SetPosition(Vec3(0, 0, 0));
  // `c` was taken before the move and still holds: the square keeps its place on the screen while
  // the world slides under it.
  EXPECT_EQ(map->WorldToScreen(Vec3(0, 0, 0), kScreen), c) << "it follows the target";

  // Turning with the target: what is ahead of it is up.
  map->rotateWithTarget = true;
  vehicle->transform().SetLocalEulerAngles(Vec3(0, 90, 0));  // facing +x
  // The target now stands at the origin facing +x, so this point is 10 m straight ahead. With
  // north up it would lie to the right of the centre.
  const Vec2 ahead = map->WorldToScreen(Vec3(10, 0, 0), kScreen);
  EXPECT_NEAR(ahead.x, c.x, 1e-3f);
  EXPECT_NEAR(ahead.y, c.y - 10 * pxPerMetre, 1e-3f);
}

TEST_F(MiniMapTest, MarkersShowAsDotsUntilRemoved) {
  MiniMapMarker& dig = Marker("DigArea", Vec3(110, 0, 50));
  // FarAway and Goal share a spot 400 m east of the target, so only clampToEdge decides which of
  // them yields a dot.
  MiniMapMarker& far = Marker("FarAway", Vec3(500, 0, 50));
  MiniMapMarker& goal = Marker("Goal", Vec3(500, 0, 50));
  goal.clampToEdge = true;
  // Standing exactly on the target, this marker can only be left out for being inactive.
  MiniMapMarker& hidden = Marker("Hidden", Vec3(100, 0, 50));
  hidden.gameObject().SetActive(false);

  auto dots = MiniMapDots(engine, *map, kScreen);
  ASSERT_EQ(dots.size(), 2u) << "out of view and inactive markers are not drawn";
  EXPECT_EQ(dots[0].center, map->WorldToScreen(dig.transform().position(), kScreen));
  const ScreenRect view = map->ViewRect(kScreen);
  // The clamped centre stops half a dot short of the edge, so the whole dot stays inside.
  EXPECT_NEAR(dots[1].center.x, view.x + view.width - dots[1].diameter / 2, 1e-3f) << "clamped to the right edge";
  EXPECT_NEAR(dots[1].center.y, view.center().y, 1e-3f);
  (void)far;

  dig.RemoveMarkerNow();
  dots = MiniMapDots(engine, *map, kScreen);
  ASSERT_EQ(dots.size(), 1u) << "a removed marker goes at once, not at the end of the frame";
}

TEST_F(MiniMapTest, TheCornerViewShowsTheGroundFromAboveWithItsDots) {
  WS_REQUIRE_GL();
  auto& cam = engine.CreateObject("Cam").AddComponent<Camera>();
  cam.clearFlags = CameraClear::SolidColor;
  cam.clearColor = Vec4(1.0f);  // white, so the frame and the map stand out
  GameObject& ground = engine.CreateObject("Ground");
  ground.transform().SetPosition(Vec3(100, 0, 50));
  ground.transform().SetLocalScale(Vec3(20.0f));
  auto& g = ground.AddComponent<MeshRenderer>();
  g.mesh = PrimitiveMesh::Plane;
  g.material.color = Vec4(0.2f, 0.2f, 0.9f, 1.0f);
  MiniMapMarker& dig = Marker("DigArea", Vec3(115, 0, 50), Vec4(1.0f, 0.0f, 1.0f, 1.0f));

  auto backend = MakeOffscreenBackend(engine);
  ASSERT_EQ(backend->kind(), BackendKind::Window);
  engine.RunFrames(1);
  Picture pic = Capture(*backend);
  const ScreenRect view = map->ViewRect(kScreen);
  const Vec2 dot = map->WorldToScreen(dig.transform().position(), kScreen);
  auto isMagenta = [](Vec3 c) { return c.r > 0.9f && c.g < 0.1f && c.b > 0.9f; };
  EXPECT_TRUE(isMagenta(pic.At(dot)));
  const Vec3 beside = pic.At(view.center() + Vec2(-view.width * 0.25f, 0));
  EXPECT_GT(beside.b, beside.r * 1.5f) << "the blue ground, seen from above";
  // Two pixels outside the square. The camera's white would sum to 3.0 here, so a sum below 0.6
  // tells the border from it.
  const Vec3 frame = pic.At(Vec2(view.x - 2.0f, view.center().y));
  EXPECT_LT(frame.r + frame.g + frame.b, 0.6f) << "a dark frame around the view";

  dig.RemoveMarkerNow();
  // A capture shows the last frame drawn, so each change needs a frame run before the next one.
  engine.RunFrames(1);
  pic = Capture(*backend);
  EXPECT_FALSE(isMagenta(pic.At(dot)));
  map->SetEnabled(false);
  engine.RunFrames(1);
  pic = Capture(*backend);
  EXPECT_TRUE(Near(pic.At(view.center()), Vec3(1.0f))) << "a disabled map is not drawn";
}

// A route line: its pieces inside the square, clipped at its edge, in order;
// a piece wholly outside is left out.
TEST_F(MiniMapTest, ARouteIsClippedToTheSquare) {
  const ScreenRect view = map->ViewRect(kScreen);
  std::vector<Vec2> pieces;
  MiniMapRouteSegments(*map, kScreen, pieces);
  EXPECT_TRUE(pieces.empty());
  // From the target 10 m east, then far north (off the map), then far west (still off).
  const std::vector<Vec3> route{{100, 0, 50}, {110, 0, 50}, {110, 0, 500}, {-400, 0, 500}};
  map->SetRoute(route);
  MiniMapRouteSegments(*map, kScreen, pieces);
  // The list holds two end points for each piece: 0 and 1 for the first leg, 2 and 3 for the
  // second. The third leg lies wholly off the map, so three legs give four points and not six.
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0], view.center());
  EXPECT_EQ(pieces[1], map->WorldToScreen(route[1], kScreen));
  EXPECT_EQ(pieces[2], pieces[1]);
  EXPECT_NEAR(pieces[3].y, view.y, 1e-3f) << "cut at the top edge";
  EXPECT_NEAR(pieces[3].x, pieces[1].x, 1e-3f);
  map->ClearRoute();
  MiniMapRouteSegments(*map, kScreen, pieces);
  // The vector held four points before the call, so this also shows that the function replaces its
  // contents instead of adding to them.
  EXPECT_TRUE(pieces.empty());
}

// Drawn: the line's colour along it inside the square, under the dots.
TEST_F(MiniMapTest, TheRouteLineIsDrawnOnTheMap) {
  WS_REQUIRE_GL();
  auto& cam = engine.CreateObject("Cam").AddComponent<Camera>();
  cam.clearFlags = CameraClear::SolidColor;
  cam.clearColor = Vec4(1.0f);
  map->routeColor = Vec4(1.0f, 0.0f, 0.0f, 1.0f);
  const std::vector<Vec3> route{{100, 0, 50}, {115, 0, 50}, {115, 0, 65}};
  map->SetRoute(route);
  auto backend = MakeOffscreenBackend(engine);
  ASSERT_EQ(backend->kind(), BackendKind::Window);
  engine.RunFrames(1);
  Picture pic = Capture(*backend);
  auto isRed = [](Vec3 c) { return c.r > 0.9f && c.g < 0.15f && c.b < 0.15f; };
  EXPECT_TRUE(isRed(pic.At(map->WorldToScreen({108, 0, 50}, kScreen))));
  EXPECT_TRUE(isRed(pic.At(map->WorldToScreen({115, 0, 58}, kScreen))));
  // This point is 8 m north of the first leg and 7 m west of the second, so red here would mean a
  // line too wide or misplaced.
  EXPECT_FALSE(isRed(pic.At(map->WorldToScreen({108, 0, 58}, kScreen))));
}

TEST_F(MiniMapTest, IconsTurnWithTheirObjectPulsingMarkersSwellAndTopMarkersComeLast) {
  MiniMapMarker& goal = Marker("Goal", Vec3(105, 0, 50));
  goal.onTop = true;
  goal.pulsePeriod = 2.0f;
  MiniMapMarker& arrow = Marker("Arrow", Vec3(100, 0, 45));
  arrow.icon = std::make_shared<Sprite>();
  arrow.turnsWithObject = true;
  Marker("Plain", Vec3(95, 0, 50));

  auto dots = MiniMapDots(engine, *map, kScreen);
  // Goal was created first but onTop moves it to the end, which leaves Arrow at 0, Plain at 1 and
  // Goal at 2.
  ASSERT_EQ(dots.size(), 3u);
  EXPECT_EQ(dots[2].center, map->WorldToScreen(Vec3(105, 0, 50), kScreen)) << "the top marker is drawn last";
  const float rest = dots[1].diameter;
  EXPECT_FLOAT_EQ(dots[2].diameter, rest) << "at the start of its pulse";
  EXPECT_EQ(dots[0].icon, arrow.icon);
  // The rotation counts anticlockwise from pointing right, so it is 90 minus the yaw: yaw 0
  // (north) gives 90, yaw 90 (east) gives 0.
  EXPECT_NEAR(dots[0].rotation, 90.0f, 1e-3f) << "facing north points up";

  arrow.transform().SetRotation(QuatFromEuler(Vec3(0, 90, 0)));  // east
  engine.time().unscaledTime = 1.0;                              // half the period
  dots = MiniMapDots(engine, *map, kScreen);
  EXPECT_NEAR(dots[0].rotation, 0.0f, 1e-3f) << "facing east points right";
  EXPECT_NEAR(dots[2].diameter, rest * 1.45f, 1e-3f) << "the pulse's peak";
  engine.time().unscaledTime = 0.95;
  EXPECT_LT(MiniMapDots(engine, *map, kScreen)[2].diameter, rest * 1.45f) << "not yet at the peak";
  // `dots` is still the list from 1.0 s, taken while Goal was at its peak.
  EXPECT_FLOAT_EQ(dots[1].diameter, rest) << "markers without a pulse keep their size";
}

}  // namespace
}  // namespace ws::test
