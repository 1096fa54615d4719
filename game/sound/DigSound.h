#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

// A thud when the bucket takes its load and another when it drops it. The
// dig-and-dump task shows the bucket's load while it carries one, in every
// mission, so the load's coming and going is the moment of each.
class DigSound : public Component {
 public:
  Ref<GameObject> load;
  float volume = 0.8f;

  void Start() override;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  int thuds() const { return thuds_; }

 private:
  bool Carrying() const;

  bool carrying_ = false;
  int thuds_ = 0;
};

}  // namespace ws
