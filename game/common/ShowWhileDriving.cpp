#include "game/common/ShowWhileDriving.h"

#include "game/common/CameraDirector.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace ws {

namespace {

void ShowAll(const std::vector<Ref<GameObject>>& objects, bool on) {
  for (const Ref<GameObject>& o : objects)
    if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

void ShowWhileDriving::Update() {
  const CameraDirector* d = director.get();
  ShowAll(machineControls, !d || d->MachineDriven());
  ShowAll(viewControls, !d || d->TurnsShownCamera());
  if (const GameObject* worker = workerCamera.get()) {
    const Camera* current = Camera::Current(engine());
    ShowAll(walkingControls, current && &current->gameObject() == worker);
  }
}

}  // namespace ws
