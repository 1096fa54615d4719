#pragma once
#include "platform/core/Component.h"

namespace ws {

// Marks a dump place; it reacts to nothing.
class GravelPlaceDetector : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
