// Each machine driven on real physics by the player's own axes, measured
// against its row of the drive table (docs/driving.md holds the figures).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "EngineFixture.h"
#include "game/common/ControlAxes.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/StaticScenery.h"
#include "platform/physics/VehicleController.h"
#include "scenes/gameplay/BulldozerRig.h"
#include "scenes/gameplay/ExcavatorRig.h"
#include "scenes/gameplay/VehicleRigs.h"

namespace ws {
namespace {

// PlaceGround and every builder in the table take this one height, so that each machine starts
// standing on the ground.
constexpr float kGround = -2.55f;
constexpr float kStep = 0.02f;  // one physics step per frame

// What a player should feel of one machine. Speeds in m/s, distances in m.
struct DriveRow {
  const char* name;
  std::function<VehicleShell(Engine&)> build;
  float length;         // the machine's own length, which a let-go throttle stops within
  float minCruise;      // forward working speed at full throttle
  float maxTurnRadius;  // full lock at working speed, 0: turns on the spot instead
};

const scene::Pose kAt{Vec3(0.0f), 0.0f};
// clang-format off
const DriveRow kTable[] = {
    {"excavator",     [](Engine& e) { return BuildExcavator(e, kAt, kGround).shell; },   4.4f, 2.4f, 0.0f},
    {"bulldozer",     [](Engine& e) { return BuildBulldozer(e, kAt, kGround).shell; },   4.7f, 2.8f, 0.0f},
    {"loader",        [](Engine& e) { return BuildLoader(e, kAt, kGround).shell; },      5.0f, 5.0f, 8.0f},
    {"van",           [](Engine& e) { return BuildVan(e, kAt, kGround).shell; },         5.2f, 7.5f, 10.0f},
    {"mixer",         [](Engine& e) { return BuildMixer(e, kAt, kGround).shell; },       8.4f, 5.5f, 14.0f},
    {"magnet picker", [](Engine& e) { return BuildMagnetPicker(e, kAt, kGround).shell; }, 4.6f, 5.5f, 9.0f},
    {"magnet crane",  [](Engine& e) { return BuildMagnetCrane(e, kAt, kGround).shell; }, 8.6f, 5.5f, 12.0f},
    {"road roller",   [](Engine& e) { return BuildRoller(e, kAt, kGround).shell; },       4.6f, 3.2f, 8.0f},
};
// clang-format on

std::ostream& operator<<(std::ostream& os, const DriveRow& r) { return os << r.name; }

// Heading in degrees from the ground part of the forward vector: 0 along +z, 90 along +x, so a
// turn to the right raises it. It jumps from 180 to -180, so two headings are compared through
// Turned and not subtracted.
float Yaw(const Transform& t) {
  const Vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

// Signed shortest turn, right positive. From 170 to -170 the remainder is 200, and 200 - 180 gives
// 20 rather than -340. The 540 keeps the sum positive for any two results of Yaw, as fmod keeps
// the sign of its first argument. A turn beyond 180 degrees reads as one the other way, so measure
// over short spans.
float Turned(float from, float to) {
  float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
  return d;
}

class DriveTableTest : public test::EngineTest, public ::testing::WithParamInterface<DriveRow> {
 protected:
  DriveTableTest() {
    PlaceGround(engine, kGround);
    shell = GetParam().build(engine);
    shell.controller->SetDriverControl(true);
    Steps(25);  // settled on its springs
  }
  void Steps(int n) { engine.RunFrames(n, kStep); }
  ScriptedInput& input() { return TouchControls::Of(engine).scripted(); }
  // Writes all three axes every time, so a call that names only the throttle also straightens the
  // steering and releases a handbrake left on by the call before.
  void Levers(float throttle, float steering = 0.0f, float handbrake = 0.0f) {
    input().SetAxis(DriveAxis::kThrottle, throttle);
    input().SetAxis(DriveAxis::kSteering, steering);
    input().SetAxis(DriveAxis::kHandbrake, handbrake);
  }
  float speed() const { return shell.controller->speed(); }
  Vec3 at() const { return shell.root->transform().position(); }

  // Full lever for `seconds`: the speed it settles at and how long it took to
  // reach nine tenths of that.
  struct Run {
    float cruise = 0.0f;
    float secondsToCruise = 0.0f;
  };
  // The lever stays where it is on return, so a StopDistance right after it starts at speed.
  // Cruise is the last sample, not a mean, and the time given must cover at least one step, or
  // there is no last sample.
  Run Hold(float throttle, float seconds) {
    Levers(throttle);
    std::vector<float> v;
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
      Steps(1);
      v.push_back(std::abs(speed()));
    }
    Run r;
    r.cruise = v.back();
    // For a cruise of 5.0 m/s, a first reading of 4.5 or more at index 74 means 75 steps, so 1.5
    // s.
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] >= 0.9f * r.cruise) {
        r.secondsToCruise = static_cast<float>(i + 1) * kStep;
        break;
      }
    return r;
  }
  // Levers as given until the machine stands: the way it went meanwhile.
  float StopDistance(float throttle, float handbrake) {
    Levers(throttle, 0.0f, handbrake);
    const Vec3 from = at();
    for (int i = 0; i < 500 && std::abs(speed()) > 0.05f; ++i) Steps(1);
    EXPECT_LT(std::abs(speed()), 0.05f) << "still rolling after 10 s";
    // Zeroing y leaves the ground distance, so bobbing on the springs adds nothing. It is the
    // straight line between start and end, not the path driven.
    return glm::length(Vec3(at() - from) * Vec3(1.0f, 0.0f, 1.0f));
  }

