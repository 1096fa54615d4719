#pragma once
#include <memory>

#include "game/sound/ClipSynth.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class AudioSource;
class VehicleController;

// A vehicle's engine: runs while the player drives the vehicle, revving with
// the throttle and climbing with road speed. Reads only the controller's
// public state, so it works whoever gives the vehicle its commands.
class VehicleSound : public Component {
 public:
  Ref<VehicleController> vehicle;
  EngineSound kind = EngineSound::HeavyMachine;
  float idlePitch = 0.8f;
  float throttlePitch = 0.45f;  // added at full throttle
  float speedPitch = 0.4f;      // added at top speed
  float idleVolume = 0.35f;
  float throttleVolume = 0.35f;
  float speedVolume = 0.2f;
  float revRate = 3.0f;  // how fast the revs follow the throttle, per second

  void Awake() override;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

  // 0 idle to 1 flat out, as the note is playing now.
  float revs() const { return revs_; }
  const Ref<AudioSource>& source() const { return source_; }

 private:
  float Throttle() const;

  Ref<AudioSource> source_;
  float revs_ = 0.0f;
};

}  // namespace ws
