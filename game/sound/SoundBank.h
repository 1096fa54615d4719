#pragma once
#include <memory>

#include "game/sound/ClipSynth.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Math.h"

namespace ws {

class Engine;

// The game's clips, one per process and never changed after, since every
// gameplay scene would otherwise synthesise them again. Their samples are
// made only when a device that is heard first plays them (never in headless
// runs and tests); their lengths are known from the start. Do not write to them.
namespace SoundBank {

std::shared_ptr<AudioClip> Click();
std::shared_ptr<AudioClip> EngineHum(EngineSound kind);
std::shared_ptr<AudioClip> Whine();
std::shared_ptr<AudioClip> Thud();
std::shared_ptr<AudioClip> Clunk();
std::shared_ptr<AudioClip> Hammer();
std::shared_ptr<AudioClip> Ambience();

// A work sound to its end, in the effects group, held by the global pause,
// heard from `where` (left or right of the listener).
void PlayEffect(Engine& engine, std::shared_ptr<AudioClip> clip, float volume, Vec3 where);

// Sounds are heard from the camera that renders.
void InstallListener(Engine& engine);

// Every button of every screen clicks, also on the pause screen; the click
// belongs to no scene, so the button that loads the next screen is heard.
void InstallButtonClicks(Engine& engine);

}  // namespace SoundBank
}  // namespace ws
