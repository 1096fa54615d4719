#pragma once
#include "platform/core/Component.h"

namespace ws {

// A gravel piece that the road roller flattens and then removes.
class GravelToRoller : public Component {
 public:
  static constexpr float kFlattenSeconds = 2.0f;

  // Touched by the roller: the heap is going and no longer counts as left.
  bool rolled() const { return rolled_; }

  void OnTriggerEnter(Collider& other) override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  bool rolled_ = false;
};

}  // namespace ws
