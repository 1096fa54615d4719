/*
 * Moves the pipe through two trigger entries told apart by tag: the magnet lifts it, then the
 * place receives it. Each step reparents the pipe first and then tweens it in the new parent's
 * space, so the target poses are local to that parent. The end of the placing tween calls Settled,
 * which shows the parking instruction.
 */
#include "game/pipework/PipeMechanismL2.h"

#include "game/common/SceneLinks.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweener.h"

namespace ws {

void PipeMechanismL2::OnTriggerEnter(Collider& other) {
  GameObject& entering = other.gameObject();
  if (entering.CompareTag("Magnet")) TakeOnMagnet(entering);
  if (entering.CompareTag("PipePlace")) Place(entering);
}

void PipeMechanismL2::TakeOnMagnet(GameObject& magnet) {
  // The magnet takes one load: with its box off it raises no further entries.
  links::SetEnabledOrReport<BoxCollider>(*this, magnet, false, "BoxCollider");
  transform().SetParent(&magnet.transform(), true);
  Tweener& tweens = Tweener::Of(engine());
  tweens.MoveLocal(transform(), Mpos, kLiftSeconds);
  tweens.RotateLocal(transform(), MRot, kLiftSeconds);
}

void PipeMechanismL2::Place(GameObject& place) {
  if (GameObject* worker = Worker.get())
    worker->transform().SetLocalPosition(kWorkerPosition);
  else
    links::ReportMissing(*this, "Worker");
  links::SetActiveLink(*this, ExcParking, "ExcParking", true);
  links::SetEnabledOrReport<BoxCollider>(*this, place, false, "BoxCollider");
  links::SetEnabledOrReport<MeshRenderer>(*this, place, false, "MeshRenderer");
  Transform* parent = place.transform().parent();
  // The pipe goes two levels above the place, or to no parent when the place has none; PPos and
  // PRot are read in that space.
  transform().SetParent(parent ? parent->parent() : nullptr, true);
  Tweener& tweens = Tweener::Of(engine());
  tweens.ScaleLocal(transform(), Vec3(1.0f), kRescaleSeconds);
  tweens.MoveLocal(transform(), PPos, kSettleSeconds);
  // The place or this component may be gone when the tween ends, so the callback holds Refs and
  // tests both.
  Ref<PipeMechanismL2> self(this);
  Ref<GameObject> at(place);
  tweens.RotateLocal(transform(), PRot, kSettleSeconds, [self, at] {
    if (self && at) self->Settled(*at);
  });
}

void PipeMechanismL2::Settled(GameObject& place) {
  // The place object itself stays active with its collider and renderer off, so its first child
  // has to be hidden separately.
  if (Transform* first = links::ChildOrReport(*this, place.transform(), 0, "child 0 of " + place.name))
    first->gameObject().SetActive(false);
  links::ShowInstruction(*this, RuntimeInstr, "Park the excavator on highlighted place", kParkInstructionSeconds);
}

}  // namespace ws
