#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ws {

// A view into the scene. Of the active, enabled cameras the one with the
// highest depth renders; among equals, the one activated last.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  int depth = 0;
  Vec4 clearColor{0.55f, 0.75f, 0.95f, 1.0f};
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
