#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

class Image;
class MissionObjective;
struct ObjectiveStep;

// Makes the on-screen controls the current step needs glow: a hold button or
// stick whose axis the step names, or a button object the step names, pulses
// between its own colour and an orange `glow`; the others keep their own colour.
// While a hint narrows the step to some of its controls (drive closer first,
// then the arm), only those pulse.
class ControlHighlight : public Component {
 public:
  Ref<MissionObjective> objective;
  Vec4 glow{1.0f, 0.42f, 0.08f, 0.9f};  // orange: shows on the yellow buttons and the grey controls alike
  float period = 1.0f;                  // seconds of unscaled time per pulse

  // Whether the control on this object is one the current step needs.
  bool Needed(const GameObject& control) const;

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  struct Control {
    Ref<Image> image;
    Vec4 own{1.0f};
    bool needed = false;
  };
  void Collect();
  std::vector<Control> controls_;
  bool collected_ = false;
  // The step the `needed` flags were worked out for: they change only with it.
  const ObjectiveStep* neededFor_ = nullptr;
  int neededMission_ = -1;
  int neededIndex_ = -1;
  unsigned neededRevision_ = 0;
};

}  // namespace ws
