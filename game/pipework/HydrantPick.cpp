/*
 * Takes the hydrant onto the magnet and sets it into its place, driven by the tag of whatever
 * enters its trigger. Each move reparents the hydrant and runs a position and a rotation tween
 * together; the rotation's callback carries on the sequence, first showing `Indicator`, later
 * starting the completion routine.
 */
#include "game/pipework/HydrantPick.h"

#include "game/common/SceneLinks.h"
#include "game/pipework/CompletionRoutine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweener.h"

namespace ws {

void HydrantPick::OnTriggerEnter(Collider& other) {
  GameObject& entering = other.gameObject();
  if (entering.CompareTag("Magnet")) TakeOnMagnet(entering);
  if (entering.CompareTag("PipePlace")) Place(entering);
}

void HydrantPick::TakeOnMagnet(GameObject& magnet) {
  Transform* holder = magnet.transform().parent();
  // Hanging already: a second touch would destroy the next child, the hydrant's own looks.
  if (holder && transform().parent() == holder) return;
  if (Transform* first = links::ChildOrReport(*this, transform(), 0, "child 0")) Destroy(first->gameObject());
  transform().SetParent(holder, true);
  Tweener& tweens = Tweener::Of(engine());
  tweens.MoveLocal(transform(), HPos, kLiftSeconds);
  // The hydrant may be gone when the tween ends, so the callback holds a `Ref` and tests it before
  // use.
  Ref<HydrantPick> self(this);
  tweens.RotateLocal(transform(), HRot, kLiftSeconds, [self] {
    if (self) links::SetActiveLink(*self, self->Indicator, "Indicator", true);
  });
}

void HydrantPick::Place(GameObject& place) {
  if (auto* r = place.GetComponent<MeshRenderer>())
    r->SetEnabled(false);
  else
    links::ReportMissing(*this, "MeshRenderer of " + place.name);
  // Once placed, the hydrant no longer hangs under the magnet's parent, so the check in
  // `TakeOnMagnet` would let it be taken again; switching off its own collider is what prevents
  // that.
  if (auto* box = gameObject().GetComponent<BoxCollider>())
    box->SetEnabled(false);
  else
    links::ReportMissing(*this, "BoxCollider");
  if (auto* box = place.GetComponent<BoxCollider>())
    box->SetEnabled(false);
  else
    links::ReportMissing(*this, "BoxCollider of " + place.name);
  transform().SetParent(&place.transform(), true);
  Tweener& tweens = Tweener::Of(engine());
  tweens.MoveLocal(transform(), Vec3(0.0f), kSettleSeconds);
  Ref<HydrantPick> self(this);
  // Completion is started from the end of the turn, so it comes 1 s of settling plus 5 s of
  // waiting, about 6 s, after the contact.
  tweens.RotateLocal(transform(), Vec3(0.0f), kSettleSeconds, [self] {
    if (self) self->StartCoroutine(self->CompleteMyLevel());
  });
}

Routine HydrantPick::CompleteMyLevel() { return CompletionRoutine::Make(*this, kCompleteAfter); }

}  // namespace ws
