#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace ws {

// On a magnet: a clunk when it takes a load. A load taken becomes a child of
// the magnet, so a new child is the moment of contact.
class MagnetSound : public Component {
 public:
  float volume = 0.8f;

  void Start() override;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  int clunks() const { return clunks_; }

 private:
  int children_ = 0;
  int clunks_ = 0;
};

}  // namespace ws
