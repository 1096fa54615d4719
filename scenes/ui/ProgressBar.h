#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class RectTransform;

// A horizontal bar whose fill stretches with `value` in [0, 1]. With
// `fillSeconds` set it fills by itself over that much game time.
class ProgressBar : public Component {
 public:
  float value = 0.0f;
  float fillSeconds = 0.0f;
  Ref<RectTransform> fill;

  void Start() override { Apply(); }
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  void Apply();
};

}  // namespace ws
