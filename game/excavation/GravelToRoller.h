#pragma once
#include "platform/core/Component.h"

namespace ws {

// A gravel piece that the road roller flattens and then removes.
class GravelToRoller : public Component {
 public:
  static constexpr float kFlattenSeconds = 2.0f;

  void OnTriggerEnter(Collider& other) override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
