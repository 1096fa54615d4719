#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace ws {

// A test hook for the mediation: the splash ad when it wakes, the menu
// sequence from its button.
class TestPromo : public Component {
 public:
  void Awake() override;
  void Show();
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
