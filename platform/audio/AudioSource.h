#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/DeferredSamples.h"
#include "platform/core/Component.h"

namespace ws {

// Mono samples in [-1, 1], either in `samples` or, for a clip that is costly
// to make, in `deferred` (then `samples` stays empty): made only when a device
// that is heard plays the clip.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;
  std::shared_ptr<DeferredSamples> deferred;
  std::size_t frameCount() const { return deferred ? deferred->frames() : samples.size(); }
  // What can be mixed now: null while deferred samples are not made yet.
  const std::vector<float>* readySamples() const { return deferred ? deferred->IfReady() : &samples; }
  float length() const {
    return sampleRate > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

// Volume groups under the master volume: what the settings' effects volume
// turns down, and the site ambience beside it.
enum class AudioGroup { Effects = 0, Ambience = 1 };
inline constexpr int kAudioGroupCount = 2;

// Plays a clip on the engine's mixer. Stops when disabled or destroyed, like
// any sound tied to an object that is gone; `volume` and `loop` may change
// while it plays, and so may `pitch`.
class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  float pitch = 1.0f;  // playback speed: 2 is an octave up
  AudioGroup group = AudioGroup::Effects;
  bool ignorePause = false;
  float pan = 0.0f;      // -1 left to 1 right, when not spatial
  bool spatial = false;  // left or right of the listener, as its object stands (AudioSystem::SetListener)
  void Play();
  void Stop();
  // True from Play until the clip ends (never, when looping) or Stop. The
  // global pause holds a playing clip; it still counts as playing.
  bool isPlaying() const;
  int playCount() const { return playCount_; }
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  AudioSource() = default;
  // Copies carry the settings; the copy is silent until played.
  AudioSource(const AudioSource& o)
      : Component(o),
        clip(o.clip),
        volume(o.volume),
        loop(o.loop),
        pitch(o.pitch),
        group(o.group),
        ignorePause(o.ignorePause),
        pan(o.pan),
        spatial(o.spatial) {}

 private:
  friend class AudioSystem;
  int playCount_ = 0;
  std::uint64_t voice_ = 0;
};

}  // namespace ws
