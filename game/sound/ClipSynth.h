#pragma once
#include <memory>

#include "platform/audio/AudioSource.h"

namespace ws {

// Which engine a vehicle sounds like.
enum class EngineSound {
  LightVan,      // van: small petrol engine
  HeavyMachine,  // loader, roller, mixer, bulldozer: slow diesel
  Excavator,     // excavator, cranes: diesel with the hydraulic pump
};

// The game's sounds, made from code so that nothing binary ships and every
// run sounds the same. The hums and the whine last one second and loop
// without a seam: every partial has a whole number of cycles per second.
namespace ClipSynth {

std::shared_ptr<AudioClip> Click(int sampleRate = 44100);
std::shared_ptr<AudioClip> EngineHum(EngineSound kind, int sampleRate = 44100);
std::shared_ptr<AudioClip> HydraulicWhine(int sampleRate = 44100);
// One-shot work sounds: earth landing in or out of a bucket, a load meeting a
// magnet, a hammer on pipe and stone.
std::shared_ptr<AudioClip> Thud(int sampleRate = 44100);
std::shared_ptr<AudioClip> Clunk(int sampleRate = 44100);
std::shared_ptr<AudioClip> HammerHit(int sampleRate = 44100);
// A quiet site bed: gusts of wind, far traffic and now and then far work or a
// bird, kAmbienceSeconds long so that a player does not hear it repeat; loops
// without a seam.
inline constexpr int kAmbienceSeconds = 24;
std::shared_ptr<AudioClip> SiteAmbience(int sampleRate = 44100);

}  // namespace ClipSynth
}  // namespace ws
