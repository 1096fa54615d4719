#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

class GameObject;

// A corner view from above that follows its target.
class MiniMap : public Component {
 public:
  void SetTarget(GameObject* target) { target_ = target; }
  GameObject* target() const { return target_.get(); }
  float viewSize = 60.0f;  // metres across

 private:
  Ref<GameObject> target_;
};

// A marker for the object it sits on, drawn on the mini-map.
class MiniMapMarker : public Component {
 public:
  Vec4 color{1.0f, 0.85f, 0.1f, 1.0f};
  // Takes the marker off the map at once.
  void RemoveMarkerNow() { removed_ = true; }
  bool removed() const { return removed_; }
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  bool removed_ = false;
};

}  // namespace ws
