/*
 * Builds a looping source in Awake and starts it in Start, so a volume set between the two still
 * takes effect.
 */
#include "game/sound/SiteAmbience.h"

#include "game/sound/SoundBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace ws {

void SiteAmbience::Awake() {
  auto& source = gameObject().AddComponent<AudioSource>();
  source.clip = SoundBank::Ambience();
  source.loop = true;
  source.group = AudioGroup::Ambience;
  source_ = source;
}

void SiteAmbience::Start() {
  if (AudioSource* s = source_.get()) {
    s->volume = volume;
    s->Play();
  }
}

}  // namespace ws
