// The machines' cameras on the real "GamePlay" scene: the work view that comes
// in while an arm moves and goes after a hold, the view key and button that
// cycle the views and stick, and the mission's own cameras that always win.
#include <gtest/gtest.h>

#include <string>

#include "MissionSceneFixture.h"
#include "game/common/CameraDirector.h"
#include "game/common/ControlAxes.h"
#include "game/common/WorkerDriver.h"
#include "game/excavation/Digging.h"
#include "game/excavation/ExcavatorControl.h"
#include "game/excavation/Parking.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/ObjectiveBeacons.h"
#include "game/flow/ProgressStore.h"
#include "platform/backend/sdl_gl/Png.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphics.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/VehicleRigs.h"
#include "tests/platform/render/OffscreenGl.h"

namespace ws::test {
namespace {

// On-screen checks project world points into a picture of this fixed size, so they need no real
// window, and the pixel margins in ExpectInPicture are measured against it.
const Vec2 kScreen(1280.0f, 720.0f);

// Each test starts a mission with StartAt, moves an axis or changes the mode, steps the engine,
// and then compares what CameraDirector reports with what the FollowCamera itself does. The
// helpers look their objects up by name on every call, so they find the scene as it is at that
// moment.
class WorkCameraTest : public MissionSceneTest {
 protected:
  // Missions 1 and 6 get the excavator put straight on its dig stand, so a test needs no driving
  // first. In other missions the machines stay where the mission starts them. Tests that loop over
  // cases call this once per case and fetch their cameras again after it.
  void StartAt(int mission) {
    StartMission(mission);
    if (mission == 1 || mission == 6)
      Place("Excavator", mission == 1 ? kMap.mission1.digStand : kMap.mission6.digStand);
  }
  CameraDirector& Director() { return *engine.FindObjectOfType<CameraDirector>(); }
  // The named object must exist and carry a FollowCamera, as the result is dereferenced without a
  // check.
  FollowCamera& View(const std::string& camera) { return *Obj(camera).GetComponent<FollowCamera>(); }
  const Camera* Current() { return Camera::Current(engine); }
  std::string Label() { return Director().label->text; }
  // The step after the press gives the scene a frame to act on the key, so the checks that follow
  // see the new mode.
  void PressViewKey() {
    input().PressKey(ControlKey::kCameraView);
    Steps(1);
  }
  Vec3 Bucket() { return Obj("Excavator").GetComponent<ExcavatorControl>()->hand->position(); }
  // The camera's standpoint with nothing in the way. TheWorkViewStandsWhereNothingElseHidesTheTool
  // fills it in its first run and reads it in its second to place the block.
  Vec3 usual_{0.0f};
  // Judged through whichever camera is current, not a named one, and false when there is none.
  bool OnScreen(Vec3 p) {
    const Camera* c = Current();
    return c && ViewOf(*c, kScreen, p).onScreen;
  }
};

// Walks through one full turn in Auto: still arm, moved arm, hold, then the way back. The checks
// stand just before and just after the hold's end, so a hold that is clearly too short or too long
// fails on one side.
TEST_F(WorkCameraTest, MovingTheArmTurnsToTheWorkViewAndTheHoldBringsTheFollowViewBack) {
  StartAt(1);
  FollowCamera& cam = View("ExcavatorCam");
  ASSERT_EQ(Current(), cam.gameObject().GetComponent<Camera>());
  EXPECT_EQ(Director().mode(), CameraMode::Auto);
  EXPECT_EQ(Label(), "View: Auto");
  Steps(10);
  EXPECT_FALSE(Director().workViewOn()) << "a still arm keeps the follow view";
  // Taken before the arm moves. It serves twice: the work view must stand more than 4 units from
  // it, and the returned follow view less than 0.5.
  const Vec3 follow = cam.transform().position();

  Hold(ArmAxis::kArm, 1.0f);
  StepSeconds(0.3);
  input().ReleaseAxis(ArmAxis::kArm);
  EXPECT_TRUE(Director().workViewOn());
  EXPECT_TRUE(cam.hasView());
  Steps(1);
  // Read from the director, so the test keeps its timing when the setting changes. Counted from
  // the release, the first checks come about 0.1 s before the hold ends, and the 0.2 s step
  // further down lands about 0.1 s after it.
  const float hold = Director().holdSeconds;
  StepSeconds(hold - 0.1);
  EXPECT_TRUE(Director().workViewOn()) << "not yet: the hold has not run out";
  // Fully over: beside the machine, the bucket and the dig spot in sight.
  EXPECT_FLOAT_EQ(cam.viewWeight(), 1.0f);
  EXPECT_GT(glm::length(cam.transform().position() - follow), 4.0f);
  EXPECT_TRUE(OnScreen(Bucket()));
  EXPECT_TRUE(OnScreen(Obj("DefectedPlace").transform().position()));

  StepSeconds(0.2);
  EXPECT_FALSE(Director().workViewOn());
  EXPECT_FALSE(cam.hasView());
  StepSeconds(cam.viewBlendSeconds - 0.1);
  EXPECT_GT(cam.viewWeight(), 0.0f) << "still blending back";
  // Long enough for the weight to reach exactly zero and for the camera to settle near its first
  // position.
  StepSeconds(1.5);
  EXPECT_FLOAT_EQ(cam.viewWeight(), 0.0f);
  EXPECT_LT(glm::length(cam.transform().position() - follow), 0.5f) << "back behind the machine";
}

TEST_F(WorkCameraTest, EveryArmMachineTurnsToItsWorkViewAndTheOthersDoNot) {
  struct Case {
    int mission;
    const char* camera;
    const char* axis;
    float value;
    // Expected both of the director's decision and of the camera's own view, so the two cannot
    // disagree.
    bool work;
  };
  const Case cases[] = {
      {6, "ExcavatorCam", ArmAxis::kBody, 1.0f, true},
      {7, "MobileMagnetCraneCam", ArmAxis::kArm, -1.0f, true},
      {5, "MagnetPickerCam", ArmAxis::kArm, -1.0f, true},
      {8, "LoaderCam", ArmAxis::kArm, -1.0f, false},  // no arm: the axis moves nothing
  };
  // The checks come right after the release, while the hold is still running, so a machine that
  // did turn to its work view still shows it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.camera);
    StartAt(c.mission);
    FollowCamera& cam = View(c.camera);
    ASSERT_EQ(Current(), cam.gameObject().GetComponent<Camera>());
    Hold(c.axis, c.value);
    StepSeconds(0.5);
    Release();
    EXPECT_EQ(Director().workViewOn(), c.work);
    EXPECT_EQ(cam.hasView(), c.work);
  }
}

// Swung round, the house points the boom sideways; the follow and top views
// stay with the tracks, so W still drives up the screen.
TEST_F(WorkCameraTest, TheFollowAndTopViewsStayWithTheTracksWhenTheHouseSwings) {
  StartAt(1);
  // Set before the swing, because in Auto turning the house would bring in the work view, as the
  // excavator case above shows.
  Director().SetMode(CameraMode::Follow);
  FollowCamera& cam = View("ExcavatorCam");
  const Transform& tracks = Obj("Excavator").transform();
  Hold(ArmAxis::kBody, 1.0f);
  StepSeconds(2.0);
  Release();
  const Transform& house = *Obj("Excavator").GetComponent<ExcavatorControl>()->body;
  // A dot product under 0.5 means more than 60 degrees between house and tracks. Without that much
  // swing, a camera that wrongly followed the house could still pass the check below.
  ASSERT_LT(glm::dot(house.forward(), tracks.forward()), 0.5f) << "the house has swung well round";
  StepSeconds(1.5);
  // Height is dropped so that the camera's downward tilt does not count, only its heading. The
  // limit of 0.95 allows about 18 degrees.
  const auto flat = [](Vec3 v) { return glm::normalize(Vec3(v.x, 0.0f, v.z)); };
  EXPECT_GT(glm::dot(flat(cam.transform().forward()), flat(tracks.forward())), 0.95f) << "looking along the tracks";
  // Compares addresses: the camera must follow the machine's root transform itself, not the house
  // that turns on it.
  EXPECT_EQ(cam.target.get(), &tracks);
}

// The top view keeps north up, as the mini-map does, whichever way the machine faces.
TEST_F(WorkCameraTest, TheTopViewKeepsNorthUpWhicheverWayTheMachineFaces) {
  for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
    SCOPED_TRACE(heading);
    StartAt(1);
    Transform& machine = Obj("Excavator").transform();
    const Vec3 at = machine.position();
    machine.SetLocalEulerAngles(Vec3(0.0f, heading, 0.0f));
    Director().SetMode(CameraMode::Top);
    StepSeconds(2.0);
    const Transform& cam = View("ExcavatorCam").transform();
    const Vec3 up = cam.up();
    // A camera that looks steeply down has its up vector lying mostly along the ground, so that
    // vector tells which way the top of the picture points. North is +z, and 0.99 allows about 8
    // degrees.
    EXPECT_GT(glm::normalize(Vec3(up.x, 0.0f, up.z)).z, 0.99f) << "north at the top of the picture";
    EXPECT_GT(cam.position().y, at.y + 15.0f);
    EXPECT_TRUE(OnScreen(machine.position()));
    // With the picture fixed to north, the way ahead can lie toward any edge. At heading 180 the
    // point is 8 units south, toward the bottom of the picture.
    EXPECT_TRUE(OnScreen(machine.position() + machine.forward() * 8.0f)) << "the way ahead in sight";
  }
}

