// The in-play HUD as a player sees it, rendered offscreen at 1280 x 720: the
// objective line, a beacon over the current target and the edge arrow that
// points to a target off screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MissionSceneFixture.h"
#include "game/common/CameraDirector.h"
#include "game/common/DropMark.h"
#include "game/common/StepHints.h"
#include "game/excavation/Digging.h"
#include "game/excavation/ExcavatorControl.h"
#include "game/flow/LevelStartingMechanism.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/ObjectiveBeacons.h"
#include "platform/backend/sdl_gl/Png.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MiniMap.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/render/OffscreenGl.h"

namespace ws::test {
namespace {

const Vec2 kScreen(1280.0f, 720.0f);

bool Greenish(Vec3 c) { return c.g > 0.55f && c.g > c.r * 1.5f && c.g > c.b * 1.4f; }
bool Light(Vec3 c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
bool Amber(Vec3 c) { return c.r > 0.6f && c.g > 0.3f && c.g < 0.8f * c.r && c.b < 0.5f * c.g; }
bool Yellowish(Vec3 c) { return c.r > 0.7f && c.g > 0.6f && c.b < 0.6f * c.g; }

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class HudScreenshotTest : public MissionSceneTest {
 protected:
  ScreenRect RectOf(const std::string& name) {
    const auto r = UiSystem::Of(engine).RectOf(Obj(name));
    EXPECT_TRUE(r.has_value()) << name << " is not on screen";
    return r.value_or(ScreenRect{});
  }
  Picture Shot(Backend& backend, const std::string& file) {
    engine.RunFrames(2, kStep);
    Picture pic = Capture(backend);
    EXPECT_TRUE(WritePng(TestOutput(file).string(), pic.rgba, pic.width, pic.height));
    return pic;
  }
};

TEST_F(HudScreenshotTest, ObjectiveLineBeaconAndEdgeArrowAreWhereThePlayerLooks) {
  WS_REQUIRE_GL();
  auto backend = MakeOffscreenBackend(engine);
  ASSERT_EQ(backend->kind(), BackendKind::Window);
  StartMission(1);
  GameObject& excavator = *engine.FindObjectOfType<LevelStartingMechanism>()->Excavator;
  const Vec3 dig = Obj("DefectedPlace").transform().position();

  // Facing the dig spot from 14 m: the beacon stands over it, on screen.
  const Vec3 from = dig + Vec3(-14.0f, 0.0f, 0.0f);
  Place("Excavator", {Vec3(from.x, excavator.transform().position().y, from.z), 90.0f});
  Picture pic = Shot(*backend, "hud_beacon.png");
  ASSERT_EQ(pic.width, 1280);

  // The objective line: a plate across the top centre, under the instruction's place, white text on it.
  const ScreenRect line = RectOf("ObjectivePlate");
  EXPECT_NEAR(line.center().x, 640.0f, 1.0f);
  EXPECT_GT(line.y, 100.0f) << "below the instruction banner";
  EXPECT_LT(line.y + line.height, 180.0f);
  EXPECT_GT(pic.Count(line, Light), 200) << "the line's text";
  EXPECT_EQ(Obj("ObjectiveText").GetComponent<Text>()->text, "Step 1/7: Drive the excavator to the broken ground");

  // The beacon: green where the camera shows its cone, and no edge arrow.
  const Camera* camera = Camera::Current(engine);
  ASSERT_TRUE(camera);
  const BeaconView beacon = ViewOf(*camera, kScreen, Obj("Beacon1").transform().position());
  ASSERT_TRUE(beacon.onScreen);
  const ScreenRect around{beacon.screen.x - 14.0f, beacon.screen.y - 14.0f, 28.0f, 28.0f};
  EXPECT_GT(pic.Count(around, Greenish), 30) << "beacon at " << beacon.screen.x << ", " << beacon.screen.y;
  EXPECT_FALSE(Obj("EdgeArrow1").activeSelf());

  // Turned away (the spot behind on the right): the arrow sits at the screen's
  // edge on that side, pointing there, with the distance beside it.
  Place("Excavator", {Vec3(from.x, excavator.transform().position().y, from.z), 270.0f + 40.0f});
  pic = Shot(*backend, "hud_edge_arrow.png");
  ASSERT_TRUE(Obj("EdgeArrow1").activeSelf());
  const ScreenRect arrow = RectOf("EdgeArrow1");
  const float margin = engine.FindObjectOfType<ObjectiveBeacons>()->edgeMargin;
  const Vec2 c = arrow.center();
  const float toEdge = std::min({c.x, kScreen.x - c.x, c.y, kScreen.y - c.y});
  EXPECT_NEAR(toEdge, margin, 1.5f) << "arrow at " << c.x << ", " << c.y;
  EXPECT_GT(pic.Count(arrow, Greenish), 150) << "the arrow is drawn";
  const BeaconView away = ViewOf(*Camera::Current(engine), kScreen, dig);
  EXPECT_FALSE(away.onScreen);
  EXPECT_GT(away.direction.x, 0.0f) << "the spot lies to the right";
  EXPECT_GT(c.x, 640.0f) << "so does the arrow";
  // The distance is the way's: it ends where the bucket reaches the spot, 7 m short of it.
  const std::string distance = Obj("EdgeDistance1").GetComponent<Text>()->text;
  EXPECT_EQ(distance, "7 m");
  EXPECT_GT(pic.Count(RectOf("EdgeDistance1"), Light), 40) << "the distance is drawn";
}

// Driving straight at the dig spot, it passes under the objective line: the
// route on the ground leads there in the open, so no arrow is pushed into a
// corner beside the buttons to point the same way.
TEST_F(HudScreenshotTest, NoEdgeArrowForATargetUnderTheLineThatTheRouteLeadsTo) {
  WS_REQUIRE_GL();
  auto backend = MakeOffscreenBackend(engine);
  StartMission(1);
  GameObject& excavator = *engine.FindObjectOfType<LevelStartingMechanism>()->Excavator;
  const Vec3 dig = Obj("DefectedPlace").transform().position();
  const auto* beacons = engine.FindObjectOfType<ObjectiveBeacons>();
  int under = 0;
  for (float metres = 14.0f; metres <= 30.0f; metres += 4.0f) {
    SCOPED_TRACE(std::to_string(metres) + " m off");
    const Vec3 from = dig + Vec3(-metres, 0.0f, 0.0f);
    Place("Excavator", {Vec3(from.x, excavator.transform().position().y, from.z), 90.0f});
    StepSeconds(0.5);  // the route is planned
    Shot(*backend, "hud_under_line_" + std::to_string(static_cast<int>(metres)) + ".png");
    const BeaconView v =
        ViewOf(*Camera::Current(engine), kScreen, dig + Vec3(0.0f, 0.5f * beacons->beaconHeight, 0.0f));
    if (!v.onScreen || !RectOf("ObjectivePlate").Contains(v.screen)) continue;
    ++under;
    EXPECT_FALSE(Obj("EdgeArrow1").activeSelf())
        << "arrow at " << RectOf("EdgeArrow1").x << ", " << RectOf("EdgeArrow1").y;
  }
  EXPECT_GT(under, 0) << "some stand puts the spot under the line";
  // Turned away, the arrow still shows the way.
  Place("Excavator", {Vec3(dig.x - 14.0f, excavator.transform().position().y, dig.z), 270.0f + 40.0f});
  StepSeconds(0.5);
  Shot(*backend, "hud_under_line_away.png");
  EXPECT_TRUE(Obj("EdgeArrow1").activeSelf());
}

// Mission 6's loaded bucket swung over the yellow place but held high: the
// mark under it is green and the amber line says to lower it.
TEST_F(HudScreenshotTest, ALoadedBucketHighOverThePlaceReadsLowerTheBucket) {
  WS_REQUIRE_GL();
  auto backend = MakeOffscreenBackend(engine);
  StartMission(6);
  Place("Excavator", kMap.mission6.digStand);
  Steps(2);
  ExcavatorControl& arm = *Obj("Excavator").GetComponent<ExcavatorControl>();
  Digging& dig = *arm.hand->gameObject().GetComponent<Digging>();
  ASSERT_TRUE(HoldUntil(
      "ExcvatorArm", -1.0f, [&] { return dig.carrying(); }, 8.0));
  StepSeconds(1.2);
  ASSERT_TRUE(MoveJoint(
      "ExcvatorArm", [&] { return Folded(arm.lBow->localEulerAngles().x); }, kMap.excavatorWork.carryBoom));
  ASSERT_TRUE(MoveJoint(
      "ExcvatorBody", [&] { return Folded(arm.body->localEulerAngles().y); }, kMap.excavatorWork.dumpSwing));
  const Picture pic = Shot(*backend, "hud_lower_the_bucket.png");
  const std::string line = Obj("ObjectiveText").GetComponent<Text>()->text;
  EXPECT_EQ(line.substr(line.find(':') + 2), StepHints::kLowerBucket) << line;
  EXPECT_GT(pic.Count(RectOf("ObjectivePlate"), Amber), 5000) << "the plate is amber";
  EXPECT_TRUE(engine.FindObjectOfType<DropMark>()->over()) << "the mark is green";
}

// A step text longer than the plate is drawn smaller, inside it: nothing of it
// spills onto the scene beside the plate, where the unshrunk line would.
TEST_F(HudScreenshotTest, ALongStepTextShrinksOntoItsPlate) {
  WS_REQUIRE_GL();
  auto backend = MakeOffscreenBackend(engine);
  StartMission(1);
  Text& line = *Obj("ObjectiveText").GetComponent<Text>();
  ASSERT_TRUE(line.shrinkToFit);
  const ScreenRect plate = RectOf("ObjectivePlate");
  const ScreenRect left{plate.x - 60.0f, plate.y + 4.0f, 56.0f, plate.height - 8.0f};
  const ScreenRect right{plate.x + plate.width + 4.0f, plate.y + 4.0f, 56.0f, plate.height - 8.0f};
  auto besidePlate = [&](const Picture& pic) { return pic.Count(left, Light) + pic.Count(right, Light); };

  // Holds the line still: the objective would write its own step back.
  engine.FindObjectOfType<MissionObjective>()->SetEnabled(false);
  line.text = "";
  const int scene = besidePlate(Shot(*backend, "hud_line_empty.png"));
  line.text = "Step 3/7: Swing to the yellow place and touch it with the bucket, then wait a while";
  const Picture shrunk = Shot(*backend, "hud_line_shrunk.png");
  EXPECT_LE(besidePlate(shrunk), scene + 15) << "the scene beside the plate moves a little";
  EXPECT_GT(shrunk.Count(plate, Light), 200) << "the line is still drawn";
  line.shrinkToFit = false;
  EXPECT_GT(besidePlate(Shot(*backend, "hud_line_spilling.png")), scene + 200) << "the fixture shows the spill";
}

// Mission 9 in the top view, the crane turned round on its spot: wherever the
// first pipe lies off screen (the corner under the buttons too), its arrow and
// distance are drawn clear of every button, plate and the mini-map, so both
// read, and a click on a button still reaches the button.
TEST_F(HudScreenshotTest, TheEdgeArrowAndItsDistanceKeepClearOfTheHudWhereverTheTargetIs) {
  WS_REQUIRE_GL();
  auto backend = MakeOffscreenBackend(engine);
  StartMission(9);
  engine.FindObjectOfType<CameraDirector>()->SetMode(CameraMode::Top);
  StepSeconds(1.5);
  GameObject& crane = *engine.FindObjectOfType<LevelStartingMechanism>()->MobileMagnetCrane;
  const Vec3 at = crane.transform().position();
  const MiniMap& map = *engine.FindObjectOfType<MiniMap>();
  int shown = 0;
  bool upperLeft = false;
  for (float heading = 0.0f; heading < 360.0f; heading += 30.0f) {
    SCOPED_TRACE("heading " + std::to_string(static_cast<int>(heading)));
    crane.transform().SetPositionAndRotation(at, QuatFromEuler(Vec3(0.0f, heading, 0.0f)));
    const Picture pic = Shot(*backend, "hud_m9_heading_" + std::to_string(static_cast<int>(heading)) + ".png");
    std::vector<std::string> hud{"PauseButton",  "BriefingButton", "MissionLabelPlate",
                                 "CameraButton", "ObjectivePlate", "MiniMapLegend"};
    for (const char* panel : {"ExcCtrl", "VehicleCtrl"})
      for (int i = 0; i < Obj(panel).transform().childCount(); ++i)
        hud.push_back(Obj(panel).transform().GetChild(i)->gameObject().name);
    if (!Obj("EdgeArrow1").activeInHierarchy()) {
      // No arrow: the pipe is in the open picture, not under a button, plate or the map.
      const float lift = engine.FindObjectOfType<ObjectiveBeacons>()->beaconHeight * 0.5f;
      const BeaconView pipe =
          ViewOf(*Camera::Current(engine), kScreen, Obj("Beacon1").transform().position() - Vec3(0.0f, lift, 0.0f));
      ASSERT_TRUE(pipe.onScreen);
      EXPECT_TRUE(ScreenRect(10.0f, 10.0f, kScreen.x - 20.0f, kScreen.y - 20.0f).Contains(pipe.screen))
          << "not at the very edge: " << pipe.screen.x << ", " << pipe.screen.y;
      for (const std::string& name : hud) {
        GameObject* o = engine.Find(name);
        if (!o || !o->activeInHierarchy()) continue;
        EXPECT_FALSE(RectOf(name).Contains(pipe.screen)) << "the pipe lies under " << name;
      }
      EXPECT_FALSE(map.ViewRect(kScreen).Contains(pipe.screen)) << "the pipe lies under the mini-map";
      continue;
    }
    ++shown;
    const ScreenRect arrow = RectOf("EdgeArrow1"), label = RectOf("EdgeDistance1");
    upperLeft = upperLeft || (arrow.center().x < 640.0f && arrow.center().y < 360.0f);
    for (const std::string& name : hud) {
      GameObject* o = engine.Find(name);
      if (!o || !o->activeInHierarchy()) continue;
      const ScreenRect r = RectOf(name);
      EXPECT_FALSE(Overlap(arrow, r)) << "the arrow at " << arrow.x << ", " << arrow.y << " lies on " << name;
      EXPECT_FALSE(Overlap(label, r)) << "the distance at " << label.x << ", " << label.y << " lies on " << name;
    }
    EXPECT_FALSE(Overlap(arrow, map.ViewRect(kScreen))) << "the arrow lies on the mini-map";
    EXPECT_FALSE(Overlap(label, map.ViewRect(kScreen))) << "the distance lies on the mini-map";
    EXPECT_GT(pic.Count(arrow, Greenish), 150) << "the arrow is drawn whole";
    EXPECT_GT(pic.Count(label, Light), 40) << "the distance is drawn";
    // The arrow stays on the screen's edge, the way to the target.
    const Vec2 c = arrow.center();
    EXPECT_NEAR(std::min({c.x, kScreen.x - c.x, c.y, kScreen.y - c.y}),
                engine.FindObjectOfType<ObjectiveBeacons>()->edgeMargin, 1.5f);
  }
  EXPECT_GE(shown, 6) << "the pipe is off screen for most headings";
  EXPECT_TRUE(upperLeft) << "and one puts its arrow in the corner of the buttons";
  EXPECT_TRUE(UiSystem::Of(engine).ClickObject(Obj("CameraButton"))) << "the button still takes a click";
}

// Mission 9 in the Auto view: the pipes lie behind the red shed on the left.
// At the start, right at the picture's edge, the edge arrow points there; with
// the crane turned a little towards them, they are well in the picture but
// still behind the shed, so their beacon is hidden: a mark over the scene
// stands where it is, with the distance, and goes once nothing hides the beacon.
TEST_F(HudScreenshotTest, ABeaconBehindABuildingIsMarkedOverTheScene) {
  WS_REQUIRE_GL();
  auto backend = MakeOffscreenBackend(engine);
  StartMission(9);
  StepSeconds(1.0);
  Shot(*backend, "hud_hidden_beacon_start.png");
  EXPECT_TRUE(Obj("EdgeArrow1").activeSelf() || Obj("HiddenMark1").activeSelf()) << "the pipes can be found";
  GameObject& crane = *engine.FindObjectOfType<LevelStartingMechanism>()->MobileMagnetCrane;
  const Vec3 f = crane.transform().forward();
  const float heading = glm::degrees(std::atan2(f.x, f.z));
  Place("MobileMagnetCrane", {crane.transform().position(), heading - 15.0f});
  Picture pic = Shot(*backend, "hud_hidden_beacon.png");
  const Camera& camera = *Camera::Current(engine);
  const Vec3 beacon = Obj("Beacon1").transform().position();
  const auto* beacons = engine.FindObjectOfType<ObjectiveBeacons>();
  // The pipe counts as in the picture by the point half way up to its beacon.
  const BeaconView v = ViewOf(camera, kScreen, beacon - Vec3(0.0f, beacons->beaconHeight * 0.5f, 0.0f));
  ASSERT_TRUE(v.onScreen) << "the pipe is in the picture";
  ASSERT_TRUE(beacons->Hidden(camera, beacon, *engine.FindObjectOfType<MissionObjective>()->CurrentTargets()[0]))
      << "behind the shed";
  EXPECT_FALSE(Obj("EdgeArrow1").activeSelf());
  ASSERT_TRUE(Obj("HiddenMark1").activeSelf());
  const ScreenRect mark = RectOf("HiddenMark1");
  // Over the beacon, pointing down at it (its tip where the cone is), and wholly on the screen.
  const BeaconView cone = ViewOf(camera, kScreen, beacon);
  const Vec2 tip = cone.onScreen ? cone.screen : v.screen;
  EXPECT_NEAR(mark.center().x, tip.x, 30.0f) << "beacon at " << tip.x << ", " << tip.y;
  EXPECT_LT(mark.center().y, tip.y);
  EXPECT_GT(mark.y + mark.height, tip.y - 8.0f);
  EXPECT_GE(mark.center().x - 0.5f * mark.height, -0.5f) << "turned to point down, it is as wide as its rect is high";
  EXPECT_GE(RectOf("HiddenDistance1").x, 0.0f) << "the distance reads whole";
  EXPECT_GT(pic.Count(mark, Greenish), 100) << "drawn over the shed";
  EXPECT_GT(pic.Count(RectOf("HiddenDistance1"), Light), 30) << "with its distance";
  EXPECT_EQ(Obj("HiddenDistance1").GetComponent<Text>()->text.back(), 'm');

  // Without what stands in front (the shed's colliders gone), the beacon shows for itself.
  const Vec3 from = camera.transform().position();
  int taken = 0;
  while (const auto hit =
             PhysicsWorld::Of(engine).Raycast(from, glm::normalize(beacon - from), glm::length(beacon - from) - 0.5f)) {
    ASSERT_LT(++taken, 10);
    hit->collider->SetEnabled(false);
    Steps(1);
  }
  EXPECT_GT(taken, 0);
  Steps(2);
  EXPECT_FALSE(beacons->Hidden(*Camera::Current(engine), beacon,
                               *engine.FindObjectOfType<MissionObjective>()->CurrentTargets()[0]));
  EXPECT_FALSE(Obj("HiddenMark1").activeSelf());
  EXPECT_FALSE(Obj("HiddenDistance1").activeSelf());
}

// The drop mark as the player sees it: a green ring on the ground under the
// bucket while it is over the dig patch, a yellow one once swung off it; and
// the objective line's amber plate while the patch is out of reach.
TEST_F(HudScreenshotTest, TheDropMarkIsGreenUnderTheBucketOverThePlaceAndTheHintPlateAmber) {
  WS_REQUIRE_GL();
  auto backend = MakeOffscreenBackend(engine);
  ASSERT_EQ(backend->kind(), BackendKind::Window);
  StartMission(1);
  Place("Excavator", kMap.mission1.digStand);
  const auto ring = [&](const std::string& file, bool (*colour)(Vec3)) {
    const Picture pic = Shot(*backend, file);
    const DropMark& mark = *engine.FindObjectOfType<DropMark>();
    EXPECT_TRUE(mark.shown());
    const BeaconView at = ViewOf(*Camera::Current(engine), kScreen, mark.spot());
    EXPECT_TRUE(at.onScreen);
    const ScreenRect around{at.screen.x - 20.0f, at.screen.y - 12.0f, 40.0f, 24.0f};
    return pic.Count(around, colour);
  };
  EXPECT_GT(ring("hud_drop_mark_over.png", Greenish), 60) << "green under the bucket, over the patch";

  Transform& body = *engine.FindObjectOfType<StepHints>()->machines[0].swingBase;
  body.SetLocalEulerAngles(body.localEulerAngles() + Vec3(0.0f, 70.0f, 0.0f));
  EXPECT_GT(ring("hud_drop_mark_off.png", Yellowish), 60) << "yellow once swung off it";

  // Backed 14 m off, facing it: out of reach, on an amber plate.
  const Vec3 dig = Obj("DefectedPlace").transform().position();
  const Vec3 at = Obj("Excavator").transform().position();
  Place("Excavator", {Vec3(dig.x - 16.0f, at.y, dig.z), 90.0f});
  const Picture pic = Shot(*backend, "hud_out_of_reach.png");
  EXPECT_EQ(Obj("ObjectiveText").GetComponent<Text>()->text, "Step 2/7: Out of reach: drive closer");
  EXPECT_GT(pic.Count(RectOf("ObjectivePlate"), Amber), 5000) << "the plate is amber";
}

}  // namespace
}  // namespace ws::test
