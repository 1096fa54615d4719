#include "game/sound/HydraulicSound.h"

#include <algorithm>

#include "game/sound/SoundBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace ws {

namespace {
// Half the angle in radians, about: 0.001 degrees, far above float noise and far
// below the first step of a ramped joint (a tenth of a degree).
constexpr float kTurned = 1e-5f;
constexpr float kSlid = 1e-4f;  // metres

// How far apart two rotations are; q and -q are the same turn.
float Apart(const Quat& a, const Quat& b) {
  const Vec4 va(a.x, a.y, a.z, a.w), vb(b.x, b.y, b.z, b.w);
  return std::min(glm::length(va - vb), glm::length(va + vb));
}
}  // namespace

void HydraulicSound::Awake() {
  auto& source = gameObject().AddComponent<AudioSource>();
  source.clip = SoundBank::Whine();
  source.loop = true;
  source.spatial = true;
  source_ = source;
}

bool HydraulicSound::AnyJointMoved() {
  last_.resize(joints.size(), Pose{Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f)});
  bool moved = false;
  for (size_t i = 0; i < joints.size(); ++i) {
    const Transform* t = joints[i].get();
    if (!t) continue;
    const Pose now{t->localPosition(), t->localRotation()};
    if (Apart(now.rotation, last_[i].rotation) > kTurned || glm::length(now.position - last_[i].position) > kSlid)
      moved = true;
    last_[i] = now;
  }
  return moved;
}

void HydraulicSound::Update() {
  AudioSource* source = source_.get();
  if (!source) return;
  const float dt = engine().time().deltaTime;
  // The first look only learns where the joints are.
  const bool first = last_.empty();
  const bool moved = AnyJointMoved() && !first;
  if (dt <= 0.0f) return;  // paused: nothing moves, and the sound is held with the game
  sinceMove_ = moved ? 0.0f : sinceMove_ + dt;
  const float target = moving() ? 1.0f : 0.0f;
  level_ = target > level_ ? std::min(target, level_ + fadeRate * dt) : std::max(target, level_ - fadeRate * dt);
  if (level_ <= 0.0f) {
    source->Stop();
    return;
  }
  source->volume = volume * level_;
  if (!source->isPlaying()) source->Play();
}

}  // namespace ws