TEST_F(WorkCameraTest, TheViewKeyAndButtonCycleTheViewsAndTheChoiceSticks) {
  StartAt(1);
  PressViewKey();
  EXPECT_EQ(Director().mode(), CameraMode::Follow);
  EXPECT_EQ(Label(), "View: Follow");
  // Follow is stored as 1. The fallback of -1 differs from it, so a choice that was never written
  // fails here.
  EXPECT_EQ(ProgressStore::Of(engine).store().GetInt(CameraDirector::kStoreKey, -1), 1);
  Hold(ArmAxis::kArm, 1.0f);
  StepSeconds(0.5);
  Release();
  EXPECT_FALSE(Director().workViewOn()) << "follow means follow, also while the arm moves";

  // A new mission (and the next run) keeps the choice.
  StartAt(1);
  // The mode was not set again after the restart, so it can only have come from the kept choice.
  EXPECT_EQ(Director().mode(), CameraMode::Follow);
  EXPECT_EQ(Label(), "View: Follow");

  ASSERT_TRUE(Press("CameraButton"));  // the on-screen button does what the key does
  Steps(1);
  EXPECT_EQ(Director().mode(), CameraMode::Work);
  EXPECT_TRUE(Director().workViewOn()) << "the work view without moving the arm";
  FollowCamera& now = View("ExcavatorCam");
  EXPECT_TRUE(now.hasView());

  PressViewKey();
  EXPECT_EQ(Director().mode(), CameraMode::Top);
  StepSeconds(2.0);
  const Vec3 machine = Obj("Excavator").transform().position();
  EXPECT_GT(now.transform().position().y, machine.y + 15.0f) << "high over the machine";
  EXPECT_TRUE(OnScreen(machine));

  PressViewKey();
  EXPECT_EQ(Director().mode(), CameraMode::Auto);
  EXPECT_EQ(Label(), "View: Auto");
}

