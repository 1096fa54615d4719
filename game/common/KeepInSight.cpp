/*
 * Raises the follow camera's offset in steps until a ray from the subject's eye point to the
 * camera is free. Update tests levels from the lowest up, rises at once and comes down only after
 * a delay.
 */
#include "game/common/KeepInSight.h"

#include <algorithm>

#include "platform/core/CloneMap.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/FollowCamera.h"

namespace ws {

void KeepInSight::RemapReferences(const CloneMap& map) {
  map.Remap(follow);
  map.Remap(subject);
}

// The low offset must be saved here, before Update starts overwriting the follow's own; without a
// follow at this point Update stays idle.
void KeepInSight::Start() {
  if (const FollowCamera* f = follow.get()) {
    lowOffset_ = f->offset;
    started_ = true;
  }
}

Vec3 KeepInSight::OffsetAt(int level) const {
  const float t = steps > 0 ? static_cast<float>(level) / static_cast<float>(steps) : 0.0f;
  return glm::mix(lowOffset_, highOffset, t);
}

bool KeepInSight::Clear(const Transform& target, int level) const {
  const Vec3 eye = (subject ? subject->position() : target.position()) + Vec3(0.0f, eyeHeight, 0.0f);
  const Vec3 camera = FollowCamera::DesiredPosition(target, OffsetAt(level));
  const Vec3 d = camera - eye;
  const float length = glm::length(d);
  if (length < 1e-3f) return true;
  const Transform* walker = subject.get();
  const auto own = [walker](const Collider& c) { return walker && c.transform().IsChildOf(*walker); };
  return !PhysicsWorld::Of(engine()).Raycast(eye, d / length, length, false, own);
}

void KeepInSight::Update() {
  FollowCamera* f = follow.get();
  const Transform* target = f ? f->target.get() : nullptr;
  if (!started_ || !target) return;
  // The steepest level is never tested: it is what remains when the others are blocked.
  int want = 0;
  while (want < steps && !Clear(*target, want)) ++want;
  if (want >= level_) {
    level_ = want;
    clearFor_ = 0.0f;
  } else {
    // Counts only while a lower level is free; one frame that needs the current level or higher
    // starts the wait again.
    clearFor_ += time().deltaTime;
    if (clearFor_ >= settleSeconds) {
      level_ = want;
      clearFor_ = 0.0f;
    }
  }
  f->offset = OffsetAt(level_);
}

}  // namespace ws
