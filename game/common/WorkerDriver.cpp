/*
 * Turns the walking axes into a world direction for the walker on each fixed step, relative to
 * where the view reference faces, and zeroes it on disable.
 */
#include "game/common/WorkerDriver.h"

#include <algorithm>
#include <cmath>

#include "game/common/ControlAxes.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/WalkingCharacter.h"

namespace ws {

void WorkerDriver::FixedUpdate() {
  auto* walker = gameObject().GetComponent<WalkingCharacter>();
  if (!walker) return;
  const TouchControls& input = TouchControls::Of(engine());
  Vec2 stick(std::clamp(input.GetAxis(WalkAxis::kX), -1.0f, 1.0f),
             std::clamp(input.GetAxis(WalkAxis::kY), -1.0f, 1.0f));
  // A diagonal is no faster than straight ahead.
  if (glm::length(stick) > 1.0f) stick = glm::normalize(stick);

  float viewYaw = 0.0f;
  if (Transform* view = viewReference.get()) {
    const Vec3 f = view->forward();
    // A view straight up or down has no heading on the ground, so yaw stays 0 and the stick
    // follows the world axes.
    if (f.x * f.x + f.z * f.z > 1e-8f) viewYaw = glm::degrees(std::atan2(f.x, f.z));
  }
  const Quat frame = glm::angleAxis(glm::radians(viewYaw), Vec3(0, 1, 0));
  // With the view facing +x the yaw is 90, so stick (0, 1) becomes (1, 0, 0).
  walker->walkDirection = frame * Vec3(stick.x, 0.0f, stick.y);
}

void WorkerDriver::OnDisable() {
  if (auto* walker = gameObject().GetComponent<WalkingCharacter>()) walker->walkDirection = Vec3(0.0f);
}

void WorkerDriver::RemapReferences(const CloneMap& map) { map.Remap(viewReference); }

}  // namespace ws