TEST_F(WorkCameraTest, TheWorkViewStandsWhereNothingElseHidesTheTool) {
  // Runs the same short swing with and without the block, so the block is the only difference
  // between the two standpoints. The run without it must come first, since the other needs usual_.
  const auto workView = [&](bool wall) {
    StartAt(1);
    FollowCamera& cam = View("ExcavatorCam");
    if (wall) {
      // A block on the line from the usual standpoint to the bucket.
      const Vec3 bucket = Bucket();
      GameObject& block = engine.CreateObject("Block");
      // The mix factor of 0.6 puts the block's centre 60 percent of the way from the camera to the
      // bucket. It is in place before the arm moves, and so before the work view comes in.
      block.transform().SetPosition(glm::mix(usual_, bucket, 0.6f));
      block.AddComponent<BoxCollider>().size = Vec3(3.0f);
      Steps(1);
    }
    Hold(ArmAxis::kBody, 1.0f);
    StepSeconds(0.1);
    Release();
    StepSeconds(1.5);
    EXPECT_TRUE(Director().workViewOn());
    return cam.transform().position();
  };
  usual_ = workView(false);
  const Vec3 other = workView(true);
  EXPECT_GT(glm::length(other - usual_), 5.0f) << "another standpoint";
  const Vec3 bucket = Bucket();
  // The ray ends 0.7 units short of the bucket's point. No hit passes, and so does a first hit on
  // anything other than the block, such as the machine itself.
  const std::optional<RaycastHit> hit =
      PhysicsWorld::Of(engine).Raycast(other, glm::normalize(bucket - other), glm::length(bucket - other) - 0.7f);
  EXPECT_TRUE(!hit || hit->collider->gameObject().name != "Block") << "the block is not in the way";
}

