#pragma once
#include <array>

#include "platform/core/Math.h"

namespace ws {

// Whether a machine the player drives on gets anywhere: over the last `window`
// seconds of throttle held one way, how far it went along its heading that way
// and how far it turned. Speed is no measure (wheels spinning or creeping
// against a post read a few km/h), nor is any movement (a body jittering or
// sliding sideways against what holds it moves without getting on).
class Headway {
 public:
  float window = 1.0f;   // seconds of throttle looked back over
  float metres = 0.25f;  // along the heading, the throttle's way, in that time is headway...
  float degrees = 8.0f;  // ...and so is turning this far (on the spot, or steering round)

  // Forgets the track: the throttle was let go, braked on purpose, or another machine taken.
  void Reset();
  // One frame of throttle held `sign` (+1 forward, -1 back) with the machine at
  // this pose; true once the throttle has been held that way for the whole
  // window without headway.
  bool Stalled(float dt, Vec3 position, Vec3 forward, int sign);

 private:
  struct Sample {
    float age = 0.0f;  // seconds before now
    Vec3 position{0.0f};
    Vec2 heading{0.0f, 1.0f};
  };
  static constexpr int kSamples = 48;
  static constexpr float kSpacing = 1.0f / 24.0f;  // of the window between kept samples
  std::array<Sample, kSamples> samples_{};
  int newest_ = -1;
  int count_ = 0;
  float sinceSample_ = 0.0f;
  float held_ = 0.0f;
  int sign_ = 0;
};

}  // namespace ws
