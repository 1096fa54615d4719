/*
 * Feeds a stall detector with made-up machine poses, one step at a time, and checks when it
 * reports that a held throttle is getting nowhere. Poses are plain functions of time, so no
 * physics is involved and the expected moment of stalling can be worked out. The detector keeps
 * state between calls, so each track or frame length gets a fresh one and must be stepped in time
 * order. The later tests check that the window restarts with a change of throttle and is measured
 * in seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/common/Headway.h"

namespace ws {
namespace {

constexpr float kStep = 1.0f / 60.0f;

struct Pose {
  Vec3 position;
  float yawDegrees;
};

// One machine movement and whether it should count as stalled. The pose is absolute, and sign is 1
// for forward throttle and -1 for reverse.
struct Track {
  std::string what;
  int sign;                       // the throttle held
  std::function<Pose(float)> at;  // the machine's pose t seconds into the hold
  bool stalled;                   // after 2 s
};

// Yaw 0 faces +z and yaw 90 faces +x, so a track with yaw 0 makes headway through z alone.
Vec3 Forward(float yawDegrees) {
  const float r = glm::radians(yawDegrees);
  return Vec3(std::sin(r), 0.0f, std::cos(r));
}

// Tracks a machine takes with the throttle held; only those that get nowhere
// along their heading stall, however fast their wheels or bodies move.
TEST(HeadwayTest, OnlyATrackWithoutHeadwayAlongTheHeadingStalls) {
  const float pi = 3.14159265f;
  // In one second, creeping at 0.1 m/s covers 0.1 m and must stall, while the slow pull-away
  // covers 0.3 m and must not. The jitter peaks at over 9 m/s but ends each swing where it began.
  // Turning steadily by 20 degrees counts as headway; rocking within 5 degrees either way does
  // not.
  const std::vector<Track> tracks{
      {"standing against a wall", 1,
       [](float) {
         return Pose{Vec3(0.0f), 0.0f};
       },
       true},
      {"jittering 0.3 m to and fro against a post", 1,
       [&](float t) {
         return Pose{Vec3(0.0f, 0.0f, 0.3f * std::sin(2.0f * pi * 5.0f * t)), 0.0f};
       },
       true},
      {"creeping 0.1 m/s into it", 1,
       [](float t) {
         return Pose{Vec3(0.0f, 0.0f, 0.1f * t), 0.0f};
       },
       true},
      {"sliding sideways along it", 1,
       [](float t) {
         return Pose{Vec3(0.8f * t, 0.0f, 0.0f), 0.0f};
       },
       true},
      {"pushed back while driving on", 1,
       [](float t) {
         return Pose{Vec3(0.0f, 0.0f, -0.5f * t), 0.0f};
       },
       true},
      {"rocking 5 degrees either way", 1,
       [&](float t) {
         return Pose{Vec3(0.0f), 5.0f * std::sin(2.0f * pi * 3.0f * t)};
       },
       true},
      {"pulling away at 1 m/s2", 1,
       [](float t) {
         return Pose{Vec3(0.0f, 0.0f, 0.5f * t * t), 0.0f};
       },
       false},
      {"pulling away slowly, 0.6 m/s2", 1,
       [](float t) {
         return Pose{Vec3(0.0f, 0.0f, 0.3f * t * t), 0.0f};
       },
       false},
      {"turning on the spot at 20 degrees/s", 1,
       [](float t) {
         return Pose{Vec3(0.0f), 20.0f * t};
       },
       false},
      {"driving north-east", 1,
       [](float t) {
         return Pose{2.0f * t * Forward(45.0f), 45.0f};
       },
       false},
      {"reversing freely", -1,
       [](float t) {
         return Pose{Vec3(0.0f, 0.0f, -1.5f * t), 0.0f};
       },
       false},
      {"reversing into a wall", -1,
       [](float) {
         return Pose{Vec3(0.0f), 0.0f};
       },
       true},
      {"reverse held, rolling on forward", -1,
       [](float t) {
         return Pose{Vec3(0.0f, 0.0f, 1.0f * t), 0.0f};
       },
       true},
  };
  for (const Track& track : tracks) {
    SCOPED_TRACE(track.what);
    Headway h;
    float firstStall = -1.0f;
    // 120 steps of 1/60 s make up the 2 s that the stalled field refers to.
    for (int i = 1; i <= 120; ++i) {
      const float t = static_cast<float>(i) * kStep;
      const Pose p = track.at(t);
      // Keeps the time of the first report only; -1 stands for no stall so far.
      if (h.Stalled(kStep, p.position, Forward(p.yawDegrees), track.sign) && firstStall < 0.0f) firstStall = t;
    }
    EXPECT_EQ(firstStall >= 0.0f, track.stalled) << "first stalled at " << firstStall << " s";
    if (track.stalled) {
      EXPECT_GE(firstStall, h.window - kStep) << "not before a window of throttle";
      EXPECT_LE(firstStall, h.window + 0.2f) << "soon after it";
    }
  }
}

TEST(HeadwayTest, TheThrottleLetGoOrTurnedRoundStartsTheWindowAgain) {
  Headway h;
  const Vec3 f = Forward(0.0f);
  // 50 steps are 0.83 s, just short of a one-second window. If the zero throttle or the change of
  // sign below did not restart it, the next 50 would pass the window at about the tenth step and
  // fail.
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(h.Stalled(kStep, Vec3(0.0f), f, 1));
  EXPECT_FALSE(h.Stalled(kStep, Vec3(0.0f), f, 0)) << "let go";
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(h.Stalled(kStep, Vec3(0.0f), f, 1)) << "a new window: " << i;
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(h.Stalled(kStep, Vec3(0.0f), f, -1)) << "turned round: " << i;
  bool stalled = false;
  // With the 50 reverse steps before, this makes 65, or 1.08 s, so the last call falls just past a
  // full window.
  for (int i = 0; i < 15; ++i) stalled = h.Stalled(kStep, Vec3(0.0f), f, -1);
  EXPECT_TRUE(stalled) << "a whole window of reverse";
}

// Big frames (a slow machine) and tiny ones measure the same window.
TEST(HeadwayTest, TheWindowIsTimeNotFrames) {
  for (const float dt : {0.005f, 1.0f / 30.0f, 0.1f, 0.25f}) {
    SCOPED_TRACE(dt);
    Headway h;
    float t = 0.0f, first = -1.0f;
    while (t < 2.0f) {
      t += dt;
      if (h.Stalled(dt, Vec3(0.0f, 0.0f, 0.1f * t), Forward(0.0f), 1) && first < 0.0f) first = t;
    }
    // A stall can only be noticed at a frame boundary, so the answer may be off by one frame; the
    // extra 0.001 absorbs rounding in the summed time. No stall at all leaves -1 and fails.
    EXPECT_NEAR(first, 1.0f, dt + 1e-3f);
  }
}

}  // namespace
}  // namespace ws
