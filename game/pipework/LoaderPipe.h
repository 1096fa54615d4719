#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ws {

// Mission 4's pipe on the loader's forks: the picker's magnet takes it, and in
// the place tagged "PipePlace" between the buildings it comes to rest on the
// place's pose and the level completes.
class LoaderPipe : public Component {
 public:
  Vec3 MPos{0.0f};
  Vec3 MRot{0.0f};
  Ref<GameObject> Detector;
  Ref<GameObject> PickerCam;
  Ref<GameObject> AnimCam;
  Ref<GameObject> Solid;  // solid with the loader while on its forks; off once the magnet has it

  static constexpr float kMoveSeconds = 1.0f;
  static constexpr float kCompleteAfter = 3.0f;

  void OnTriggerEnter(Collider& other) override;

 private:
  void TakeOnMagnet(GameObject& magnet);
  void Place(GameObject& place);
  Routine CompleteMyLevel();
};

}  // namespace ws
