#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

class CloneMap;

// The player's hands on the worker: every physics step it turns the walking
// axes into the walking character's direction, read in the view's yaw frame
// (the world axes when no view is set). The worker object is active only
// while the player is on foot (boarding a basket deactivates it), so that is
// when it reads the axes; disabled, it stops the worker.
class WorkerDriver : public Component {
 public:
  // Typically the worker's camera, which keeps its heading while he turns.
  Ref<Transform> viewReference;

  void FixedUpdate() override;
  void OnDisable() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace ws
