#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>

#include "platform/audio/AudioSource.h"

namespace ws {

// The voices that are sounding, mixed to mono float samples. The device
// thread calls Mix while the game thread starts and stops voices, so every
// member takes the one lock; the mixer owns copies of what it plays and never
// sees a component. Clips are shared, not copied: their samples must not
// change while they play.
class AudioMixer {
 public:
  using VoiceId = std::uint64_t;

  explicit AudioMixer(int sampleRate = 44100) : sampleRate_(sampleRate) {}

  void SetSampleRate(int rate);
  int sampleRate() const;

  // Starts (or restarts from the beginning) the voice `id`.
  void Start(VoiceId id, std::shared_ptr<const AudioClip> clip, float volume, bool loop);
  void Stop(VoiceId id);
  void Set(VoiceId id, float volume, bool loop);
  bool IsPlaying(VoiceId id) const;
  int voiceCount() const;

  // Paused: silence out, and every voice keeps its place.
  void SetPaused(bool on);
  bool paused() const;
  void SetMasterVolume(float v);

  // Writes the next `out.size()` samples, each clamped to [-1, 1].
  void Mix(std::span<float> out);
  // Moves playback on by `count` samples without producing any.
  void Advance(int count);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;  // in clip samples
    float volume = 1.0f;
    bool loop = false;
  };
  void Run(float* out, int count);

  mutable std::mutex mutex_;
  std::unordered_map<VoiceId, Voice> voices_;
  int sampleRate_;
  float master_ = 1.0f;
  bool paused_ = false;
};

}  // namespace ws
