#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace ws {

AudioSystem& AudioSystem::Of(Engine& engine) { return engine.GetSubsystem<AudioSystem>(); }

void AudioSource::Play() {
  ++playCount_;
  playing_ = clip != nullptr;
  startedAt_ = engine().time().unscaledTime;
}

void AudioSource::Stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  return loop || engine().time().unscaledTime - startedAt_ < clip->length();
}

}  // namespace ws
