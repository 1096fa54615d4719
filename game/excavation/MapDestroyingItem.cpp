/*
 * When an object with the awaited tag enters, takes the marker off the mini-map at once and
 * destroys the waypoint object one second later, from a coroutine.
 */
#include "game/excavation/MapDestroyingItem.h"

#include "game/common/SceneLinks.h"
#include "platform/physics/Collider.h"
#include "platform/render/MiniMap.h"

namespace ws {

void MapDestroyingItem::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(tag)) return;
  if (auto* marker = gameObject().GetComponent<MiniMapMarker>())
    marker->RemoveMarkerNow();
  else
    links::ReportMissing(*this, "MiniMapMarker");
  StartCoroutine(DestroyLater());
}

Routine MapDestroyingItem::DestroyLater() {
  co_await Wait(1.0f);
  Destroy(gameObject());
}

}  // namespace ws
