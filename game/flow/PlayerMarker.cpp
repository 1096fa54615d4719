/*
 * Runs on each update, going from the current camera through its FollowCamera to the transform
 * being followed. It copies that position and a level heading onto this object, then points the
 * mini-map at the same target.
 */
#include "game/flow/PlayerMarker.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/MiniMap.h"

namespace ws {

void PlayerMarker::Update() {
  const Camera* camera = Camera::Current(engine());
  const FollowCamera* follow = camera ? camera->gameObject().GetComponent<FollowCamera>() : nullptr;
  const Transform* target = follow ? follow->target.get() : nullptr;
  // A scripted camera (the basket going down) follows nobody: the arrow stays where the player was.
  if (!target) return;
  const Vec3 f = target->forward();
  // The angle is measured from +z towards +x, so forward (1, 0, 0) gives 90 degrees. Looking
  // straight up or down leaves no horizontal part, and yaw becomes 0.
  const float yaw = std::abs(f.x) + std::abs(f.z) > 1e-6f ? glm::degrees(std::atan2(f.x, f.z)) : 0.0f;
  transform().SetPositionAndRotation(target->position(), QuatFromEuler(Vec3(0.0f, yaw, 0.0f)));
  if (GameObject* mapObject = map.get())
    if (auto* miniMap = mapObject->GetComponent<MiniMap>()) miniMap->SetTarget(&target->gameObject());
}

}  // namespace ws
