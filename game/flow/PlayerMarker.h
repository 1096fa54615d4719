#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace ws {

// Keeps its object on whatever the player controls now, as the current camera
// shows it (the object that camera follows), turned to its heading: a
// mini-map marker on it becomes the player's arrow through every hand-over.
class PlayerMarker : public Component {
 public:
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
