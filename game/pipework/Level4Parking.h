#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ws {

// Mission 4's parking place by the colonial house: parks the loader with its
// pipe and, 3 s later, hands the player over to the magnet picker.
class Level4Parking : public Component {
 public:
  Ref<GameObject> LoaderCam;
  Ref<GameObject> Magnetpicker;
  Ref<GameObject> MagnetPickerCam;
  Ref<GameObject> RuntimeInstr;
  Ref<GameObject> pickerCtrls;

  static constexpr float kHandOverAfter = 3.0f;
  static constexpr int kInstructionSeconds = 6;

  void OnTriggerEnter(Collider& other) override;

 private:
  Routine NextTask();
};

}  // namespace ws
