#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "MissionSceneFixture.h"
#include "platform/physics/Rigidbody.h"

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

}  // namespace
}  // namespace ws
