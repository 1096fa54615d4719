#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ws {

// Unit shapes in the object's local space (see PrimitiveMeshes.h for sizes).
enum class PrimitiveMesh { Box, Cylinder, Cone, Sphere, Plane };

struct Material {
  Vec4 color{1.0f};     // alpha < 1 draws transparent
  Vec3 emission{0.0f};  // glow of highlighted places; added after lighting
};

// Draws a primitive mesh with the object's transform. The enabled flag hides it.
class MeshRenderer : public Component {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  Material material;
  bool castShadows = true;  // transparent materials never cast shadows
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
