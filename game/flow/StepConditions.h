#pragma once
#include <functional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

// Conditions for ObjectiveStep::done, read from scene state the task scripts
// change anyway, so a mission's steps need no hooks in its task components.
namespace ws::steps {

using Condition = std::function<bool()>;

// The object was destroyed.
Condition Gone(Ref<GameObject> object);
// The object is destroyed or not active in the hierarchy.
Condition Inactive(Ref<GameObject> object);
// The object is destroyed or its own active flag is off (whatever its parents
// are: a nested layer hidden with its parent is not yet deactivated itself).
Condition Deactivated(Ref<GameObject> object);
// The object is active in the hierarchy.
Condition Active(Ref<GameObject> object);
// The object's first collider is disabled (a parking place that has taken its
// vehicle), or the object is gone.
Condition ColliderOff(Ref<GameObject> object);
// The object's mesh renderer is disabled (a highlight gone out), or the object is gone.
Condition RendererOff(Ref<GameObject> object);
// The rigid body on the object is frozen on every axis.
Condition Frozen(Ref<GameObject> object);
// `mover` stands within `metres` of `place` on the ground plane.
Condition Near(Ref<GameObject> mover, Ref<GameObject> place, float metres);
Condition AnyOf(std::vector<Condition> conditions);
Condition AllOf(std::vector<Condition> conditions);

}  // namespace ws::steps
