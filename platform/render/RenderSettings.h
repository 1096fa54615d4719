#pragma once
#include <cstdint>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Math.h"

namespace ws {

class Engine;

// Scene-wide look: sky gradient, ambient light, distance fog and shadow reach.
// (Shadow resolution is the player's quality preset: DisplaySettings.)
// Scene builders set these; every renderer reads them.
class RenderSettings : public EngineSubsystem {
 public:
  explicit RenderSettings(Engine&) {}
  static RenderSettings& Of(Engine& engine);

  Vec3 skyZenith{0.30f, 0.52f, 0.86f};
  Vec3 skyHorizon{0.74f, 0.85f, 0.96f};
  Vec3 skyGround{0.52f, 0.50f, 0.47f};  // below the horizon, seen only past the map's edge
  // Hemisphere ambient: faces turned up get the sky colour, faces turned down the ground colour.
  Vec3 ambientSky{0.40f, 0.44f, 0.50f};
  Vec3 ambientGround{0.26f, 0.25f, 0.23f};
  bool fog = true;
  Vec3 fogColor{0.74f, 0.85f, 0.96f};  // the horizon, so far things melt into the sky
  float fogStart = 80.0f;              // metres from the camera
  float fogEnd = 450.0f;
  float shadowDistance = 60.0f;  // shadows are drawn this far from the camera (the quality preset may cap it)
  // Whether this run draws pictures at all (a headless backend does not):
  // components that only arrange what is drawn can leave it be.
  bool drawing = true;

  // For Camera's tie rule: a count that only goes up.
  std::uint64_t NextActivationOrder() { return ++activations_; }

 private:
  std::uint64_t activations_ = 0;
};

}  // namespace ws
