/*
 * Steps a ramp that scales an arm joint's movement and checks the share of the full increment
 * returned for each step. The share starts low, grows while one command is held, and starts over
 * when the command stops or changes direction. The ramp object remembers the hold between calls,
 * so each case makes a new one, while the settings are passed in on every call.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/common/JointRamp.h"

namespace ws {
namespace {

constexpr float kStep = 0.02f;
// At 0.02 s a step, 0.4 s is 20 steps from a share of 0.2 up to the whole.
constexpr ArmRamp kRamp{.seconds = 0.4f, .startShare = 0.2f};

// The shares of `n` steps of one command, held from a fresh start.
float Moved(JointRamp& hold, const ArmRamp& ramp, int command, int n) {
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += hold.Share(ramp, command, kStep);
  return sum;
}

TEST(JointRampTest, ATapMovesAFractionOfItsStepsAndAHoldReachesTheWholeIncrement) {
  struct Case {
    int steps;
    float atMost;  // increments moved over the tap
  };
  // 0.02 s a step: a single step, a tenth of a second, 0.15 s, a quarter.
  const std::vector<Case> taps{{1, 0.21f}, {5, 1.5f}, {8, 2.8f}};
  // A straight climb from 0.2 to 1 in 20 steps adds 0.04 a step. Five steps then sum to 0.2 + 0.24
  // + 0.28 + 0.32 + 0.36 = 1.4, just under the 1.5 allowed, and eight sum to 2.72 under 2.8.
  for (const Case& c : taps) {
    SCOPED_TRACE(c.steps);
    // The share is positive for both commands, so the same bounds serve either direction.
    for (int command : {1, -1}) {
      JointRamp hold;
      const float moved = Moved(hold, kRamp, command, c.steps);
      EXPECT_GT(moved, 0.2f * c.steps - 1e-4f) << "never below the start share";
      EXPECT_LE(moved, c.atMost);
    }
  }
  JointRamp hold;
  float last = 0.0f;
  for (int i = 0; i < 25; ++i) {
    const float share = hold.Share(kRamp, 1, kStep);
    EXPECT_GE(share, last) << "it only speeds up while held";
    last = share;
  }
  EXPECT_FLOAT_EQ(last, 1.0f) << "top rate within half a second";
  EXPECT_FLOAT_EQ(hold.Share(kRamp, 1, kStep), 1.0f) << "and stays there";
}

TEST(JointRampTest, LettingGoOrTurningBackStartsOver) {
  struct Case {
    const char* what;
    int between;  // the command of the one step between two holds of +1
    int after;
    float firstShare;
  };
  const std::vector<Case> cases{
      {"let go", 0, 1, 0.2f},
      {"turned back", -1, 1, 0.2f},
      {"held on", 1, 1, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JointRamp hold;
    // 30 steps are 0.6 s, longer than the ramp, so the hold is at full share before the
    // interruption.
    Moved(hold, kRamp, 1, 30);
    const float between = hold.Share(kRamp, c.between, kStep);
    // A zero command moves nothing, the same command stays at the whole, and the opposite one
    // begins again at the start share.
    EXPECT_FLOAT_EQ(between, c.between == 0 ? 0.0f : c.between == 1 ? 1.0f : 0.2f);
    EXPECT_FLOAT_EQ(hold.Share(kRamp, c.after, kStep), c.firstShare);
  }
}

TEST(JointRampTest, NoRampOrABadOneGivesThePlainIncrementAndNeverMoreOrBackwards) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    ArmRamp ramp;
    float first;
  };
  // A ramp with an unusable time or start falls back to the full increment at once. A start
  // outside 0 to 1 is limited to that range, so -2 gives a first step of 0 and never a backward
  // one.
  const std::vector<Case> cases{
      {"default", ArmRamp{}, 1.0f},
      {"no time", ArmRamp{.seconds = 0.0f, .startShare = 0.2f}, 1.0f},
      {"negative time", ArmRamp{.seconds = -1.0f, .startShare = 0.2f}, 1.0f},
      {"time not a number", ArmRamp{.seconds = nan, .startShare = 0.2f}, 1.0f},
      {"endless time", ArmRamp{.seconds = inf, .startShare = 0.2f}, 1.0f},
      {"start not a number", ArmRamp{.seconds = 0.4f, .startShare = nan}, 1.0f},
      {"start above the whole", ArmRamp{.seconds = 0.4f, .startShare = 3.0f}, 1.0f},
      {"start below nothing", ArmRamp{.seconds = 0.4f, .startShare = -2.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JointRamp hold;
    EXPECT_FLOAT_EQ(hold.Share(c.ramp, 1, kStep), c.first);
    EXPECT_FLOAT_EQ(hold.Share(c.ramp, 0, kStep), 0.0f);
  }
}

}  // namespace
}  // namespace ws
