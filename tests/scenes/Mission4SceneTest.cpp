#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MissionSceneFixture.h"
#include "game/common/RouteGuide.h"
#include "game/common/StepHints.h"
#include "game/flow/GameManager.h"
#include "game/pipework/MagneticpickerControl.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace ws {
namespace {

// Mission 4 on the real scene and physics: the loader onto its place, then the
// picker's magnet lifts the pipe off the forks and lays it between the warehouses.
class Mission4SceneTest : public test::MissionSceneTest {
 protected:
  void SetUp() override { StartMission(4); }

  GameObject& Loader() { return Obj("Loader"); }
  GameObject& Picker() { return Obj("MagnetPicker"); }
  GameObject& Pipe() { return Obj("Lev4Pipe"); }
  MagneticpickerControl& Arm() { return *Picker().GetComponent<MagneticpickerControl>(); }
  float Boom() { return Arm().Piston->localEulerAngles().x; }
  GameObject& Magnet() {
    for (Collider* c : Picker().GetComponentsInChildren<Collider>())
      if (c->gameObject().CompareTag("Magnet")) return c->gameObject();
    return Picker();
  }
  GameObject& PlaceArrow() {
    Transform& detector = Obj("PipeDetector").transform();
    for (int i = 0; i < detector.childCount(); ++i)
      if (detector.GetChild(i)->gameObject().name == "PlaceArrow") return detector.GetChild(i)->gameObject();
    return Obj("PipeDetector");
  }
  StepHints& Hints() { return *engine.FindObjectOfType<StepHints>(); }
  // Stands the picker heading `yaw` with its boom's foot `metres` short of the pipe's middle.
  void StandBefore(float yaw, float metres) {
    const Vec3 pipeAt = Pipe().transform().position();
    const Transform& t = Picker().transform();
    const Vec3 base = Arm().Piston->position(), root = t.position(), f = t.forward();
    const float foot = glm::dot(Vec2(base.x - root.x, base.z - root.z), glm::normalize(Vec2(f.x, f.z)));
    const float r = glm::radians(yaw);
    const Vec2 at = Vec2(pipeAt.x, pipeAt.z) - (metres + foot) * Vec2(std::sin(r), std::cos(r));
    Place("MagnetPicker", scene::Pose{{at.x, -2.159f, at.y}, yaw});
  }
  bool OnTheMagnet() { return Pipe().transform().parent() == Magnet().transform().parent(); }

