#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class GameObject;

// Keeps its object on whatever the player controls now, as the current camera
// shows it (the object that camera follows), turned to its heading: a
// mini-map marker on it becomes the player's arrow through every hand-over.
// The mini-map on `map` is centred on the same object, so the player stays on
// the map after a hand-over (the roller taking over from the mixer).
class PlayerMarker : public Component {
 public:
  Ref<GameObject> map;  // carries the MiniMap; none: the map is left alone

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
