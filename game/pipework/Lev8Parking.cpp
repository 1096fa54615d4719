/*
 * Answers the loader's entry only while `ParkingSnap::Ready` agrees, parks it at the fixed pose
 * and starts the completion wait in the same call, so the 3 s count from the entry.
 */
#include "game/pipework/Lev8Parking.h"

#include "game/pipework/CompletionRoutine.h"
#include "game/pipework/ParkingSnap.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace ws {

void Lev8Parking::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Loader") || !ParkingSnap::Ready(*this)) return;
  ParkingSnap::Park(*this, other, ParkingSnap::FixedPose{kParkedPosition, kParkedEuler});
  StartCoroutine(CompleteMyLevel());
}

Routine Lev8Parking::CompleteMyLevel() { return CompletionRoutine::Make(*this, kCompleteAfter); }

}  // namespace ws
