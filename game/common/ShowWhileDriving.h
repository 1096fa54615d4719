#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class CameraDirector;

// Keeps on screen only the controls that act now. The machine controls (the
// driving pad, the brake, the arm rows) show while the player drives a machine
// through its own camera, and go under a closing or mission camera, where they
// would move nothing. The view button shows while the camera on show is one the
// director turns; under the worker's or a mission's camera it would claim a
// view that is not shown. The walking controls show while the worker's camera
// does: under a mission's camera (the hammering) he is not walked. The missions
// switch the panels themselves; these are their holders, so the missions'
// choice comes back as it was.
class ShowWhileDriving : public Component {
 public:
  Ref<CameraDirector> director;
  std::vector<Ref<GameObject>> machineControls;
  std::vector<Ref<GameObject>> viewControls;
  Ref<GameObject> workerCamera;  // null: the walking controls are left alone
  std::vector<Ref<GameObject>> walkingControls;

  // Shows and hides by the camera on show now; run every Update and again
  // after the routines of the frame.
  void Apply();

  void OnEnable() override;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
