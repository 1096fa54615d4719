#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowFixture.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/ObjectiveBeacons.h"
#include "game/flow/PlayerMarker.h"
#include "game/flow/StepConditions.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/MiniMap.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiSystem.h"

namespace ws {
namespace {

using test::FlowTest;

const Vec2 kScreen(1280.0f, 720.0f);

TEST(EdgePointTest, TheArrowSitsWhereTheWayOutCrossesTheInsetEdge) {
  struct Case {
    Vec2 direction;
    Vec2 expected;
  };
  const float m = 50.0f;
  for (const Case& c : std::vector<Case>{
           {{1.0f, 0.0f}, {1230.0f, 360.0f}},                    // right
           {{-1.0f, 0.0f}, {50.0f, 360.0f}},                     // left
           {{0.0f, 1.0f}, {640.0f, 50.0f}},                      // up is the top edge, y down
           {{0.0f, -1.0f}, {640.0f, 670.0f}},                    // down
           {glm::normalize(Vec2(1.0f, 1.0f)), {950.0f, 50.0f}},  // the top edge comes first on a wide screen
       }) {
    const Vec2 p = EdgePoint(kScreen, c.direction, m);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.direction.x << "," << c.direction.y;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.direction.x << "," << c.direction.y;
  }
}

// An arrow of 64 x 48 with its 110 x 34 label 58 pixels inward, 50 pixels in
// from the edge, among the HUD's buttons.
TEST(PlaceOnEdgeTest, TheArrowAndItsLabelSlideAlongTheEdgeClearOfTheHud) {
  const float m = 50.0f;
  const Vec2 arrowSize(64.0f, 48.0f), labelSize(110.0f, 34.0f);
  const ScreenRect corner{0.0f, 0.0f, 320.0f, 210.0f};    // the buttons in the top left corner
  const ScreenRect plate{250.0f, 110.0f, 780.0f, 44.0f};  // the objective line's plate
  const ScreenRect map{1060.0f, 10.0f, 210.0f, 240.0f};   // the mini-map and its legend
  const ScreenRect hugeBlock{0.0f, 0.0f, 1280.0f, 720.0f};
  struct Case {
    const char* what;
    Vec2 direction;
    std::vector<ScreenRect> keepOut;
    bool movesFromEdgePoint;
  };
  const Vec2 upLeft = glm::normalize(Vec2(-1.0f, 0.6f));
  for (const Case& c : std::vector<Case>{
           {"nothing in the way", upLeft, {}, false},
           {"up and left, under the buttons", upLeft, {corner, plate, map}, true},
           {"straight up: the label under the objective plate", {0.0f, 1.0f}, {corner, plate, map}, true},
           {"up and right, under the mini-map", glm::normalize(Vec2(1.0f, 0.8f)), {corner, plate, map}, true},
           {"right, clear of all", {1.0f, 0.0f}, {corner, plate, map}, false},
       }) {
    SCOPED_TRACE(c.what);
    const Vec2 ideal = EdgePoint(kScreen, c.direction, m);
    const EdgePlacement p = PlaceOnEdge(kScreen, c.direction, m, arrowSize, labelSize, 58.0f, c.keepOut, 6.0f);
    EXPECT_EQ(glm::length(p.arrow - ideal) > 1.0f, c.movesFromEdgePoint) << p.arrow.x << ", " << p.arrow.y;
    // On the inset edge still, the label inward of the arrow along the way to the target.
    EXPECT_NEAR(std::min({p.arrow.x, kScreen.x - p.arrow.x, p.arrow.y, kScreen.y - p.arrow.y}), m, 1e-3f);
    EXPECT_NEAR(glm::length(p.label - p.arrow), 58.0f, 1e-3f);
    const auto clearOf = [](Vec2 centre, Vec2 size, const ScreenRect& r) {
      return centre.x + size.x * 0.5f <= r.x || centre.x - size.x * 0.5f >= r.x + r.width ||
             centre.y + size.y * 0.5f <= r.y || centre.y - size.y * 0.5f >= r.y + r.height;
    };
    for (const ScreenRect& r : c.keepOut) {
      EXPECT_TRUE(clearOf(p.arrow, Vec2(64.0f), r)) << "arrow on " << r.x << ", " << r.y;
      EXPECT_TRUE(clearOf(p.label, labelSize, r)) << "label on " << r.x << ", " << r.y;
    }
    // The nearest clear place: not further round than past the block in the way.
    EXPECT_LT(glm::length(p.arrow - ideal), 420.0f);
  }
  // Nowhere clear: the arrow stays where the way out crosses the edge.
  const Vec2 ideal = EdgePoint(kScreen, upLeft, m);
  const std::vector<ScreenRect> all{hugeBlock};
  const EdgePlacement p = PlaceOnEdge(kScreen, upLeft, m, arrowSize, labelSize, 58.0f, all, 6.0f);
  EXPECT_NEAR(glm::length(p.arrow - ideal), 0.0f, 1e-3f);
}

// A camera at the origin looking north (+z), a target to reach, and the pools
// the gameplay HUD gives the beacons.
class BeaconsTest : public FlowTest {
 protected:
  GameObject& cameraObject = engine.CreateObject("Cam");
  Camera& camera = cameraObject.AddComponent<Camera>();
  GameObject& target = engine.CreateObject("Target");
  GameObject& canvasObject = engine.CreateObject("Hud");
  MissionObjective* objective = nullptr;
  ObjectiveBeacons* beacons = nullptr;

