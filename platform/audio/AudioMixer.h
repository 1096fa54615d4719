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
  float pan = 0.0f;          // -1 left, 0 both sides at full, 1 right
};

// The voices that are sounding, mixed to float samples, stereo for the
// device (mono for tests that read the mix by hand). Gains never jump: every
// start, stop, pause and volume or pan change ramps over a few milliseconds,
// a stopped voice fades out before it goes and a clip's last milliseconds
// fade, so nothing clicks (a sound that does not loop rises in 1 ms: its
// attack is in the clip). The device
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

  // Writes the next `out.size()` mono samples, each clamped to [-1, 1]; pan is ignored.
  void Mix(std::span<float> out);
  // Writes the next `out.size() / 2` frames as left, right pairs, clamped.
  void MixStereo(std::span<float> out);
  // How long a gain takes to go from 0 to full; 0 makes every change at once.
  void SetRampSeconds(double seconds);

  // Where voices begin and end in the mixed output, for measuring their
  // edges: the output frame a voice was first heard from, and the one its
  // fade began at (a stop, a restart) or its clip ended at.
  struct VoiceEvent {
    enum class Kind { Start, Stop };
    Kind kind;
    std::uint64_t frame;
    VoiceId id;
    bool loop;
  };
  void RecordEvents(bool on);
  std::vector<VoiceEvent> TakeEvents();
  // Moves playback on by `count` samples without producing any.
  void Advance(int count);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;  // in clip samples
    VoiceSettings settings;
    float gain[2] = {0.0f, 0.0f};  // as the last sample was mixed, left and right (mono: left)
    bool heard = false;            // its Start event was recorded
    bool stopping = false;         // fading out, then gone
    bool attacking = false;        // a struck sound's first rise: quicker, its attack is the sound
  };
  using Voices = std::unordered_map<VoiceId, Voice>;
  void Run(float* out, int count, int channels);
  // Mixes one voice; false when it has ended.
  bool RunVoice(Voice& v, VoiceId id, float* out, int count, int channels);
  void Note(VoiceEvent::Kind kind, std::uint64_t frame, VoiceId id, const Voice& v);
  // A sounding voice leaves its id free and fades out on its own.
  void Fade(VoiceId id, Voice&& v);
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
  // Stopped voices still fading out, with the ids they had.
  std::vector<std::pair<VoiceId, Voice>> fading_;
  double rampSeconds_ = 0.005;
  std::uint64_t mixedFrames_ = 0;
  bool recording_ = false;
  std::vector<VoiceEvent> events_;
};

}  // namespace ws
