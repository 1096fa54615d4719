/*
 * Reads a light's direction from its transform and scans the engine's lights for the strongest
 * usable directional one.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"

namespace ws {

Vec3 Light::direction() const { return glm::normalize(transform().forward()); }

Light* Light::Main(const Engine& engine) {
  Light* best = nullptr;
  for (Component* c : engine.ComponentsOfType<Light>()) {
    auto* light = static_cast<Light*>(c);
    if (!light || !light->isActiveAndEnabled() || light->type != LightType::Directional) continue;
    if (!best || light->intensity > best->intensity) best = light;
  }
  // Null when no light qualifies.
  return best;
}

}  // namespace ws
