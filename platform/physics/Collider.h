#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ws {

class Rigidbody;

// A collision shape on a scene object. The object's tag is what triggers test.
// The component's enabled flag takes the collider out of the world.
class Collider : public Component {
 public:
  bool isTrigger = false;
  // The rigid body this collider belongs to: the nearest one on this object or above.
  Rigidbody* attachedRigidbody() const;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};
  Vec3 center{0.0f};
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
