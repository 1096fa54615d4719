#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "MissionSceneFixture.h"
#include "game/common/ControlAxes.h"
#include "game/common/StepHints.h"
#include "game/excavation/ExcavatorControl.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/gameplay/ConstructionMap.h"

namespace ws {
namespace {

// Machines on the real scene and physics meet as heavy machines: one the
// player drives into another that nobody drives, at full throttle for
// seconds, moves it a few centimetres at most.
struct Shove {
  const char* pushed;
  float pushedHeading;
  float fromHeading;  // the crane comes in along this heading, nose first
  float startGap;     // m between the roots at the start: a metre short of touching
};

std::ostream& operator<<(std::ostream& os, const Shove& s) {
  return os << s.pushed << " from heading " << s.fromHeading;
}

class ParkedMachineTest : public test::MissionSceneTest, public ::testing::WithParamInterface<Shove> {
 protected:
  void SetUp() override { StartMission(2); }  // the crane is the one driven
};

TEST_P(ParkedMachineTest, ADrivenCraneShovingItMovesItAFewCentimetresAtMost) {
  const Shove& s = GetParam();
  // Open dirt in the north yard.
  const Vec3 at(150.0f, 0.0f, 170.0f);
  GameObject& pushed = Obj(s.pushed);
  pushed.transform().SetPositionAndRotation(Vec3(at.x, -2.1f, at.z), QuatFromEuler(Vec3(0.0f, s.pushedHeading, 0.0f)));
  const float a = glm::radians(s.fromHeading);
  const Vec2 way(std::sin(a), std::cos(a));
  const Vec2 from = Vec2(at.x, at.z) - s.startGap * way;
  Place("MobileMagnetCrane", scene::Pose{{from.x, -2.1f, from.y}, s.fromHeading});
  ASSERT_FALSE(Drive(s.pushed).driverControl());
  const Vec3 before = pushed.transform().position();
  const Vec3 craneBefore = Obj("MobileMagnetCrane").transform().position();

  const Vec2 beyond = Vec2(at.x, at.z) + 30.0f * way;
  DriveToward(
      Obj("MobileMagnetCrane"), beyond, 1.0f, [] { return false; }, 5.0);
  StepSeconds(1.0);
  EXPECT_GT(glm::distance(Obj("MobileMagnetCrane").transform().position(), craneBefore), 0.5f)
      << "the crane came up against it";
  EXPECT_LT(glm::distance(pushed.transform().position(), before), 0.05f);
  EXPECT_EQ(pushed.GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::None)
      << "held by weight, not frozen";
}

INSTANTIATE_TEST_SUITE_P(Machines, ParkedMachineTest,
                         ::testing::Values(Shove{"Mixture", 0.0f, 90.0f, 6.6f}, Shove{"Mixture", 0.0f, 0.0f, 9.5f},
                                           Shove{"Roller", 0.0f, 90.0f, 6.5f}, Shove{"Loader", 0.0f, 90.0f, 6.5f},
                                           Shove{"Buldozer", 0.0f, 90.0f, 7.0f}, Shove{"Excavator", 90.0f, 0.0f, 7.0f}),
                         [](const auto& info) {
                           return std::string(info.param.pushed) + "From" +
                                  std::to_string(static_cast<int>(info.param.fromHeading));
                         });

// The excavator's arm swung into a machine parked beside it stops at its body
// instead of being drawn through it, and swings away again; with the machine
// gone the same swing goes all the way round.
class ArmIntoMachineTest : public test::MissionSceneTest {
 protected:
  void SetUp() override { StartMission(1); }  // the excavator is the one driven
  float Swing() { return Folded(Obj("Excavator").GetComponent<ExcavatorControl>()->body->localEulerAngles().y); }
  // Drawn parts of the excavator's upper body whose middle lies inside the crane's hull.
  int PartsInsideTheCrane() {
    const BoxCollider* hull = nullptr;
    for (BoxCollider* c : Obj("MobileMagnetCrane").GetComponentsInChildren<BoxCollider>())
      if (c->gameObject().CompareTag("Excavator")) hull = c;
    EXPECT_TRUE(hull);
    if (!hull) return -1;
    const Transform& h = hull->transform();
    int inside = 0;
    for (MeshRenderer* r : Obj("Excavator")
                               .GetComponent<ExcavatorControl>()
                               ->body->gameObject()
                               .GetComponentsInChildren<MeshRenderer>()) {
      const Vec3 local = h.InverseTransformPoint(r->transform().position()) - hull->center;
      const Vec3 half = 0.5f * hull->size;
      if (std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z) ++inside;
    }
    return inside;
  }
};

TEST_F(ArmIntoMachineTest, SwungIntoAParkedCraneTheArmStopsAtItsBody) {
  // The crane parked north of the excavator, square across the arm's swing.
  Obj("MobileMagnetCrane")
      .transform()
      .SetPositionAndRotation(Vec3(129.5f, -2.1f, 157.2f), QuatFromEuler(Vec3(0.0f, 90.0f, 0.0f)));
  StepSeconds(1.0);
  EXPECT_FALSE(HoldUntil(
      ArmAxis::kBody, -1.0f, [&] { return Swing() <= -90.0f; }, 4.0))
      << "the swing went through the crane";
  EXPECT_LT(Swing(), -20.0f) << "it swung until it met the crane";
  EXPECT_EQ(PartsInsideTheCrane(), 0);
  // Away from it the arm swings freely.
  ASSERT_TRUE(MoveJoint(
      ArmAxis::kBody, [&] { return Swing(); }, 30.0f));
}

TEST_F(ArmIntoMachineTest, WithNothingInTheWayTheSameSwingGoesRound) {
  ASSERT_TRUE(MoveJoint(
      ArmAxis::kBody, [&] { return Swing(); }, -90.0f));
  ASSERT_TRUE(MoveJoint(
      ArmAxis::kBody, [&] { return Swing(); }, 90.0f));
}

// The loader's forks reach 1.4 m beyond its hull: driven at a building they
// stop at the wall with the loader, not inside it.
class LoaderForksTest : public test::MissionSceneTest {
 protected:
  void SetUp() override { StartMission(8); }  // the loader is the one driven
};

TEST_F(LoaderForksTest, DrivenIntoAWallTheForksStopAtIt) {
  // Warehouse B's north wall at z 55; the loader comes south at it.
  const float wallZ = 55.0f;
  Place("Loader", scene::Pose{{112.0f, -2.22f, 63.0f}, 180.0f});
  DriveToward(
      Obj("Loader"), Vec2(112.0f, 30.0f), 1.0f, [] { return false; }, 5.0);
  // The tine tips: 1.4 m ahead of the carriage, along the loader's heading.
  const Vec3 tips = Obj("ForkCarriage").transform().TransformPoint(Vec3(0.0f, 0.05f, 1.4f));
  EXPECT_GT(tips.z, wallZ - 0.05f) << "the forks went into the wall";
  EXPECT_LT(tips.z, wallZ + 0.5f) << "the loader drove up to the wall";
}

// Every machine the player drives first, driven flat out at a tree, a pine, a
// street lamp and a barrier stood on open ground, head on and near its corner:
// it comes up against the prop and stops there, its hull never past the prop's
// near face.
struct PropRam {
  int mission;
  const char* machine;
};

class PropRamTest : public test::MissionSceneTest {};

TEST_F(PropRamTest, DrivenIntoEachPropKindAMachineStopsAtIt) {
  using K = MapLayout::PropKind;
  const std::vector<PropRam> machines{{1, "Excavator"}, {2, "MobileMagnetCrane"}, {3, "Van"},
                                      {4, "Loader"},    {5, "MagnetPicker"},      {10, "Mixture"}};
  const std::vector<std::pair<K, const char*>> props{
      {K::Tree, "Tree"}, {K::Pine, "Pine"}, {K::Lamp, "StreetLamp"}, {K::Barrier, "Barrier"}};
  const Vec2 start(125.0f, -120.0f);  // open country south of the map
  const float ahead = 15.0f;
  for (const PropRam& m : machines)
    for (const auto& [kind, name] : props)
      for (const float off : {0.0f, 0.9f}) {
        SCOPED_TRACE(std::string(m.machine) + " into a " + name + " " + std::to_string(off) + " m off its line");
        StartMission(m.mission);
        Steps(2);
        const Vec2 at = start + Vec2(off, ahead);
        BuildProp(Obj("Map").transform(), MapLayout::Prop{kind, at, 0.0f, 1.0f}, 900, kMap.groundTop);
        float near = at.y;  // the prop's collider's face towards the machine
        for (const Collider* c : Obj("Map")
                                     .transform()
                                     .GetChild(Obj("Map").transform().childCount() - 1)
                                     ->gameObject()
                                     .GetComponentsInChildren<Collider>())
          if (const auto box = ColliderBox(*c)) near = std::min(near, box->lo.z);
        GameObject& machine = Obj(m.machine);
        Place(m.machine, scene::Pose{Vec3(start.x, machine.transform().position().y + 0.05f, start.y), 0.0f});
        float front = 0.0f;  // of the hull, ahead of the root
        for (const Collider* c : machine.GetComponentsInChildren<Collider>())
          if (c->gameObject().name == "Hull")
            if (const auto box = ColliderBox(*c)) front = box->hi.z - machine.transform().position().z;
        ASSERT_GT(front, 0.5f);
        float furthest = -1e9f;
        DriveToward(
            machine, start + Vec2(0.0f, 3.0f * ahead), 1.0f,
            [&] {
              furthest = std::max(furthest, machine.transform().position().z + front);
              return false;
            },
            9.0);
        EXPECT_LT(furthest, near + 0.3f) << "the hull went into the prop";
        EXPECT_GT(furthest, near - 3.5f) << "it came up against the prop";
        EXPECT_LT(std::abs(Drive(m.machine).speed()), 0.5f) << "it stands";
      }
}

}  // namespace
}  // namespace ws
