/*
 * Keeps one shared clip per sound and hands playback to the engine's AudioSystem. Each getter
 * builds its clip on the first call, as a function-local static, and returns the same pointer from
 * then on. The clip starts with a name, rate and frame count, while its samples wait behind a
 * deferred call into ClipSynth. The Install functions tie the rendering camera and button clicks
 * to an engine.
 */
#include "game/sound/SoundBank.h"

#include <cstddef>
#include <utility>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace ws::SoundBank {

namespace {
constexpr float kClickVolume = 0.6f;
constexpr int kRate = 44100;  // the rate ClipSynth makes them at by default

// A clip of `frames` samples whose samples ClipSynth makes only when they are heard.
std::shared_ptr<AudioClip> Deferred(const char* name, std::size_t frames, std::shared_ptr<AudioClip> (*make)()) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = kRate;
  // The length is fixed here but make runs later, so frames has to match the sample count
  // ClipSynth produces.
  clip->deferred = std::make_shared<DeferredSamples>(frames, [make] { return std::move(make()->samples); });
  return clip;
}

// Truncates through int just as Struck does, so both arrive at the same length: 0.25 s gives 11025
// frames.
std::size_t Seconds(double s) { return static_cast<std::size_t>(static_cast<int>(s * kRate)); }

}  // namespace

std::shared_ptr<AudioClip> Click() {
  static const std::shared_ptr<AudioClip> clip = Deferred("click", kRate * 3 / 100, [] { return ClipSynth::Click(); });
  return clip;
}

std::shared_ptr<AudioClip> EngineHum(EngineSound kind) {
  static const std::shared_ptr<AudioClip> clips[] = {
      Deferred("engine_van", kRate, [] { return ClipSynth::EngineHum(EngineSound::LightVan); }),
      Deferred("engine_heavy", kRate, [] { return ClipSynth::EngineHum(EngineSound::HeavyMachine); }),
      Deferred("engine_excavator", kRate, [] { return ClipSynth::EngineHum(EngineSound::Excavator); })};
  // Indexed by the enum's value, so the array has to keep the order in which EngineSound declares
  // its kinds.
  return clips[static_cast<int>(kind)];
}

std::shared_ptr<AudioClip> Whine() {
  static const std::shared_ptr<AudioClip> clip =
      Deferred("hydraulic_whine", kRate, [] { return ClipSynth::HydraulicWhine(); });
  return clip;
}

std::shared_ptr<AudioClip> Thud() {
  static const std::shared_ptr<AudioClip> clip = Deferred("thud", Seconds(0.4), [] { return ClipSynth::Thud(); });
  return clip;
}

std::shared_ptr<AudioClip> Clunk() {
  static const std::shared_ptr<AudioClip> clip = Deferred("clunk", Seconds(0.3), [] { return ClipSynth::Clunk(); });
  return clip;
}

std::shared_ptr<AudioClip> Hammer() {
  static const std::shared_ptr<AudioClip> clip =
      Deferred("hammer", Seconds(0.25), [] { return ClipSynth::HammerHit(); });
  return clip;
}

std::shared_ptr<AudioClip> Ambience() {
  static const std::shared_ptr<AudioClip> clip =
      Deferred("site_ambience", ClipSynth::kAmbienceSeconds * kRate, [] { return ClipSynth::SiteAmbience(); });
  return clip;
}

void PlayEffect(Engine& engine, std::shared_ptr<AudioClip> clip, float volume, Vec3 where) {
  VoiceSettings s;
  s.volume = volume;
  AudioSystem& audio = AudioSystem::Of(engine);
  // Pan is worked out once, from where the sound starts.
  s.pan = audio.PanAt(where);
  audio.PlayOneShot(std::move(clip), s);
}

void InstallListener(Engine& engine) {
  // The callback outlives this call and holds the engine by pointer, so the engine must outlive
  // the callback.
  const Engine* e = &engine;
  AudioSystem::Of(engine).SetListener([e](Vec3& position, Quat& rotation) {
    const Camera* camera = Camera::Current(*e);
    // With no current camera, position and rotation are left untouched and false tells the caller
    // so.
    if (!camera) return false;
    position = camera->transform().position();
    rotation = camera->transform().rotation();
    return true;
  });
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
