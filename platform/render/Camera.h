#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ws {

class Engine;

enum class CameraClear {
  Sky,         // the sky gradient of RenderSettings
  SolidColor,  // clearColor
};

// A view into the scene. Of the active, enabled cameras the one with the
// highest depth renders; among equals, the one activated last.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  int depth = 0;
  Vec4 clearColor{0.55f, 0.75f, 0.95f, 1.0f};
  CameraClear clearFlags = CameraClear::Sky;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in metres

  // World to view (left-handed, +z into the screen); the object's scale is ignored.
  Mat4 ViewMatrix() const;
  // View to clip space for a viewport of the given width / height.
  Mat4 ProjectionMatrix(float aspect) const;
  // Rises every time a camera becomes active and enabled; breaks depth ties.
  std::uint64_t activationOrder() const { return activationOrder_; }

  // The camera that renders: see the class comment. Null when none is active.
  static Camera* Current(const Engine& engine);

  void OnEnable() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  std::uint64_t activationOrder_ = 0;
};

}  // namespace ws
