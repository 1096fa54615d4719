/*
 * Carries a pipe from the magnet to its place through trigger contacts, with `isPicked` deciding
 * which contact counts. A take hangs the pipe under the magnet's parent and sets the flag; a
 * placement clears it and lets the subclass's `Place` switch off colliders and renderers. The pipe
 * then settles at `LPos` and `LRot`, and either the next pipe's collider goes on or the completion
 * routine starts.
 */
#include "game/pipework/ChainPipe.h"

#include "game/common/SceneLinks.h"
#include "game/pipework/CompletionRoutine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweener.h"

namespace ws {

void ChainPipe::OnTriggerEnter(Collider& other) {
  GameObject& entering = other.gameObject();
  if (entering.CompareTag("Magnet") && !isPicked) TakeOnMagnet(entering);
  if (entering.CompareTag("LoaderPlace") && isPicked) {
    isPicked = false;
    Place(entering);
  }
}

void ChainPipe::TakeOnMagnet(GameObject& magnet) {
  isPicked = true;
  transform().SetParent(magnet.transform().parent(), true);
  Tweener& tweens = Tweener::Of(engine());
  tweens.MoveLocal(transform(), kMagnetPosition, kMoveSeconds);
  tweens.RotateLocal(transform(), Vec3(0.0f), kMoveSeconds);
}

void ChainPipe::SettleUnder(Transform* parent) {
  // `LPos` and `LRot` are local to the new parent, so the reparenting has to come before the
  // tweens.
  transform().SetParent(parent, true);
  Tweener& tweens = Tweener::Of(engine());
  tweens.MoveLocal(transform(), LPos, kMoveSeconds);
  tweens.RotateLocal(transform(), LRot, kMoveSeconds);
}

void ChainPipe::EnableNext() {
  if (GameObject* n = next.get())
    links::SetEnabledOrReport<BoxCollider>(*this, *n, true, "BoxCollider");
  else
    links::ReportMissing(*this, "next");
}

Routine ChainPipe::CompleteMyLevel(float seconds) { return CompletionRoutine::Make(*this, seconds); }

void PipeLoading::Place(GameObject& place) {
  links::SetEnabledOrReport<BoxCollider>(*this, gameObject(), false, "BoxCollider");
  SettleUnder(place.transform().parent());
  if (isLast) {
    links::SetEnabledOrReport<MeshRenderer>(*this, place, false, "MeshRenderer");
    // Alongside the settling tweens, not after them.
    StartCoroutine(CompleteMyLevel(kCompleteAfter));
  } else {
    EnableNext();
  }
}

void PipeUnloading::Place(GameObject& place) {
  links::SetEnabledOrReport<MeshRenderer>(*this, place, false, "MeshRenderer");
  links::SetEnabledOrReport<BoxCollider>(*this, place, false, "BoxCollider");
  links::SetEnabledOrReport<BoxCollider>(*this, gameObject(), false, "BoxCollider");
  // The parent here is the place itself, not the place's parent as in `PipeLoading`, so `LPos` is
  // measured from the place.
  SettleUnder(&place.transform());
  // A local scale of one gives the pipe exactly the scale of the place it now hangs under.
  transform().SetLocalScale(Vec3(1.0f));
  if (isLast) {
    // The wait runs alongside the one-second settling, so completion comes about 4 s after the
    // pipe has come to rest.
    StartCoroutine(CompleteMyLevel(kCompleteAfter));
  } else {
    EnableNext();
    links::SetActiveLink(*this, NextIndicator, "NextIndicator", true);
  }
}

}  // namespace ws
