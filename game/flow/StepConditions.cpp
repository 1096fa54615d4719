/*
 * Builds closures that hold references and look at the scene anew whenever they are called;
 * nothing is tested while building. A destroyed object satisfies the checks for something gone or
 * switched off, and fails Active, Frozen and Near.
 */
#include "game/flow/StepConditions.h"

#include <utility>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace ws::steps {

Condition Gone(Ref<GameObject> object) {
  return [object] { return !object; };
}

Condition Inactive(Ref<GameObject> object) {
  return [object] { return !object || !object->activeInHierarchy(); };
}

Condition Deactivated(Ref<GameObject> object) {
  return [object] { return !object || !object->activeSelf(); };
}

Condition Active(Ref<GameObject> object) {
  return [object] { return object && object->activeInHierarchy(); };
}

Condition ColliderOff(Ref<GameObject> object) {
  return [object] {
    const Collider* c = object ? object->GetComponent<Collider>() : nullptr;
    return !c || !c->enabled();
  };
}

Condition RendererOff(Ref<GameObject> object) {
  return [object] {
    const MeshRenderer* r = object ? object->GetComponent<MeshRenderer>() : nullptr;
    return !r || !r->enabled();
  };
}

Condition Frozen(Ref<GameObject> object) {
  return [object] {
    const Rigidbody* body = object ? object->GetComponent<Rigidbody>() : nullptr;
    // Without a body this is false, whereas a missing collider or renderer counts as off.
    return body && HasAll(body->constraints(), RigidbodyConstraints::FreezeAll);
  };
}

Condition Near(Ref<GameObject> mover, Ref<GameObject> place, float metres) {
  return [mover, place, metres] {
    if (!mover || !place) return false;
    const Vec3 d = mover->transform().position() - place->transform().position();
    // Height is ignored, and squares avoid a root: an offset of (3, 10, 4) gives 25, just within 5
    // metres.
    return d.x * d.x + d.z * d.z <= metres * metres;
  };
}

// An empty list is never met, and unset conditions are skipped.
Condition AnyOf(std::vector<Condition> conditions) {
  return [all = std::move(conditions)] {
    for (const Condition& c : all)
      if (c && c()) return true;
    return false;
  };
}

// An empty list is met at once, but an unset condition blocks the whole.
Condition AllOf(std::vector<Condition> conditions) {
  return [all = std::move(conditions)] {
    for (const Condition& c : all)
      if (!c || !c()) return false;
    return true;
  };
}

}  // namespace ws::steps
