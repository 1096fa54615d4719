#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class Animator;

// A hit each time the worker's animator is told to swing the hammer ("HitHammer").
class HammerSound : public Component {
 public:
  Ref<Animator> animator;
  float volume = 0.7f;

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  int hits() const { return hits_; }

 private:
  int seen_ = -1;
  int hits_ = 0;
};

}  // namespace ws
