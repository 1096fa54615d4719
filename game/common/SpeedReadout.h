#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class Text;
class VehicleController;

// The driven machine's speed in whole km/h on the driving pad's plate, so a
// slow start reads as slow, not as stuck. "R" marks reversing. Sits on the
// plate inside the driving panel, so it shows exactly while that panel does;
// with no machine driven the text is empty. The text is rewritten only when
// the shown figure changes.
class SpeedReadout : public Component {
 public:
  Ref<Text> text;
  // The machines it may read; empty: every vehicle in the scene at Start.
  std::vector<Ref<VehicleController>> vehicles;

  // The words for a forward speed in m/s (negative: reversing).
  static std::string Format(float metresPerSecond);

  void Start() override;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  const VehicleController* Driven();
  Ref<VehicleController> driven_;
  int shown_ = -1000;  // signed km/h on the plate; -1000: nothing yet
};

}  // namespace ws
