#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSource.h"

namespace ws {

// How a voice plays: loudness, speed (a pitch of 2 plays twice as fast, an
// octave up), its volume group, and whether the global pause holds it.
struct VoiceSettings {
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  AudioGroup group = AudioGroup::Effects;
  bool ignorePause = false;  // menu clicks must still sound on the pause screen
};

// The voices that are sounding, mixed to mono float samples. The device
// thread calls Mix while the game thread starts and stops voices, so every
// member takes the one lock; the mixer owns copies of what it plays and never
// sees a component. Clips are shared, not copied: their samples must not
// change while they play.
class AudioMixer {
 public:
  using VoiceId = std::uint64_t;

  explicit AudioMixer(int sampleRate = 44100);

  void SetSampleRate(int rate);
  int sampleRate() const;

  // Starts (or restarts from the beginning) the voice `id`.
  void Start(VoiceId id, std::shared_ptr<const AudioClip> clip, float volume, bool loop);
  void Start(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings);
  void Stop(VoiceId id);
  void Set(VoiceId id, float volume, bool loop);
  void Set(VoiceId id, const VoiceSettings& settings);
  bool IsPlaying(VoiceId id) const;
  int voiceCount() const;

  // Paused: voices that do not ignore the pause are silent and keep their place.
  void SetPaused(bool on);
  bool paused() const;
  void SetMasterVolume(float v);
  float masterVolume() const;
  void SetGroupVolume(AudioGroup group, float v);
  float groupVolume(AudioGroup group) const;

  // Writes the next `out.size()` samples, each clamped to [-1, 1].
  void Mix(std::span<float> out);
  // Moves playback on by `count` samples without producing any.
  void Advance(int count);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;  // in clip samples
    VoiceSettings settings;
  };
  using Voices = std::unordered_map<VoiceId, Voice>;
  void Run(float* out, int count);
  // Takes the voice out, keeping its node for the next Start; the iterator after it.
  Voices::iterator Release(Voices::iterator it);

  mutable std::mutex mutex_;
  Voices voices_;
  // Nodes of voices that ended: a sound started again reuses one, so starting
  // sounds allocates nothing once as many have played at once as play now.
  std::vector<Voices::node_type> spare_;
  int sampleRate_;
  float master_ = 1.0f;
  float groups_[kAudioGroupCount] = {1.0f, 1.0f};
  bool paused_ = false;
};

}  // namespace ws
