#pragma once
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/EngineSubsystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

class AudioSource;
class Engine;

// The engine's audio: the mixer, the device it plays on (silent until the app
// opens the sound card) and the global pause, which silences everything and
// holds each clip where it is.
class AudioSystem : public EngineSubsystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;
  static AudioSystem& Of(Engine& engine);

  bool paused() const { return paused_; }
  void SetPaused(bool on);

  // A sound that belongs to no object, so a scene load cannot cut it (the
  // click of a button that leaves the screen). Plays to its end.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings);

  // The player's volumes, 0 to 1: everything, and each group under it.
  void SetMasterVolume(float v);
  void SetEffectsVolume(float v) { mixer_.SetGroupVolume(AudioGroup::Effects, v); }
  void SetAmbienceVolume(float v) { mixer_.SetGroupVolume(AudioGroup::Ambience, v); }
  float masterVolume() const { return mixer_.masterVolume(); }
  float effectsVolume() const { return mixer_.groupVolume(AudioGroup::Effects); }
  float ambienceVolume() const { return mixer_.groupVolume(AudioGroup::Ambience); }

  // Where the player listens from (the camera that renders, as the game
  // says): false when nobody does. Spatial sources are panned by it.
  using ListenerPose = std::function<bool(Vec3& position, Quat& rotation)>;
  void SetListener(ListenerPose listener) { listener_ = std::move(listener); }
  // The balance of a sound at `world`: -1 far left of the listener, 1 far right, 0 ahead or without one.
  float PanAt(Vec3 world) const;

  // Plays through the sound card; on failure logs and stays silent.
  bool OpenDevice();
  // Replaces the device (tests, other backends); the old one is closed.
  bool UseDevice(std::unique_ptr<AudioDevice> device);
  AudioDevice& device() { return *device_; }
  AudioMixer& mixer() { return mixer_; }

  // After the frame: volume and loop changes reach the mixer, the silent
  // device moves playback on by the frame time.
  void EndFrame(Engine& engine) override;

 private:
  friend class AudioSource;
  void Start(AudioSource& source);
  VoiceSettings SettingsOf(const AudioSource& s) const;
  bool Heard() const;
  // Makes a deferred clip's samples when they will be heard: a short sound at
  // once (its start must not be lost), a loop on a worker thread, since it can
  // take longer than a frame and the loop is heard from the moment it is ready.
  void Prepare(const std::shared_ptr<const AudioClip>& clip, bool loop);
  void PrepareSounding();

  Engine& engine_;
  AudioMixer mixer_;
  std::unique_ptr<AudioDevice> device_;  // after the mixer: closed before it goes
  std::vector<Ref<AudioSource>> sounding_;
  std::vector<std::jthread> makers_;  // joined when the system goes
  ListenerPose listener_;
  AudioMixer::VoiceId nextVoice_ = 1;
  bool paused_ = false;
};

}  // namespace ws