  VehicleShell shell;
};

TEST_P(DriveTableTest, ReachesWorkingSpeedSoonReversesBrisklyAndStopsWithinItsLength) {
  const DriveRow& row = GetParam();
  const Run ahead = Hold(1.0f, 8.0f);
  const float coast = StopDistance(0.0f, 0.0f);
  // Only regains the speed that the coasting took, so that the handbrake is tried from the same
  // pace. The next Hold releases the handbrake again.
  Hold(1.0f, 8.0f);
  const float braked = StopDistance(0.0f, 1.0f);
  const Run back = Hold(-1.0f, 8.0f);
  const float backCoast = StopDistance(0.0f, 0.0f);
  std::printf(
      "[drive] %-13s cruise %.2f m/s in %.2f s | reverse %.2f m/s in %.2f s | coast %.2f m (back %.2f) | "
      "brake %.2f m\n",
      row.name, ahead.cruise, ahead.secondsToCruise, back.cruise, back.secondsToCruise, coast, backCoast, braked);
  EXPECT_GE(ahead.cruise, row.minCruise);
  EXPECT_LE(ahead.secondsToCruise, 2.0f) << "slow to answer the throttle";
  EXPECT_GE(back.cruise, 0.5f * ahead.cruise) << "reverses at less than half its forward speed";
  EXPECT_LE(back.secondsToCruise, 2.0f);
  EXPECT_LE(coast, 1.2f * row.length) << "rolls on after the throttle is let go";
  EXPECT_LE(backCoast, 1.2f * row.length);
  EXPECT_GT(coast, 0.1f) << "it slows, it does not stop dead";
  EXPECT_LE(braked, coast + 0.01f) << "the handbrake stops it no later than letting go";
}

TEST_P(DriveTableTest, FullLockTurnsTightlyAndTracksTurnOnTheSpot) {
  const DriveRow& row = GetParam();
  if (row.maxTurnRadius > 0.0f) {
    Levers(1.0f, 1.0f);
    // Six seconds let speed and turn settle first, since speed over turn rate gives a radius only
    // on a steady circle.
    Steps(300);
    const float yaw0 = Yaw(shell.root->transform());
    const float v = speed();
    Steps(50);
    // 50 steps last one second. At 5 m/s and 36 degrees a second (0.63 rad/s) the radius is 5 /
    // 0.63, about 7.9 m.
    const float rate = glm::radians(Turned(yaw0, Yaw(shell.root->transform()))) / (50 * kStep);
    const float radius = v / rate;
    std::printf("[drive] %-13s full lock at %.2f m/s: radius %.2f m\n", row.name, v, radius);
    // Checked on its own, since a turn to the left gives a negative radius, which the upper bound
    // below would let through.
    EXPECT_GT(rate, 0.0f) << "full right lock turns right";
    EXPECT_LE(radius, row.maxTurnRadius);
  } else {
    const Vec3 from = at();
    const float yaw0 = Yaw(shell.root->transform());
    Levers(0.0f, 1.0f);
    Steps(100);
    const float turned = Turned(yaw0, Yaw(shell.root->transform()));
    const float drift = glm::length(Vec3(at() - from) * Vec3(1.0f, 0.0f, 1.0f));
    std::printf("[drive] %-13s on the spot: %.1f deg in 2 s, centre moved %.2f m\n", row.name, turned, drift);
    EXPECT_GT(turned, 30.0f) << "steering without throttle turns the tracks on the spot";
    EXPECT_LT(drift, 0.5f);
    // Letting go stops the turn at once.
    Levers(0.0f, 0.0f);
    // Half a second is allowed for the turn to die out; the heading may then change by no more
    // than one degree in the next second.
    Steps(25);
    const float settled = Yaw(shell.root->transform());
    Steps(50);
    EXPECT_NEAR(Turned(settled, Yaw(shell.root->transform())), 0.0f, 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMachine, DriveTableTest, ::testing::ValuesIn(kTable),
                         [](const ::testing::TestParamInfo<DriveRow>& i) {
                           // gtest does not take spaces in a test name, so "magnet picker" becomes
                           // magnet_picker. The names must stay unique in the table.
                           std::string n = i.param.name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

}  // namespace
}  // namespace ws