  BeaconsTest() {
    canvasObject.AddComponent<Canvas>();
    prefs().SetLevel(1);
    GameObject& o = engine.CreateObject("Objective");
    objective = &o.AddComponent<MissionObjective>();
    objective->Declare(1, {{"Reach the target", steps::Gone(target), {target}, {}}});
    beacons = &o.AddComponent<ObjectiveBeacons>();
    beacons->objective = *objective;
    beacons->canvas = canvasObject.GetComponent<Canvas>();
    GameObject& beacon = engine.CreateObject("Beacon");
    beacon.SetActive(false);
    beacons->beacons.emplace_back(beacon);
    GameObject& arrow = engine.CreateObject("Arrow", &canvasObject.transform());
    beacons->arrows.emplace_back(arrow.AddComponent<RectTransform>());
    arrow.SetActive(false);
    GameObject& label = engine.CreateObject("Label", &canvasObject.transform());
    label.AddComponent<RectTransform>();
    beacons->distances.emplace_back(label.AddComponent<Text>());
    label.SetActive(false);
    // Sized as the HUD's.
    GameObject& mark = engine.CreateObject("Mark", &canvasObject.transform());
    beacons->hiddenMarks.emplace_back(mark.AddComponent<RectTransform>());
    beacons->hiddenMarks[0]->sizeDelta = Vec2(48.0f, 36.0f);
    mark.SetActive(false);
    GameObject& markLabel = engine.CreateObject("MarkLabel", &canvasObject.transform());
    markLabel.AddComponent<RectTransform>().sizeDelta = Vec2(110.0f, 34.0f);
    beacons->hiddenDistances.emplace_back(markLabel.AddComponent<Text>());
    markLabel.SetActive(false);
    UiSystem::Of(engine).SetScreenSize(kScreen);
  }
  GameObject& beacon() { return *beacons->beacons[0]; }
  GameObject& arrow() { return beacons->arrows[0]->gameObject(); }
};

TEST_F(BeaconsTest, ATargetInViewGetsItsBeaconAndNoArrow) {
  target.transform().SetPosition(Vec3(0.0f, 0.0f, 20.0f));
  Frames(1);
  ASSERT_TRUE(beacon().activeSelf());
  EXPECT_EQ(beacon().transform().position(), Vec3(0.0f, beacons->beaconHeight, 20.0f));
  EXPECT_FALSE(arrow().activeSelf());
  const BeaconView v = ViewOf(camera, kScreen, Vec3(0.0f, 0.0f, 20.0f));
  EXPECT_TRUE(v.onScreen);
  EXPECT_NEAR(v.screen.x, 640.0f, 1e-2f);
}

// A target in view whose beacon a wall stands in front of: a mark over the
// scene where the beacon is, with the distance; none while nothing is in the way.
TEST_F(BeaconsTest, AHiddenBeaconIsMarkedWhereItIs) {
  target.transform().SetPosition(Vec3(0.0f, 0.0f, 30.0f));
  GameObject& wall = engine.CreateObject("Wall");
  wall.transform().SetPosition(Vec3(0.0f, 2.0f, 15.0f));
  auto& box = wall.AddComponent<BoxCollider>();
  box.size = Vec3(20.0f, 8.0f, 1.0f);
  box.SetEnabled(false);
  Frames(2);
  GameObject& mark = beacons->hiddenMarks[0]->gameObject();
  EXPECT_TRUE(beacon().activeSelf());
  EXPECT_FALSE(mark.activeSelf()) << "nothing in the way yet";

  box.SetEnabled(true);
  Frames(2);
  ASSERT_TRUE(mark.activeSelf());
  EXPECT_FALSE(arrow().activeSelf()) << "the target is on screen";
  const BeaconView v = ViewOf(camera, kScreen, beacon().transform().position());
  const auto* rt = mark.GetComponent<RectTransform>();
  EXPECT_NEAR(rt->anchoredPosition.x, v.screen.x, 1.0f);
  EXPECT_GT(rt->anchoredPosition.y, kScreen.y - v.screen.y) << "above the beacon, pointing down at it";
  EXPECT_EQ(beacons->hiddenDistances[0]->text, "30 m");
  EXPECT_TRUE(beacons->hiddenDistances[0]->gameObject().activeSelf());

  // A plate of the HUD where the distance would go above the mark: it goes beside it.
  auto* label = beacons->hiddenDistances[0]->gameObject().GetComponent<RectTransform>();
  const Vec2 above = label->anchoredPosition;
  EXPECT_GT(above.y, rt->anchoredPosition.y);
  GameObject& plate = engine.CreateObject("Plate", &canvasObject.transform());
  auto& plateRect = plate.AddComponent<RectTransform>();
  plateRect.anchorMin = plateRect.anchorMax = Vec2(0.0f);
  plateRect.anchoredPosition = above;
  plateRect.sizeDelta = Vec2(100.0f, 30.0f);
  plate.AddComponent<Image>();
  Frames(7);  // the HUD's rects are read again every 0.1 s
  EXPECT_NEAR(label->anchoredPosition.y, rt->anchoredPosition.y, 1e-3f) << "beside the mark";
  EXPECT_NEAR(std::abs(label->anchoredPosition.x - rt->anchoredPosition.x), 0.5f * (110.0f + 36.0f) + 4.0f, 1e-3f);
  engine.Destroy(plate);

  // The target's own colliders never hide it.
  wall.transform().SetParent(&target.transform(), true);
  Frames(2);
  EXPECT_FALSE(mark.activeSelf());
  engine.Destroy(target);
  Frames(2);
  EXPECT_FALSE(mark.activeSelf()) << "no target, no mark";
  EXPECT_FALSE(beacons->hiddenDistances[0]->gameObject().activeSelf());
}

TEST_F(BeaconsTest, ATargetOutOfViewGetsAnEdgeArrowWithItsDistance) {
  // Camera on a follow rig: the distance is the followed object's.
  GameObject& player = engine.CreateObject("Player");
  player.transform().SetPosition(Vec3(0.0f, 0.0f, -6.0f));
  cameraObject.AddComponent<FollowCamera>().target = player.transform();
  cameraObject.GetComponent<FollowCamera>()->SetEnabled(false);  // keep the camera where it is
  target.transform().SetPosition(Vec3(30.0f, 0.0f, -6.0f));      // due right of the player, out of view
  Frames(1);
  ASSERT_TRUE(arrow().activeSelf());
  const auto* rt = arrow().GetComponent<RectTransform>();
  EXPECT_NEAR(rt->anchoredPosition.x, kScreen.x - beacons->edgeMargin, 1.0f) << "on the right edge";
  EXPECT_NEAR(arrow().transform().localEulerAngles().z, 0.0f, 20.0f) << "pointing right";
  EXPECT_EQ(beacons->distances[0]->text, "30 m");
  EXPECT_TRUE(beacons->distances[0]->gameObject().activeSelf());

  target.transform().SetPosition(Vec3(-30.0f, 0.0f, -6.0f));
  Frames(1);
  EXPECT_NEAR(rt->anchoredPosition.x, beacons->edgeMargin, 1.0f) << "now on the left edge";

  engine.Destroy(target);
  Frames(2);
  EXPECT_FALSE(arrow().activeSelf()) << "the step is done: no target, no arrow";
  EXPECT_FALSE(beacon().activeSelf());
  EXPECT_FALSE(beacons->distances[0]->gameObject().activeSelf());
}

// A run that draws no picture still raises the beacon (the mini-map pulses on
// it) but keeps the screen's arrow and marks down; the first picture drawn
// shows them where a run drawing all along has them.
TEST_F(BeaconsTest, WithoutPicturesOnlyTheBeaconIsPlacedAndTheArrowComesBackWithThem) {
  GameObject& player = engine.CreateObject("Player");
  player.transform().SetPosition(Vec3(0.0f, 0.0f, -6.0f));
  cameraObject.AddComponent<FollowCamera>().target = player.transform();
  cameraObject.GetComponent<FollowCamera>()->SetEnabled(false);
  target.transform().SetPosition(Vec3(30.0f, 0.0f, -6.0f));  // out of view
  Frames(1);
  ASSERT_TRUE(arrow().activeSelf());
  const auto* rt = arrow().GetComponent<RectTransform>();
  const Vec2 drawnAt = rt->anchoredPosition;

  RenderSettings::Of(engine).drawing = false;
  target.transform().SetPosition(Vec3(-30.0f, 0.0f, -6.0f));
  Frames(3);
  EXPECT_FALSE(arrow().activeSelf());
  EXPECT_FALSE(beacons->distances[0]->gameObject().activeSelf());
  ASSERT_TRUE(beacon().activeSelf());
  EXPECT_EQ(beacon().transform().position(), Vec3(-30.0f, beacons->beaconHeight, -6.0f));
  EXPECT_EQ(rt->anchoredPosition, drawnAt) << "not laid out without a picture";

  RenderSettings::Of(engine).drawing = true;
  Frames(1);
  ASSERT_TRUE(arrow().activeSelf());
  EXPECT_NEAR(rt->anchoredPosition.x, beacons->edgeMargin, 1.0f) << "on the left edge, where the target went";
  EXPECT_EQ(beacons->distances[0]->text, "30 m");
  EXPECT_TRUE(beacons->distances[0]->gameObject().activeSelf());
}

// A step with several targets (mission 10's gravel heaps): a beacon over each,
// and the one arrow to the nearest of those off screen, whatever their order.
TEST_F(BeaconsTest, SeveralTargetsShareOneArrowToTheNearestOffScreen) {
  GameObject& inView = engine.CreateObject("InView");
  GameObject& farRight = engine.CreateObject("FarRight");
  GameObject& nearLeft = engine.CreateObject("NearLeft");
  inView.transform().SetPosition(Vec3(0.0f, 0.0f, 15.0f));    // nearer than both, but on screen
  farRight.transform().SetPosition(Vec3(40.0f, 0.0f, 0.0f));  // listed before the nearer one
  nearLeft.transform().SetPosition(Vec3(-25.0f, 0.0f, 0.0f));
  // Declared again before the first frame: these are mission 1's steps now.
  objective->Declare(1, {{"Roll every heap", steps::Gone(inView), {inView, farRight, nearLeft}, {}}});
  for (int i = 0; i < 2; ++i) {
    GameObject& b = engine.CreateObject("Beacon" + std::to_string(i + 2));
    b.SetActive(false);
    beacons->beacons.emplace_back(b);
  }
  Frames(2);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(beacons->beacons[i]->activeSelf()) << "beacon " << i;
  ASSERT_TRUE(arrow().activeSelf());
  EXPECT_NEAR(arrow().GetComponent<RectTransform>()->anchoredPosition.x, beacons->edgeMargin, 1.0f)
      << "on the left edge, towards the nearer target off screen";
  EXPECT_EQ(beacons->distances[0]->text, "25 m");

  nearLeft.transform().SetPosition(Vec3(-60.0f, 0.0f, 0.0f));
  Frames(1);
  EXPECT_EQ(beacons->distances[0]->text, "40 m") << "the far right one is now the nearest";
  EXPECT_NEAR(arrow().GetComponent<RectTransform>()->anchoredPosition.x, kScreen.x - beacons->edgeMargin, 1.0f);
}

TEST_F(BeaconsTest, ThePlayerMarkerRidesOnWhatTheCameraFollows) {
  GameObject& vehicle = engine.CreateObject("Vehicle");
  vehicle.transform().SetPositionAndRotation(Vec3(4.0f, 1.0f, 9.0f), QuatFromEuler(Vec3(0.0f, 90.0f, 0.0f)));
  cameraObject.AddComponent<FollowCamera>().target = vehicle.transform();
  GameObject& marker = engine.CreateObject("PlayerArrow");
  marker.AddComponent<PlayerMarker>();
  Frames(1);
  EXPECT_EQ(marker.transform().position(), Vec3(4.0f, 1.0f, 9.0f));
  EXPECT_NEAR(marker.transform().forward().x, 1.0f, 1e-4f);
}

TEST_F(BeaconsTest, TheMiniMapMovesToTheMachineTakenOverAndStaysUnderAScriptedCamera) {
  // The map starts on the first machine, as the mission's start-up sets it.
  GameObject& mixer = engine.CreateObject("Mixer");
  GameObject& roller = engine.CreateObject("Roller");
  roller.transform().SetPosition(Vec3(-40.0f, 0.0f, 5.0f));
  GameObject& mapObject = engine.CreateObject("MiniMap");
  auto& miniMap = mapObject.AddComponent<MiniMap>();
  miniMap.SetTarget(&mixer);
  auto& follow = cameraObject.AddComponent<FollowCamera>();
  follow.target = mixer.transform();
  GameObject& marker = engine.CreateObject("PlayerArrow");
  marker.AddComponent<PlayerMarker>().map = mapObject;
  Frames(1);
  EXPECT_EQ(miniMap.target(), &mixer);

  follow.target = roller.transform();  // the hand-over: the camera now shows the roller
  Frames(1);
  EXPECT_EQ(miniMap.target(), &roller);
  EXPECT_EQ(miniMap.focus(), Vec3(-40.0f, 0.0f, 5.0f));

  follow.target = Ref<Transform>();  // a closing camera follows nobody
  Frames(1);
  EXPECT_EQ(miniMap.target(), &roller) << "the map stays where the player was";
}

}  // namespace
}  // namespace ws
