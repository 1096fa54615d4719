#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace ws {

void AudioSource::Play() {
  ++playCount_;
  if (!clip || !isActiveAndEnabled()) return;
  AudioSystem::Of(engine()).Start(*this);
}

void AudioSource::Stop() {
  if (voice_ == 0) return;
  // During engine teardown the audio system may already be gone.
  if (auto* audio = engine().FindSubsystem<AudioSystem>()) audio->mixer().Stop(voice_);
}

bool AudioSource::isPlaying() const {
  if (voice_ == 0) return false;
  auto* audio = engine().FindSubsystem<AudioSystem>();
  return audio && audio->mixer().IsPlaying(voice_);
}

}  // namespace ws
