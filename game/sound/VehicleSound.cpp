/*
 * Turns a vehicle's throttle and road speed into the pitch and volume of one looping engine sound.
 * Awake creates the source that Update then steers every frame, with revs_ carrying the smoothed
 * throttle from one frame to the next.
 */
#include "game/sound/VehicleSound.h"

#include <algorithm>
#include <cmath>

#include "game/sound/SoundBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/VehicleController.h"

namespace ws {

void VehicleSound::Awake() {
  auto& source = gameObject().AddComponent<AudioSource>();
  source.loop = true;
  source.spatial = true;
  source_ = source;
}

float VehicleSound::Throttle() const {
  // Reversing or braking against the motion is the driver's foot down as well.
  const VehicleController* v = vehicle.get();
  return v ? std::clamp(std::abs(v->command.throttle), 0.0f, 1.0f) : 0.0f;
}

void VehicleSound::Update() {
  AudioSource* source = source_.get();
  const VehicleController* v = vehicle.get();
  if (!source) return;
  if (!v || !v->driverControl()) {
    source->Stop();
    revs_ = 0.0f;
    return;
  }
  const float dt = engine().time().deltaTime;
  const float target = Throttle();
  // Closes a share of the remaining gap each frame: at revRate 3 and a 0.1 s frame, revs go from 0
  // to 0.3 under full throttle. The cap at 1 stops a long frame from overshooting.
  revs_ += (target - revs_) * std::min(1.0f, revRate * dt);
  const float top = std::max(v->tuning.topSpeed, 0.1f);
  const float road = std::clamp(std::abs(v->speed()) / top, 0.0f, 1.0f);
  source->clip = SoundBank::EngineHum(kind);
  source->pitch = idlePitch + throttlePitch * revs_ + speedPitch * road;
  source->volume = std::clamp(idleVolume + throttleVolume * revs_ + speedVolume * road, 0.0f, 1.0f);
  if (!source->isPlaying()) source->Play();
}

}  // namespace ws
