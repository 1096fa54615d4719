#include "game/flow/HideWhenDone.h"

namespace ws {

void HideWhenDone::Update() {
  // Checked every frame, not once: a marker switched on again after its place
  // was filled goes down again.
  for (const Entry& e : markers) {
    GameObject* marker = e.marker.get();
    if (marker && marker->activeSelf() && e.done && e.done()) marker->SetActive(false);
  }
}

}  // namespace ws
