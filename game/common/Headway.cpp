/*
 * Tells whether a machine under throttle is stuck by comparing its pose now with one kept from
 * about a window ago. Stalled must run once a frame, since it ages the ring of samples by dt; a
 * sign of 0 or a change of sign drops the track, so a verdict needs a full window afterwards.
 */
#include "game/common/Headway.h"

#include <algorithm>
#include <cmath>

namespace ws {

namespace {

// A vector pointing straight up or down has no ground heading; +z stands in to avoid dividing by
// zero.
Vec2 Flat(Vec3 v) {
  const Vec2 f(v.x, v.z);
  const float n = glm::length(f);
  return n > 1e-6f ? f / n : Vec2(0.0f, 1.0f);
}

}  // namespace

void Headway::Reset() {
  newest_ = -1;
  count_ = 0;
  sinceSample_ = 0.0f;
  held_ = 0.0f;
  sign_ = 0;
}

bool Headway::Stalled(float dt, Vec3 position, Vec3 forward, int sign) {
  if (sign == 0) {
    Reset();
    return false;
  }
  if (sign != sign_) {
    Reset();
    sign_ = sign;
  }
  held_ += dt;
  for (int i = 0; i < count_; ++i) samples_[static_cast<size_t>(i)].age += dt;
  const Vec2 heading = Flat(forward);
  sinceSample_ += dt;
  // Spacing the samples lets 48 slots reach back past a window even at high frame rates.
  if (count_ == 0 || sinceSample_ >= kSpacing * window) {
    sinceSample_ = 0.0f;
    newest_ = (newest_ + 1) % kSamples;
    count_ = std::min(count_ + 1, kSamples);
    samples_[static_cast<size_t>(newest_)] = Sample{0.0f, position, heading};
  }
  constexpr float kSlack = 1e-4f;  // summed frame times fall a hair short of a whole window
  if (held_ < window - kSlack) return false;
  // The youngest sample at least a window old is where the machine stood then.
  const Sample* then = nullptr;
  for (int k = 0; k < count_; ++k) {
    const Sample& s = samples_[static_cast<size_t>((newest_ - k + kSamples) % kSamples)];
    if (s.age >= window - kSlack) {
      then = &s;
      break;
    }
  }
  if (!then) return false;
  const float turned = glm::degrees(std::acos(std::clamp(glm::dot(then->heading, heading), -1.0f, 1.0f)));
  if (turned >= degrees) return false;
  const Vec2 way = Flat(Vec3(then->heading.x + heading.x, 0.0f, then->heading.y + heading.y));
  const Vec3 d = position - then->position;
  // Reversing 0.3 gives a dot of -0.3, and the sign of -1 makes it 0.3 of headway.
  const float along = static_cast<float>(sign) * glm::dot(Vec2(d.x, d.z), way);
  return along < metres;
}

}  // namespace ws
