/*
 * Carries the pipe from the van to its place by trigger entries: the player's touch puts it in the
 * hand, the place's touch fixes it and starts the level's completion. Each move is a pair of
 * tweens of equal length, and the callback on the rotation starts the next step once both have
 * run.
 */
#include "game/pipework/VanPipe.h"

#include "game/common/SceneLinks.h"
#include "game/pipework/CompletionRoutine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/tween/Tweener.h"

namespace ws {

void VanPipe::OnTriggerEnter(Collider& other) {
  GameObject& entering = other.gameObject();
  if (entering.CompareTag("Player")) TakeInHand(other);
  if (entering.CompareTag("PipePlace")) Place(entering);
}

void VanPipe::TakeInHand(Collider& worker) {
  // Without a hand the pipe stays where it is and the hold animation is not started.
  GameObject* hand = Hand.get();
  if (!hand) {
    links::ReportMissing(*this, "Hand");
    return;
  }
  transform().SetParent(&hand->transform(), true);
  if (auto* anim = worker.gameObject().GetComponent<Animator>())
    anim->SetBool("hold", true);
  else
    links::ReportMissing(*this, "Animator of " + worker.gameObject().name);
  Tweener& tweens = Tweener::Of(engine());
  tweens.MoveLocal(transform(), HandPos, kMoveSeconds);
  Ref<VanPipe> self(this);
  tweens.RotateLocal(transform(), HandRot, kMoveSeconds, [self] {
    // The detector opens after the pipe has reached the hand, not while it is still on its way.
    if (self) links::SetActiveLink(*self, self->PlaceDetector, "PlaceDetector", true);
  });
}

void VanPipe::Place(GameObject& place) {
  // With its own box off the pipe can't be taken in hand again while it settles.
  if (auto* box = gameObject().GetComponent<BoxCollider>())
    box->SetEnabled(false);
  else
    links::ReportMissing(*this, "BoxCollider");
  // The pipe joins the place's parent, not the place, which is switched off next and would hide
  // its children too.
  transform().SetParent(place.transform().parent(), true);
  place.SetActive(false);
  Tweener& tweens = Tweener::Of(engine());
  tweens.MoveLocal(transform(), PPos, kMoveSeconds);
  Ref<VanPipe> self(this);
  tweens.RotateLocal(transform(), PRot, kMoveSeconds, [self] {
    if (self) self->Placed();
  });
}

void VanPipe::Placed() {
  links::SetActiveLink(*this, Water, "Water", false);
  StartCoroutine(CompletMyLevel());
}

Routine VanPipe::CompletMyLevel() { return CompletionRoutine::Make(*this, kCompleteAfter); }

}  // namespace ws