TEST_F(WorkCameraTest, ThePickersWorkViewSeesTheHydrantPastTheParkedMachinesAndTheShedRoof) {
  // Mission 5 starts among parked machines: the loader and the shed on the
  // picker's left, the crane with its raised boom on its right. Driven up
  // beside the shed, the low view on the left would stand over its roof.
  struct Case {
    const char* name;
    // Without a value the picker stays where the mission put it.
    std::optional<scene::Pose> pose;
  };
  const Case cases[] = {
      {"where the mission starts", std::nullopt},
      {"beside the shed", scene::Pose{{100.0f, kMagnetPickerRig.rootHeight + kMap.groundTop, 128.0f}, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAt(5);
    // Placed before the arm moves, so the work view is chosen from this spot.
    if (c.pose) Place("MagnetPicker", *c.pose);
    Hold(ArmAxis::kArm, -1.0f);
    StepSeconds(0.4);
    Release();
    StepSeconds(1.2);
    ASSERT_TRUE(Director().workViewOn());
    FollowCamera& cam = View("MagnetPickerCam");
    // At full weight the camera has finished blending, so the position read next is the standpoint
    // itself and not a point on the way to it.
    ASSERT_FLOAT_EQ(cam.viewWeight(), 1.0f);
    const Vec3 eye = cam.transform().position();
    const Vec3 hydrant = Obj("Hydrant").transform().position();
    Vec3 magnet(0.0f);
    for (Collider* m : Obj("MagnetPicker").GetComponentsInChildren<Collider>())
      if (m->gameObject().CompareTag("Magnet")) magnet = m->transform().position();
    ASSERT_TRUE(OnScreen(magnet));
    ASSERT_TRUE(OnScreen(hydrant));

    struct Hider {
      const char* name;
      const GameObject* object;
    };
    // Of the shed only the roof counts, while the crane and the loader are taken whole.
    const Hider hiders[] = {
        {"the shed roof", &Obj("DepotShed").transform().Find("Roof")->gameObject()},
        {"the crane", &Obj("MobileMagnetCrane")},
        {"the loader", &Obj("Loader")},
    };
    for (const Hider& h : hiders) {
      SCOPED_TRACE(h.name);
      // Uses what is drawn rather than the colliders, since the question is what the player sees.
      // An object that yields no box stops the test.
      const std::optional<DrawnBox> box = DrawnBounds(*h.object);
      ASSERT_TRUE(box);
      const auto inside = [&](Vec3 p) {
        return glm::all(glm::greaterThanEqual(p, box->lo)) && glm::all(glm::lessThanEqual(p, box->hi));
      };
      // Samples the line at 101 points, one percent apart, ends included. On a line of 20 units
      // that is a point every 0.2 units, fine enough for objects of this size.
      const auto hides = [&](Vec3 to) {
        bool hidden = false;
        for (int i = 0; i <= 100; ++i) hidden = hidden || inside(glm::mix(eye, to, 0.01f * static_cast<float>(i)));
        return hidden;
      };
      EXPECT_FALSE(inside(eye)) << "the camera stands in it";
      EXPECT_FALSE(hides(hydrant)) << "it stands between the camera and the hydrant";
      EXPECT_FALSE(hides(magnet)) << "it stands between the camera and the magnet";
    }
  }
}

TEST_F(WorkCameraTest, AStoredValueThatIsNoViewStartsInAuto) {
  // Follow is stored as 1 and there are four views, so -1 and 4 try the values next to either end,
  // and 99 one far off.
  for (int stored : {-1, 4, 99}) {
    SCOPED_TRACE(stored);
    // Written before the mission starts, because the kept choice is taken up at the start.
    ProgressStore::Of(engine).store().SetInt(CameraDirector::kStoreKey, stored);
    StartAt(1);
    EXPECT_EQ(Director().mode(), CameraMode::Auto);
    EXPECT_EQ(Label(), "View: Auto");
  }
}

TEST_F(WorkCameraTest, TheKeyDoesNothingWhilePaused) {
  StartAt(1);
  ASSERT_TRUE(Press("PauseButton"));
  Steps(1);
  PressViewKey();
  // Had the key counted, the mode would now be Follow, the next one after Auto.
  EXPECT_EQ(Director().mode(), CameraMode::Auto);
}

TEST_F(WorkCameraTest, TheMissionsOwnCamerasWinAndTheWorkersIsNeverTurned) {
  StartAt(1);
  ASSERT_TRUE(Press("CameraButton"));  // Follow
  ASSERT_TRUE(Press("CameraButton"));  // Work: turned without the arm moving
  Steps(2);
  // Makes sure there is a turned view to lose, so that finding it gone under the closing camera
  // means something.
  ASSERT_TRUE(View("ExcavatorCam").hasView());

  // A closing camera switched on over the machine's renders as it was placed.
  GameObject& closing = Obj("AnimCam");
  const Vec3 placed = closing.transform().position();
  closing.SetActive(true);
  Steps(5);
  EXPECT_EQ(Current(), closing.GetComponent<Camera>());
  // Compared exactly: after five steps nothing may have moved this camera at all.
  EXPECT_EQ(closing.transform().position(), placed);
  EXPECT_FALSE(View("ExcavatorCam").hasView()) << "put away while another camera shows";
  closing.SetActive(false);
  Steps(1);  // the machine's camera shows again, and with it the view button

  // The hand-over to the worker on foot: his camera follows him in any mode,
  // so his walking keeps the frame he walks in.
  ASSERT_TRUE(Press("CameraButton"));  // Top
  // Called directly in place of driving to the parking spot. The mode is Top at this point, a view
  // that would turn a machine's camera, so the worker's camera having no view shows that the mode
  // leaves it alone.
  Obj("ExcavatorParking").GetComponent<Parking>()->ExcavNextTask();
  Steps(5);
  FollowCamera& worker = View("WorkerCam");
  EXPECT_EQ(Current(), worker.gameObject().GetComponent<Camera>());
  EXPECT_FALSE(worker.hasView());
  EXPECT_EQ(Obj("Worker").GetComponent<WorkerDriver>()->viewReference.get(), worker.target.get())
      << "read in the heading his camera keeps";
  const Vec3 before = Obj("Worker").transform().position();
  Hold(WalkAxis::kY, 1.0f);
  StepSeconds(1.0);
  Release();
  const Vec3 walked = Obj("Worker").transform().position() - before;
  const Vec3 look = worker.transform().forward();
  // Both directions are flattened, since the camera also looks downward. The limit of 0.9 allows
  // about 26 degrees between his path and the view.
  EXPECT_GT(glm::dot(glm::normalize(Vec3(walked.x, 0, walked.z)), glm::normalize(Vec3(look.x, 0, look.z))), 0.9f)
      << "forward on the stick is forward in the view";
}

// The work view as a player sees it, rendered offscreen at 1280 x 720: the
// bucket or magnet and the step's target it works at, both in the picture.
class WorkCameraScreenshotTest : public WorkCameraTest {
 protected:
  ExcavatorControl& Arm() { return *Obj("Excavator").GetComponent<ExcavatorControl>(); }
  Digging& Dig() { return *Arm().hand->gameObject().GetComponent<Digging>(); }
  // Boom and Swing read the joints' present angles. MoveJoint gets them as callbacks, so it can
  // read them again while the arm moves.
  float Boom() { return Folded(Arm().lBow->localEulerAngles().x); }
  float Swing() { return Folded(Arm().body->localEulerAngles().y); }
  Vec3 Magnet(const std::string& machine) {
    // The first collider tagged as a magnet gives the point. With none, the world origin is
    // returned.
    for (Collider* c : Obj(machine).GetComponentsInChildren<Collider>(true))
      if (c->gameObject().CompareTag("Magnet")) return c->transform().position();
    return Vec3(0.0f);
  }
  Vec3 Target() {
    // The first target stands for the step. The function returns a value, so it cannot use a fatal
    // ASSERT. An empty list is therefore recorded as a failure, and the origin is returned to keep
    // the test running.
    const std::vector<GameObject*> t = engine.FindObjectOfType<MissionObjective>()->CurrentTargets();
    EXPECT_FALSE(t.empty());
    return t.empty() ? Vec3(0.0f) : t.front()->transform().position();
  }
  // The arm moved a little, then still for a moment: the blend is over, the hold not.
  void Nudge(const char* axis, float value, double seconds = 0.6) {
    Hold(axis, value);
    StepSeconds(seconds);
    input().ReleaseAxis(axis);
    // This wait has to be longer than the camera's blend and shorter than the director's hold.
    // Otherwise the picture would show a view that is half turned or already going back.
    StepSeconds(1.2);
  }
  // Inside the picture and clear of its edges.
  static void ExpectInPicture(const Camera& camera, Vec3 point, const char* what) {
    // With the margin of 60, x must lie between 60 and 1220 and y between 60 and 660. The label
    // goes on every check, so a failure names the point that missed.
    const BeaconView v = ViewOf(camera, kScreen, point);
    EXPECT_TRUE(v.onScreen) << what;
    EXPECT_GT(v.screen.x, 60.0f) << what;
    EXPECT_LT(v.screen.x, kScreen.x - 60.0f) << what;
    EXPECT_GT(v.screen.y, 60.0f) << what;
    EXPECT_LT(v.screen.y, kScreen.y - 60.0f) << what;
  }
};

TEST_F(WorkCameraScreenshotTest, TheWorkViewShowsTheToolAndItsTargetInMissionsOneFiveSixAndSeven) {
  WS_REQUIRE_GL();
  struct Case {
    const char* file;
    // Brings the scene to the moment to be pictured. An ASSERT that fails inside it leaves only
    // this lambda, and the loop goes on to its own check of the work view.
    std::function<void()> play;
    // A callback because the tool has moved by the time play is done, so its position must be read
    // afterwards.
    std::function<Vec3()> tool;
  };
  const auto bucket = [&] { return Arm().hand->position(); };
  const MapLayout::ExcavatorWork& w = kMap.excavatorWork;
  const Case cases[] = {
      {"work_m1_dig.png",
       [&] {
         StartAt(1);
         Nudge(ArmAxis::kArm, -1.0f);
       },
       bucket},
      {"work_m1_dump.png",
       [&] {
         StartAt(1);
         ASSERT_TRUE(HoldUntil(
             ArmAxis::kArm, -1.0f, [&] { return Dig().digDone(); }, 6.0));
         StepSeconds(1.0);
         // The boom goes to its carrying angle before the house swings.
         ASSERT_TRUE(MoveJoint(
             ArmAxis::kArm, [&] { return Boom(); }, w.carryBoom));
         // Swung short of the yellow place, then the last bit: the bucket over it, still full.
         ASSERT_TRUE(MoveJoint(
             ArmAxis::kBody, [&] { return Swing(); }, w.dumpSwing + 12.0f));
         // The swing before this stops 12 degrees from the dump angle. Finishing it with Nudge
         // means the arm has only just moved when the picture is taken, so the work view is still
         // held.
         Nudge(ArmAxis::kBody, -1.0f, 0.3);
       },
       bucket},
      {"work_m6_dig.png",
       [&] {
         StartAt(6);
         Nudge(ArmAxis::kArm, -1.0f);
       },
       bucket},
      {"work_m7_pipe.png",
       [&] {
         StartAt(7);
         Place("MobileMagnetCrane", {{76.0f, -2.1f, 141.0f}, 0.0f});
         Nudge(ArmAxis::kArm, -1.0f);
       },
       [&] { return Magnet("MobileMagnetCrane"); }},
      {"work_m5_hydrant.png",
       [&] {
         StartAt(5);
         Nudge(ArmAxis::kArm, -1.0f, 0.4);
       },
       [&] { return Magnet("MagnetPicker"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    c.play();
    ASSERT_TRUE(Director().workViewOn());
    // Drawn only for the picture: the play before it runs headless, at speed.
    auto backend = MakeOffscreenBackend(engine);
    // Two frames run with the backend in place, so there is a drawn picture to capture. The checks
    // below read the camera and the points after them, and so match the saved image.
    engine.RunFrames(2, kStep);
    Picture pic = Capture(*backend);
    EXPECT_TRUE(WritePng(TestOutput(c.file).string(), pic.rgba, pic.width, pic.height));
    const Camera* camera = Current();
    ASSERT_TRUE(camera);
    ExpectInPicture(*camera, c.tool(), "the tool");
    ExpectInPicture(*camera, Target(), "its target");
  }
}

TEST_F(WorkCameraScreenshotTest, TheTopViewLooksDownOnTheMachineWithTheWayAheadInSight) {
  WS_REQUIRE_GL();
  StartAt(1);
  Director().SetMode(CameraMode::Top);
  StepSeconds(1.5);
  auto backend = MakeOffscreenBackend(engine);
  engine.RunFrames(2, kStep);
  Picture pic = Capture(*backend);
  EXPECT_TRUE(WritePng(TestOutput("work_top.png").string(), pic.rgba, pic.width, pic.height));
  const Camera* camera = Current();
  ASSERT_TRUE(camera);
  const Transform& machine = Obj("Excavator").transform();
  ExpectInPicture(*camera, machine.position(), "the machine");
  ExpectInPicture(*camera, machine.position() + machine.forward() * 8.0f, "the ground ahead");
  // A forward y below -0.8 means the camera looks more than about 53 degrees below the horizon. It
  // need not look straight down.
  EXPECT_LT(camera->transform().forward().y, -0.8f) << "looking down";
}

}  // namespace
}  // namespace ws::test
