#include "game/common/ShowWhileDriving.h"

#include <algorithm>

#include "game/common/CameraDirector.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSubsystem.h"
#include "platform/render/Camera.h"

namespace ws {

namespace {

void ShowAll(const std::vector<Ref<GameObject>>& objects, bool on) {
  for (const Ref<GameObject>& o : objects)
    if (o && o->activeSelf() != on) o->SetActive(on);
}

// The missions hand machines over from routines, which run after every Update:
// looking again once they have run puts the controls right in the very frame
// of the hand-over, not one frame late.
class AfterRoutinesPass : public EngineSubsystem {
 public:
  explicit AfterRoutinesPass(Engine&) {}
  void Add(ShowWhileDriving& part) {
    if (std::find(parts_.begin(), parts_.end(), &part) == parts_.end()) parts_.emplace_back(part);
  }
  void AdvanceUnscaled(Engine&, float) override {
    std::erase_if(parts_, [](const Ref<ShowWhileDriving>& p) { return !p; });
    // By index: a part switched on by another's Apply may join the list. No
    // copy either, as a steady frame allocates nothing.
    for (size_t i = 0; i < parts_.size(); ++i)
      if (ShowWhileDriving* s = parts_[i].get(); s && s->isActiveAndEnabled()) s->Apply();
  }

 private:
  std::vector<Ref<ShowWhileDriving>> parts_;
};

}  // namespace

void ShowWhileDriving::OnEnable() { engine().GetSubsystem<AfterRoutinesPass>().Add(*this); }

void ShowWhileDriving::Update() { Apply(); }

void ShowWhileDriving::Apply() {
  const CameraDirector* d = director.get();
  ShowAll(machineControls, !d || d->MachineDriven());
  ShowAll(viewControls, !d || d->TurnsShownCamera());
  if (const GameObject* worker = workerCamera.get()) {
    const Camera* current = Camera::Current(engine());
    ShowAll(walkingControls, current && &current->gameObject() == worker);
  }
}

}  // namespace ws
