/*
 * Connects audio sources to the mixer and the mixer to an output device. Start gives a source its
 * voice and lists it in sounding_; EndFrame then copies the source's current settings to that
 * voice each frame until it ends. Deferred clips are made only while the device is audible and the
 * master volume is above zero, so a change to either goes through the list again.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace ws {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), device_(std::make_unique<NullAudioDevice>()) {}

AudioSystem::~AudioSystem() {
  // Closed while the mixer still exists, as a device may be reading from it on another thread.
  if (device_) device_->Close();
}

AudioSystem& AudioSystem::Of(Engine& engine) { return engine.GetSubsystem<AudioSystem>(); }

void AudioSystem::SetPaused(bool on) {
  // Kept apart from the mixer's flag, which EndFrame also sets when the window loses focus.
  paused_ = on;
  mixer_.SetPaused(on);
}

void AudioSystem::SetMasterVolume(float v) {
  // Read before the change: clips passed over while unheard need their samples once the volume
  // leaves zero.
  const bool wasHeard = Heard();
  mixer_.SetMasterVolume(v);
  if (!wasHeard) PrepareSounding();
}

bool AudioSystem::Heard() const { return device_->audible() && mixer_.masterVolume() > 0.0f; }

void AudioSystem::Prepare(const std::shared_ptr<const AudioClip>& clip, bool loop) {
  if (!clip || !clip->deferred || clip->deferred->ready() || !Heard()) return;
  const std::shared_ptr<DeferredSamples>& deferred = clip->deferred;
  if (!loop)
    deferred->Make();
  else if (deferred->Claim())
    makers_.emplace_back([deferred] { deferred->Make(); });
}

void AudioSystem::PrepareSounding() {
  for (const Ref<AudioSource>& r : sounding_)
    if (const AudioSource* s = r.get()) Prepare(s->clip, s->loop);
}

bool AudioSystem::OpenDevice() { return UseDevice(MakeSdlAudioDevice()); }

bool AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device) {
  if (!device) return false;
  // Opened before the old device is closed, so a failure leaves the current one in place.
  if (!device->Open(mixer_, engine_.log())) return false;
  device_->Close();
  device_ = std::move(device);
  // Comes after the swap, because Heard asks the device now in use.
  PrepareSounding();
  return true;
}

float AudioSystem::PanAt(Vec3 world) const {
  Vec3 at(0.0f);
  Quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
  if (!listener_ || !listener_(at, rotation)) return 0.0f;
  const Vec3 toward = world - at;
  const float distance = glm::length(toward);
  // Too close to have a direction, and dividing by the distance would blow up.
  if (distance < 1e-3f) return 0.0f;
  // Never wholly in one ear: a machine beside the player is still heard on both sides.
  constexpr float kWidth = 0.8f;
  // Projects the direction onto the listener's right: 3 to the right and 4 ahead gives 3/5, so a
  // pan of 0.48.
  return kWidth * std::clamp(glm::dot(toward / distance, rotation * Vec3(1.0f, 0.0f, 0.0f)), -1.0f, 1.0f);
}

VoiceSettings AudioSystem::SettingsOf(const AudioSource& s) const {
  VoiceSettings v;
  v.volume = s.volume;
  v.pitch = s.pitch;
  v.loop = s.loop;
  v.group = s.group;
  v.ignorePause = s.ignorePause;
  v.pan = s.spatial ? PanAt(s.transform().position()) : s.pan;
  return v;
}

void AudioSystem::PlayOneShot(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
  VoiceSettings once = settings;
  // Nobody receives this voice's id, so a loop could not be stopped.
  once.loop = false;
  Prepare(clip, false);
  mixer_.Start(nextVoice_++, std::move(clip), once);
}

void AudioSystem::Start(AudioSource& source) {
  // The id stays with the source, so playing again restarts the same voice instead of adding one.
  if (source.voice_ == 0) source.voice_ = nextVoice_++;
  // Before the voice starts, so a short clip has its samples for the first block.
  Prepare(source.clip, source.loop);
  mixer_.Start(source.voice_, source.clip, SettingsOf(source));
  if (std::find(sounding_.begin(), sounding_.end(), Ref<AudioSource>(source)) == sounding_.end())
    sounding_.emplace_back(&source);
}

void AudioSystem::EndFrame(Engine& engine) {
  std::erase_if(sounding_, [&](const Ref<AudioSource>& r) {
    AudioSource* s = r.get();
    // Drops sources that are gone or whose voice ended; Start lists them again.
    if (!s || !mixer_.IsPlaying(s->voice_)) return true;
    mixer_.Set(s->voice_, SettingsOf(*s));
    return false;
  });
  // Nothing sounds while the player is in another window (the voices keep their place).
  mixer_.SetPaused(paused_ || !engine.application().focused());
  // Last, so a device that advances the mixer here uses this frame's settings and pause.
  device_->Pump(mixer_, engine.time().unscaledDeltaTime);
}

}  // namespace ws