  void ParkTheLoader() {
    const scene::Pose& parked = kMap.mission4.loaderParking;
    scene::Pose before = parked;
    // The approach runs towards lower z: 8 units before the place to a target 6 units beyond it,
    // so the loader does not slow down on the way in.
    before.position.z += 8.0f;
    Place("Loader", before);
    ASSERT_TRUE(DriveToward(
        Loader(), Vec2(parked.position.x, parked.position.z - 6.0f), 1.0f,
        [&] { return !Drive("Loader").driverControl(); }, 10.0));
  }
};

TEST_F(Mission4SceneTest, StartUpGivesTheLoaderWithItsPipeAndPlacesThePicker) {
  EXPECT_TRUE(Drive("Loader").driverControl());
  EXPECT_TRUE(Active("LoaderCam"));
  EXPECT_TRUE(Active("Lev4Pipe"));
  EXPECT_FALSE(Drive("MagnetPicker").driverControl());
  EXPECT_LT(glm::distance(Picker().transform().position(), kMap.fixed.magnetPickerMission4.position), 0.05f);
  EXPECT_EQ(Instruction(), "Drive the Loader to the colonial house");
  // The pipe lies on the forks, clear of the raised magnet.
  const float forks = Obj("ForkCarriage").transform().position().y;
  EXPECT_GT(Pipe().transform().position().y, forks);
}

TEST_F(Mission4SceneTest, TheLoaderParksAndThePickerLaysThePipeBetweenTheBuildings) {
  ParkTheLoader();
  EXPECT_LT(glm::distance(Loader().transform().position(), kMap.mission4.loaderParking.position), 0.05f);
  // The picker gets its controls some time after the loader has parked, so this waits up to 3.2 s
  // instead of checking at once.
  ASSERT_TRUE(StepUntil([&] { return Drive("MagnetPicker").driverControl(); }, 3.2));
  EXPECT_TRUE(Active("PickerCtrl"));
  EXPECT_TRUE(Active("MagnetPickerCam"));
  EXPECT_EQ(Instruction(), "Pick the pipe from loader using magnet and place it between buildings");

  // Along the verge towards the pipe's end, arm down to its height, on until the magnet touches it.
  const Vec3 pipeAt = Pipe().transform().position();
  // Yaw 90 faces +x, so the picker stands 9 units short of the pipe and looks along it. The drive
  // target lies 4 units past the pipe's position, which keeps the steering steady until contact.
  Place("MagnetPicker", scene::Pose{{pipeAt.x - 9.0f, -2.159f, pipeAt.z}, 90.0f});
  ASSERT_TRUE(MoveJoint(
      "ExcvatorArm", [&] { return Boom(); }, 30.0f));
  ASSERT_TRUE(DriveToward(
      Picker(), Vec2(pipeAt.x + 4.0f, pipeAt.z), 1.0f, [&] { return OnTheMagnet(); }, 10.0))
      << "magnet at " << Magnet().transform().position().x << ", " << Magnet().transform().position().y;
  StepSeconds(1.1);
  EXPECT_TRUE(Active("PipeDetector"));
  // Taken before the boom goes up, as the baseline for the rise. Going from 30 to 45 makes
  // MoveJoint hold the axis at +1.
  const float hanging = Pipe().transform().position().y;
  ASSERT_TRUE(MoveJoint(
      "ExcvatorArm", [&] { return Boom(); }, 45.0f));
  EXPECT_GT(Pipe().transform().position().y, hanging + 1.0f) << "it rises with the boom";
  GameObject& arrow = PlaceArrow();
  EXPECT_TRUE(arrow.activeInHierarchy()) << "the place is marked while the pipe is carried";

  // To the gap between the warehouses.
  const Vec3 place = Obj("GapPlace").transform().position();
  // Moves the picker with the pipe still hanging on it: 11 units from the gap on z, with yaw 180
  // facing it.
  Place("MagnetPicker", scene::Pose{{place.x, -2.159f, place.z + 11.0f}, 180.0f});
  ASSERT_TRUE(DriveToward(
      Picker(), Vec2(place.x, place.z), 1.0f, [&] { return !Pipe().GetComponent<BoxCollider>()->enabled(); }, 10.0));
  EXPECT_TRUE(Active("GapCam"));
  EXPECT_FALSE(Active("MagnetPickerCam"));
  // Rounds to three steps, enough for the arrow to react but well before the pipe has to be
  // settled.
  StepSeconds(0.05);
  EXPECT_FALSE(arrow.activeInHierarchy()) << "nothing points at the place once the pipe lies there";
  StepSeconds(1.1);
  EXPECT_LT(glm::distance(Pipe().transform().position(), place), 1e-3f);
  EXPECT_FALSE(GameManager::Instance()->isCompleted);
  StepSeconds(3.0);
  EXPECT_TRUE(GameManager::Instance()->isCompleted);
  EXPECT_FALSE(Drive("Loader").driverControl());
  // The loader must still be locked in place at the end, after all the picker's work beside it.
  EXPECT_EQ(Loader().GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll);
}

struct PickCase {
  float yaw;     // the picker's heading: 90 along the pipe, 0 across it towards the loader
  float metres;  // from the boom's foot to the pipe's middle
  StepHints::Hint hint;
};

// The picker is told it is in reach just where lowering its magnet picks the
// pipe off the forks: far along the pipe's length, within about a metre across it.
TEST_F(Mission4SceneTest, ThePickerIsInReachJustWhereLoweringPicksThePipe) {
  using Hint = StepHints::Hint;
  const std::vector<PickCase> cases{
      {90.0f, 4.0f, Hint::None},    {90.0f, 7.5f, Hint::None}, {90.0f, 9.0f, Hint::OutOfReach},
      {0.0f, 4.0f, Hint::TooClose}, {0.0f, 5.5f, Hint::None},  {0.0f, 7.0f, Hint::OutOfReach},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE("heading " + std::to_string(c.yaw) + " at " + std::to_string(c.metres) + " m");
    StartMission(4);
    ParkTheLoader();
    ASSERT_TRUE(StepUntil([&] { return Drive("MagnetPicker").driverControl(); }, 3.2));
    StandBefore(c.yaw, c.metres);
    EXPECT_EQ(Hints().hint(), c.hint);
    HoldUntil(
        "ExcvatorArm", -1.0f, [&] { return OnTheMagnet(); }, 4.0);
    EXPECT_EQ(OnTheMagnet(), c.hint == Hint::None) << "boom at " << Boom();
  }
}

// A picker that was in reach stays so while it settles back or creeps on a
// little; only half a metre on does the line change.
TEST_F(Mission4SceneTest, InReachHoldsWhileThePickerSettles) {
  using Hint = StepHints::Hint;
  ParkTheLoader();
  ASSERT_TRUE(StepUntil([&] { return Drive("MagnetPicker").driverControl(); }, 3.2));
  // Backing off across the pipe: where "in reach" goes...
  float leaves = 0.0f;
  for (float d = 5.5f; d < 8.0f && !leaves; d += 0.1f) {
    StandBefore(0.0f, d);
    if (Hints().hint() != Hint::None) leaves = d;
  }
  ASSERT_GT(leaves, 0.0f);
  EXPECT_EQ(Hints().hint(), Hint::OutOfReach);
  // ...and, coming closer again, where it comes back.
  float comes = 0.0f;
  for (float d = leaves; d > 4.0f && !comes; d -= 0.1f) {
    StandBefore(0.0f, d);
    if (Hints().hint() == Hint::None) comes = d;
  }
  ASSERT_GT(comes, 0.0f);
  EXPECT_GT(leaves - comes, 0.35f) << "in reach " << comes << ", out at " << leaves;
  EXPECT_LT(leaves - comes, 0.75f);
}

// The parked loader, pipe on its forks, stops the picker driven into it from
// each side: the picker stands against it and does not slide through.
TEST_F(Mission4SceneTest, ThePickerDrivenIntoTheParkedLoaderStopsAtIt) {
  for (const float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
    SCOPED_TRACE("heading " + std::to_string(heading));
    StartMission(4);
    ParkTheLoader();
    ASSERT_TRUE(StepUntil([&] { return Drive("MagnetPicker").driverControl(); }, 4.0));
    const Vec3 loader = Obj("Loader").transform().position();
    const float a = glm::radians(heading);
    const Vec2 way(std::sin(a), std::cos(a));
    const Vec2 from = Vec2(loader.x, loader.z) - 10.0f * way;
    Place("MagnetPicker", scene::Pose{{from.x, -2.159f, from.y}, heading});
    float furthest = -1e9f;
    DriveToward(
        Obj("MagnetPicker"), Vec2(loader.x, loader.z) + 30.0f * way, 1.0f,
        [&] {
          const Vec3 p = Obj("MagnetPicker").transform().position();
          furthest = std::max(furthest, glm::dot(Vec2(p.x - loader.x, p.z - loader.z), way));
          return false;
        },
        8.0);
    EXPECT_LT(furthest, -2.0f) << "the picker got into the loader";
    EXPECT_GT(furthest, -7.0f) << "it came up against the loader";
    EXPECT_LT(glm::distance(Obj("Loader").transform().position(), loader), 0.05f);
  }
}

// The route the picker is shown ends where it takes the pipe, with a stand bar
// where its front comes to: stood at its end facing the pipe, the magnet
// lowered picks it off the forks. From where the picker takes over and from
// across the road beyond the crossing.
TEST_F(Mission4SceneTest, FromTheRoutesEndThePickerReachesThePipe) {
  const std::vector<Vec2> starts{Vec2(0.0f), Vec2(150.0f, 52.0f)};
  for (const Vec2 start : starts) {
    SCOPED_TRACE("from " + std::to_string(start.x) + ", " + std::to_string(start.y));
    StartMission(4);
    Steps(2);
    EXPECT_FALSE(engine.FindObjectOfType<RouteGuide>()->standMark->activeSelf())
        << "a place to drive onto has no stand bar";
    ParkTheLoader();
    ASSERT_TRUE(StepUntil([&] { return Drive("MagnetPicker").driverControl(); }, 3.2));
    if (start != Vec2(0.0f)) Place("MagnetPicker", scene::Pose{{start.x, -2.159f, start.y}, 0.0f});
    RouteGuide& guide = *engine.FindObjectOfType<RouteGuide>();
    guide.PlanNow();
    ASSERT_TRUE(guide.hasRoute());
    ASSERT_EQ(guide.target(), &Pipe());
    const Vec2 end = guide.route().back();
    const Vec3 pipeAt = Pipe().transform().position();
    // The stand bar lies across the route's end, where the picker's front comes to.
    Steps(1);
    GameObject* stand = guide.standMark.get();
    ASSERT_TRUE(stand);
    EXPECT_TRUE(stand->activeSelf());
    const Vec3 bar = stand->transform().position();
    const float barToPipe = glm::length(Vec2(pipeAt.x - bar.x, pipeAt.z - bar.z));
    EXPECT_LT(barToPipe, glm::length(Vec2(pipeAt.x, pipeAt.z) - end)) << "the bar lies ahead of the route's end";
    EXPECT_NEAR(glm::length(Vec2(bar.x, bar.z) - end), 2.3f, 0.4f) << "at the picker's front";
    const Vec2 to = Vec2(pipeAt.x, pipeAt.z) - end;
    Place("MagnetPicker", scene::Pose{{end.x, -2.159f, end.y}, glm::degrees(std::atan2(to.x, to.y))});
    EXPECT_EQ(Hints().hint(), StepHints::Hint::None) << "in reach at " << end.x << ", " << end.y;
    EXPECT_TRUE(HoldUntil(
        "ExcvatorArm", -1.0f, [&] { return OnTheMagnet(); }, 4.0))
        << "the magnet came down beside the pipe from " << end.x << ", " << end.y << ", " << glm::length(to)
        << " m off";
  }
}

// The pipe's ends stand out beyond the loader: the picker, its magnet raised
// clear, driven at one end from the side stops at it instead of sweeping
// through; once the magnet has the pipe it is no obstacle any more.
TEST_F(Mission4SceneTest, ThePipesEndOnTheForksStopsThePicker) {
  ParkTheLoader();
  ASSERT_TRUE(StepUntil([&] { return Drive("MagnetPicker").driverControl(); }, 3.2));
  ASSERT_TRUE(MoveJoint(
      "ExcvatorArm", [&] { return Boom(); }, 69.0f));
  const Vec3 pipeAt = Pipe().transform().position();
  // Beside the loader's hull (1.2 m either side of its middle), under the pipe's last 0.5 m.
  const float x = pipeAt.x + 2.0f + 1.15f - 0.5f;
  // From the road north of it, past the loader's side (south of the pipe is the garden fence).
  Place("MagnetPicker", scene::Pose{{x, -2.159f, pipeAt.z + 10.0f}, 180.0f});
  float nearest = 1e9f;  // the picker's front
  DriveToward(
      Picker(), Vec2(x, pipeAt.z - 20.0f), 1.0f,
      [&] {
        nearest = std::min(nearest, Picker().transform().position().z - 2.3f);
        return false;
      },
      6.0);
  EXPECT_FALSE(OnTheMagnet());
  EXPECT_GT(nearest, pipeAt.z + 0.35f - 0.3f) << "the picker went through the pipe's end";
  EXPECT_LT(nearest, pipeAt.z + 3.0f) << "it came up to it";
}

}  // namespace
}  // namespace ws
