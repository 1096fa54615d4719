/*
 * Ties AudioSource components to mixer voices. A source gets its voice id on first start and keeps
 * it; sounding_ tracks it so that EndFrame can send its current settings until the voice ends. Ids
 * count up from 1, as 0 marks a source that was never started. Deferred samples are made only
 * while they can be heard, so turning the volume up from zero or changing the device goes through
 * sounding_ again.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace ws {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), device_(std::make_unique<NullAudioDevice>()) {}

AudioSystem::~AudioSystem() {
  if (device_) device_->Close();
}

AudioSystem& AudioSystem::Of(Engine& engine) { return engine.GetSubsystem<AudioSystem>(); }

void AudioSystem::SetPaused(bool on) {
  paused_ = on;
  mixer_.SetPaused(on);
}

void AudioSystem::SetMasterVolume(float v) {
  const bool wasHeard = Heard();
  mixer_.SetMasterVolume(v);
  // Only the step from silent to heard can leave playing clips without samples; Prepare does
  // nothing if the volume is still zero.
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
  // Opened before the old device is closed, so a failure leaves the old one in use.
  if (!device->Open(mixer_, engine_.log())) return false;
  device_->Close();
  device_ = std::move(device);
  PrepareSounding();
  return true;
}

namespace {
VoiceSettings SettingsOf(const AudioSource& s) {
  VoiceSettings v;
  v.volume = s.volume;
  v.pitch = s.pitch;
  v.loop = s.loop;
  v.group = s.group;
  v.ignorePause = s.ignorePause;
  return v;
}
}  // namespace

void AudioSystem::PlayOneShot(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
  VoiceSettings once = settings;
  // The id is not handed back, so the caller would have no way to stop a loop.
  once.loop = false;
  Prepare(clip, false);
  mixer_.Start(nextVoice_++, std::move(clip), once);
}

void AudioSystem::Start(AudioSource& source) {
  if (source.voice_ == 0) source.voice_ = nextVoice_++;
  Prepare(source.clip, source.loop);
  mixer_.Start(source.voice_, source.clip, SettingsOf(source));
  if (std::find(sounding_.begin(), sounding_.end(), Ref<AudioSource>(source)) == sounding_.end())
    sounding_.emplace_back(&source);
}

void AudioSystem::EndFrame(Engine& engine) {
  std::erase_if(sounding_, [&](const Ref<AudioSource>& r) {
    AudioSource* s = r.get();
    if (!s || !mixer_.IsPlaying(s->voice_)) return true;
    mixer_.Set(s->voice_, SettingsOf(*s));
    return false;
  });
  // Comes after the settings, so a device that moves playback here uses this frame's pitch and
  // loop.
  device_->Pump(mixer_, engine.time().unscaledDeltaTime);
}

}  // namespace ws
