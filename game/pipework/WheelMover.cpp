#include "game/pipework/WheelMover.h"

#include "platform/core/Transform.h"

namespace ws {

void WheelMover::Update() {
  const float step = glm::radians(turnSpeed * direction);
  Transform& t = transform();
  // About the object's own axes, x first, as separate turns.
  const bool axes[3] = {X, Y, Z};
  for (int i = 0; i < 3; ++i) {
    if (!axes[i]) continue;
    Vec3 axis(0.0f);
    axis[i] = 1.0f;
    t.SetLocalRotation(t.localRotation() * glm::angleAxis(step, axis));
  }
}

}  // namespace ws
