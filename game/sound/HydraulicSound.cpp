#include "game/sound/HydraulicSound.h"

#include <algorithm>

#include "game/sound/SoundBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace ws {

namespace {
constexpr float kTurned = 1e-6f;  // 1 - |dot| of two rotations that differ at all
constexpr float kSlid = 1e-4f;    // metres
}  // namespace

void HydraulicSound::Awake() {
  auto& source = gameObject().AddComponent<AudioSource>();
  source.clip = SoundBank::Whine();
  source.loop = true;
  source_ = source;
}

bool HydraulicSound::AnyJointMoved() {
  last_.resize(joints.size(), Pose{Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f)});
  bool moved = false;
  for (size_t i = 0; i < joints.size(); ++i) {
    const Transform* t = joints[i].get();
    if (!t) continue;
    const Pose now{t->localPosition(), t->localRotation()};
    if (1.0f - std::abs(glm::dot(now.rotation, last_[i].rotation)) > kTurned ||
        glm::length(now.position - last_[i].position) > kSlid)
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
