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

}  // namespace ClipSynth
}  // namespace ws
