/*
 * Carries a pipe from the magnet to its final place, driven by two trigger entries. Touching the
 * magnet hangs the pipe under the magnet's parent and tweens it to the carrying pose; touching the
 * place switches cameras, turns off the colliders and tweens the pipe onto the place's pose. The
 * completion routine starts only when that last tween ends.
 */
#include "game/pipework/LoaderPipe.h"

#include "game/common/SceneLinks.h"
#include "game/pipework/CompletionRoutine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweener.h"

namespace ws {

void LoaderPipe::OnTriggerEnter(Collider& other) {
  GameObject& entering = other.gameObject();
  if (entering.CompareTag("Magnet")) TakeOnMagnet(entering);
  if (entering.CompareTag("PipePlace")) Place(entering);
}

void LoaderPipe::TakeOnMagnet(GameObject& magnet) {
  Transform* holder = magnet.transform().parent();
  // The magnet swinging off the pipe and back onto it must not start the lift over.
  if (holder && transform().parent() == holder) return;
  if (GameObject* solid = Solid.get()) solid->SetActive(false);
  transform().SetParent(holder, true);
  Tweener& tweens = Tweener::Of(engine());
  tweens.MoveLocal(transform(), MPos, kMoveSeconds);
  // A Ref and not `this`, since the pipe may be destroyed before the tween ends.
  Ref<LoaderPipe> self(this);
  tweens.RotateLocal(transform(), MRot, kMoveSeconds, [self] {
    if (self) links::SetActiveLink(*self, self->Detector, "Detector", true);
  });
}

void LoaderPipe::Place(GameObject& place) {
  links::SetActiveLink(*this, PickerCam, "PickerCam", false);
  links::SetActiveLink(*this, AnimCam, "AnimCam", true);
  // A missing component is reported and the placing goes on.
  if (auto* box = gameObject().GetComponent<BoxCollider>())
    box->SetEnabled(false);
  else
    links::ReportMissing(*this, "BoxCollider");
  if (auto* r = place.GetComponent<MeshRenderer>())
    r->SetEnabled(false);
  else
    links::ReportMissing(*this, "MeshRenderer of " + place.name);
  if (auto* box = place.GetComponent<BoxCollider>())
    box->SetEnabled(false);
  else
    links::ReportMissing(*this, "BoxCollider of " + place.name);
  Transform& at = place.transform();
  // Sharing the place's parent makes the place's local position and angles valid targets for the
  // pipe.
  transform().SetParent(at.parent(), true);
  Tweener& tweens = Tweener::Of(engine());
  tweens.MoveLocal(transform(), at.localPosition(), kMoveSeconds);
  Ref<LoaderPipe> self(this);
  tweens.RotateLocal(transform(), at.localEulerAngles(), kMoveSeconds, [self] {
    if (self) self->StartCoroutine(self->CompleteMyLevel());
  });
}

// Counted from the end of the settling: 1 s of movement plus 3 s here, so about 4 s after Place.
Routine LoaderPipe::CompleteMyLevel() { return CompletionRoutine::Make(*this, kCompleteAfter); }

}  // namespace ws
