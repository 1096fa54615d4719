#include "game/sound/SoundBank.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

namespace ws::SoundBank {

namespace {
constexpr float kClickVolume = 0.6f;
}  // namespace

std::shared_ptr<AudioClip> Click() {
  static const std::shared_ptr<AudioClip> clip = ClipSynth::Click();
  return clip;
}

std::shared_ptr<AudioClip> EngineHum(EngineSound kind) {
  static const std::shared_ptr<AudioClip> clips[] = {ClipSynth::EngineHum(EngineSound::LightVan),
                                                     ClipSynth::EngineHum(EngineSound::HeavyMachine),
                                                     ClipSynth::EngineHum(EngineSound::Excavator)};
  return clips[static_cast<int>(kind)];
}

std::shared_ptr<AudioClip> Whine() {
  static const std::shared_ptr<AudioClip> clip = ClipSynth::HydraulicWhine();
  return clip;
}

std::shared_ptr<AudioClip> Thud() {
  static const std::shared_ptr<AudioClip> clip = ClipSynth::Thud();
  return clip;
}

std::shared_ptr<AudioClip> Clunk() {
  static const std::shared_ptr<AudioClip> clip = ClipSynth::Clunk();
  return clip;
}

std::shared_ptr<AudioClip> Hammer() {
  static const std::shared_ptr<AudioClip> clip = ClipSynth::HammerHit();
  return clip;
}

std::shared_ptr<AudioClip> Ambience() {
  static const std::shared_ptr<AudioClip> clip = ClipSynth::SiteAmbience();
  return clip;
}

void PlayEffect(Engine& engine, std::shared_ptr<AudioClip> clip, float volume) {
  VoiceSettings s;
  s.volume = volume;
  AudioSystem::Of(engine).PlayOneShot(std::move(clip), s);
}

void InstallButtonClicks(Engine& engine) {
  Engine* e = &engine;
  UiSystem::Of(engine).AddClickListener([e](Button&) {
    VoiceSettings s;
    s.volume = kClickVolume;
    s.ignorePause = true;
    AudioSystem::Of(*e).PlayOneShot(Click(), s);
  });
}

}  // namespace ws::SoundBank
