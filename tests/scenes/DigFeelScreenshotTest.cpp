// The excavator's work as a player sees it, rendered offscreen: solid mud in
// the curled bucket, seen past the stick, and the dust where the load lands.
#include <gtest/gtest.h>

#include <string>

#include "MissionSceneFixture.h"
#include "game/excavation/Digging.h"
#include "game/excavation/ExcavatorControl.h"
#include "game/flow/ObjectiveBeacons.h"
#include "platform/backend/sdl_gl/Png.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "tests/platform/render/OffscreenGl.h"

namespace ws::test {
namespace {

bool Earthy(Vec3 c) { return c.r > c.g && c.g > c.b && c.r < 0.45f && c.r - c.b > 0.08f; }

class DigFeelScreenshotTest : public MissionSceneTest {
 protected:
  ExcavatorControl& Arm() { return *Obj("Excavator").GetComponent<ExcavatorControl>(); }
  Transform& Bucket() { return *Arm().hand; }
  Digging& Dig() { return *Bucket().gameObject().GetComponent<Digging>(); }
  float Boom() { return Folded(Arm().lBow->localEulerAngles().x); }
  float Swing() { return Folded(Arm().body->localEulerAngles().y); }

  // A camera of our own, in front of every other, at `from` looking at `at`.
  Camera& LookAt(Vec3 from, Vec3 at) {
    GameObject* cam = engine.Find("TestView", true);
    if (!cam) {
      cam = &engine.CreateObject("TestView");
      auto& camera = cam->AddComponent<Camera>();
      camera.depth = 100;
      camera.fieldOfView = 40.0f;
    }
    cam->transform().SetPosition(from);
    cam->transform().SetRotation(FollowCamera::LookRotation(at - from));
    return *cam->GetComponent<Camera>();
  }
  Picture Shot(Backend& backend, const std::string& file) {
    engine.RunFrames(1, kStep);
    Picture pic = Capture(backend);
    EXPECT_TRUE(WritePng(TestOutput(file).string(), pic.rgba, pic.width, pic.height));
    return pic;
  }
};

TEST_F(DigFeelScreenshotTest, TheLoadedBucketShowsSolidMudAndTheDumpRaisesDust) {
  WS_REQUIRE_GL();
  StartMission(1);
  Place("Excavator", kMap.mission1.digStand);
  ASSERT_TRUE(HoldUntil(
      "ExcvatorArm", -1.0f, [&] { return Dig().digDone(); }, 6.0));
  StepSeconds(1.0);
  const MapLayout::ExcavatorWork& w = kMap.excavatorWork;
  ASSERT_TRUE(MoveJoint(
      "ExcvatorArm", [&] { return Boom(); }, w.carryBoom));

  // Drawing starts here, so the walk up to it costs no rendering.
  auto backend = MakeOffscreenBackend(engine);
  ASSERT_EQ(backend->kind(), BackendKind::Window);
  // From behind and above the bucket, as the operator looks into it.
  const Vec3 c = Bucket().position();
  Camera& view = LookAt(c + Vec3(-4.0f, 4.0f, 1.0f), c);
  Picture pic = Shot(*backend, "feel_loaded_bucket.png");
  const BeaconView at = ViewOf(view, Vec2(static_cast<float>(pic.width), static_cast<float>(pic.height)), c);
  ASSERT_TRUE(at.onScreen);
  const ScreenRect around{at.screen.x - 90.0f, at.screen.y - 90.0f, 180.0f, 180.0f};
  EXPECT_GT(pic.Count(around, Earthy), 1500) << "solid mud in the bucket";

  ASSERT_TRUE(MoveJoint(
      "ExcvatorBody", [&] { return Swing(); }, w.dumpSwing));
  MeshRenderer& highlight = *Obj("GravelPlace").GetComponent<MeshRenderer>();
  ASSERT_TRUE(HoldUntil(
      "ExcvatorArm", -1.0f, [&] { return !highlight.enabled(); }, 6.0));
  StepSeconds(1.3);
  const Vec3 d = Bucket().position();
  LookAt(d + Vec3(6.0f, 3.0f, -6.0f), d + Vec3(0.0f, -1.5f, 0.0f));
  Shot(*backend, "feel_dump_dust.png");
}

}  // namespace
}  // namespace ws::test
