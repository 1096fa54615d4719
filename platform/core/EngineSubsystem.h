#pragma once

namespace ws {

class Engine;

// A service of one engine (input, physics, tweens, audio, a backend). The
// frame loop calls each hook in the order of `priority()`, lowest first.
class EngineSubsystem {
 public:
  virtual ~EngineSubsystem() = default;
  virtual int priority() const { return 0; }
  // Step 1: poll devices.
  virtual void BeginFrame(Engine&) {}
  // Step 2, after every component's FixedUpdate: one physics step of `dt`.
  virtual void FixedStep(Engine&, float /*dt*/) {}
  // Step 4: advance by the scaled frame time (not called at time scale 0).
  virtual void AdvanceScaled(Engine&, float /*dt*/) {}
  // Step 4, after AdvanceScaled, every frame: the unscaled frame time (ad screens, UI).
  virtual void AdvanceUnscaled(Engine&, float /*dt*/) {}
  // Step 5, after a scene load: the previous scene's objects are gone.
  virtual void OnSceneLoaded(Engine&) {}
  // Step 6.
  virtual void Render(Engine&) {}
  // After rendering: clear per-frame state.
  virtual void EndFrame(Engine&) {}
};

}  // namespace ws
