#pragma once
#include <memory>
#include <vector>

#include "game/flow/StepConditions.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

// Takes down a marker once what it marks is done, so only the places still to
// fill stay marked: a chain's place markers are switched on one by one as the
// pipes go in, and nothing else switches them off again.
class HideWhenDone : public Component {
 public:
  struct Entry {
    Ref<GameObject> marker;
    steps::Condition done;
  };
  std::vector<Entry> markers;

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
