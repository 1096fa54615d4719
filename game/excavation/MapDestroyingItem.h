#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ws {

// A mini-map waypoint that goes once the object it waits for arrives.
class MapDestroyingItem : public Component {
 public:
  // Tag of the awaited object (not this object's own tag).
  std::string tag;

  void OnTriggerEnter(Collider& other) override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  Routine DestroyLater();
};

}  // namespace ws
