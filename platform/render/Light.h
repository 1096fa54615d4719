#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ws {

class Engine;

enum class LightType { Directional };

// The sun: a directional light shining along its object's forward (+z) axis.
// The renderer lights the scene with the main light (see Main) and casts its
// shadows; ambient light comes from RenderSettings.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Vec3 color{1.0f, 0.96f, 0.90f};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 0.75f;  // 1: shadowed ground gets ambient light only

  Vec3 direction() const;
  // The brightest active, enabled directional light; ties go to the first listed.
  static Light* Main(const Engine& engine);
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
