/*
 * Compares the animator's HitHammer count with the last one seen and plays one hit when it has
 * grown.
 */
#include "game/sound/HammerSound.h"

#include "game/sound/SoundBank.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"

namespace ws {

void HammerSound::Update() {
  const Animator* a = animator.get();
  if (!a) return;
  const int count = a->TriggerCount("HitHammer");
  // A negative seen_ marks the first look, which only records the count.
  if (seen_ >= 0 && count > seen_) {
    ++hits_;
    SoundBank::PlayEffect(engine(), SoundBank::Hammer(), volume, transform().position());
  }
  seen_ = count;
}

}  // namespace ws
