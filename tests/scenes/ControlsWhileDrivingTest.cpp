// The on-screen controls show only while they act: the machine panels and the
// view button go under the missions' own cameras and while the worker walks,
// the walking stick under the missions' cameras, and each comes back the
// moment what it works is in hand again.
#include <gtest/gtest.h>

#include <string>

#include "MissionSceneFixture.h"
#include "game/common/CameraDirector.h"
#include "game/common/ControlAxes.h"
#include "game/excavation/Parking.h"
#include "game/flow/ProgressStore.h"
#include "platform/render/Camera.h"
#include "scenes/gameplay/MapLayout.h"

namespace ws::test {
namespace {

class ControlsWhileDrivingTest : public MissionSceneTest {
 protected:
  CameraDirector& Director() { return *engine.FindObjectOfType<CameraDirector>(); }
  int StoredView() { return ProgressStore::Of(engine).store().GetInt(CameraDirector::kStoreKey, -1); }
  void PressViewKey() {
    input().PressKey(ControlKey::kCameraView);
    Steps(1);
  }
  // Under a camera the director does not turn, the view key changes nothing.
  void ExpectViewKeyIgnored() {
    const CameraMode before = Director().mode();
    const int stored = StoredView();
    engine.log().ClearCaptured();
    PressViewKey();
    EXPECT_EQ(Director().mode(), before);
    EXPECT_EQ(StoredView(), stored);
    EXPECT_FALSE(engine.log().Contains("Camera view:"));
  }
};

TEST_F(ControlsWhileDrivingTest, UnderAMissionsOwnCameraNoMachineControlOrViewButtonShows) {
  struct Case {
    int mission;
    const char* camera;  // the mission's closing or scripted camera
    const char* panel;   // a machine panel the mission shows while driving
  };
  const Case cases[] = {
      {1, "AnimCam", "ExcCtrl"},    {2, "AnimCamL2", "ExcCtrl"},    {3, "HammerCam", "VehicleCtrl"},
      {4, "GapCam", "VehicleCtrl"}, {10, "RoadCam", "VehicleCtrl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mission ") + std::to_string(c.mission) + ", " + c.camera);
    StartMission(c.mission);
    Steps(2);
    ASSERT_TRUE(Active("VehicleCtrl"));
    EXPECT_TRUE(Active("HandbrakeButton"));
    EXPECT_TRUE(Active(c.panel));
    EXPECT_TRUE(Active("CameraButton"));

    GameObject& cam = Obj(c.camera);
    cam.SetActive(true);
    Steps(1);
    ASSERT_EQ(Camera::Current(engine), cam.GetComponent<Camera>());
    for (const char* off : {"VehicleCtrl", "DriveStick", "HandbrakeButton", "CameraButton"})
      EXPECT_FALSE(Active(off)) << off;
    EXPECT_FALSE(Active(c.panel));
    EXPECT_TRUE(Obj("VehicleCtrl").activeSelf()) << "the mission's own switch is left as it set it";
    EXPECT_FALSE(Press("CameraButton"));
    ExpectViewKeyIgnored();

    // The scripted camera goes and the machine is in hand again: all back.
    cam.SetActive(false);
    Steps(1);
    for (const char* on : {"VehicleCtrl", "HandbrakeButton", "CameraButton"}) EXPECT_TRUE(Active(on)) << on;
    EXPECT_TRUE(Active(c.panel));
  }
}

TEST_F(ControlsWhileDrivingTest, WalkingHidesTheViewButtonAndKeepsTheStoredViewForTheNextMachine) {
  StartMission(1);
  Steps(2);
  ASSERT_TRUE(Press("CameraButton"));  // Follow
  ASSERT_TRUE(Press("CameraButton"));  // Work
  ASSERT_TRUE(Press("CameraButton"));  // Top
  ASSERT_EQ(StoredView(), static_cast<int>(CameraMode::Top));

  Obj("ExcavatorParking").GetComponent<Parking>()->ExcavNextTask();
  Steps(2);
  ASSERT_TRUE(Active("WorkerCam"));
  EXPECT_FALSE(Active("CameraButton")) << "no view to claim over the worker's camera";
  EXPECT_FALSE(Active("VehicleCtrl"));
  EXPECT_TRUE(Active("WorkerCtrl")) << "the walking stick stays: it moves the worker";
  EXPECT_FALSE(Press("CameraButton"));
  ExpectViewKeyIgnored();
  EXPECT_EQ(Director().mode(), CameraMode::Top);

  // A mission's camera over the walk (mission 3's hammering): he is not
  // walked then, so the stick goes too, and comes back with his camera.
  GameObject& scripted = Obj("AnimCam");
  scripted.SetActive(true);
  Steps(1);
  EXPECT_FALSE(Active("WorkerCtrl"));
  EXPECT_FALSE(Active("WalkStick"));
  EXPECT_TRUE(Obj("WorkerCtrl").activeSelf());
  scripted.SetActive(false);
  Steps(1);
  EXPECT_TRUE(Active("WalkStick"));
  EXPECT_FALSE(Active("CameraButton"));

  // Into the bulldozer's basket: driving again, the button is back with the kept choice.
  GameObject& worker = Obj("Worker");
  ASSERT_TRUE(WalkToward(
      worker, kMap.handOver.basketAtMission1, [&] { return !worker.activeSelf(); }, 12.0));
  Steps(1);
  ASSERT_TRUE(Active("BuldozerCam"));
  EXPECT_TRUE(Active("CameraButton"));
  EXPECT_TRUE(Active("VehicleCtrl"));
  EXPECT_EQ(Director().label->text, "View: Top");
  EXPECT_TRUE(Obj("BuldozerCam").GetComponent<FollowCamera>()->hasView()) << "the top view, as stored";
  ASSERT_TRUE(Press("CameraButton"));
  EXPECT_EQ(Director().mode(), CameraMode::Auto);
}

}  // namespace
}  // namespace ws::test
