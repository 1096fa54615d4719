#pragma once
#include <cstdint>

namespace ws {

// Frame clock of one engine. Scaled time drives waits, delayed calls, tweens
// and physics; unscaled time keeps running while the game is paused.
struct Time {
  float timeScale = 1.0f;
  float deltaTime = 0.0f;          // scaled duration of the current frame
  float unscaledDeltaTime = 0.0f;  // wall duration the backend reported
  double time = 0.0;               // scaled seconds since the engine started
  double unscaledTime = 0.0;
  float fixedDeltaTime = 0.02f;   // one physics step
  double fixedTime = 0.0;         // scaled seconds simulated by physics steps
  int maxFixedStepsPerFrame = 8;  // keeps a stalled frame from spiralling
  std::uint64_t frameCount = 0;
  std::uint64_t fixedStepCount = 0;
  double fixedAccumulator = 0.0;
};

}  // namespace ws
