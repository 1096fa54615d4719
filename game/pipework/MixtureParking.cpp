/*
 * Parks the mixer, pours by scaling up a pile, and then moves the job on. The end of the scale
 * tween calls `Poured`, which stops the particles, releases the mixer and either shows the next
 * place or, on the last one, lets `NextTask` hand the player over to the roller.
 */
#include "game/pipework/MixtureParking.h"

#include "game/common/SceneLinks.h"
#include "game/pipework/ParkingSnap.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweener.h"

namespace ws {

void MixtureParking::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Mixture") || !ParkingSnap::Ready(*this)) return;
  GameObject* mixer = ParkingSnap::Park(*this, other);
  links::SetActiveLink(*this, Particles, "Particles", true);
  Transform* pile = links::ChildOrReport(*this, transform(), 0, "child 0 (the pile)");
  Gravel = pile ? &pile->gameObject() : nullptr;
  // The pour needs both objects: its tween scales the pile, and its callback passes the mixer to
  // `Poured`.
  if (!pile || !mixer) return;
  // Either object may be destroyed while the pile grows, so the callback tests both references.
  Ref<MixtureParking> self(this);
  Ref<GameObject> parked(mixer);
  Tweener::Of(engine()).ScaleLocal(pile->gameObject().transform(), kPouredPileScale, kPourSeconds, [self, parked] {
    if (self && parked) self->Poured(*parked);
  });
}

void MixtureParking::Poured(GameObject& mixer) {
  links::SetActiveLink(*this, Particles, "Particles", false);
  // The release comes before `NextTask`, so on the last place the call there that takes driver
  // control from the mixer has the final word.
  ParkingSnap::Release(*this, mixer);
  if (isLast)
    NextTask();
  else
    links::SetActiveLink(*this, Next, "Next", true);
}

void MixtureParking::NextTask() {
  if (GameObject* mixer = Mixture.get())
    ParkingSnap::SetDriverControl(*this, *mixer, false);
  else
    links::ReportMissing(*this, "Mixture");
  links::SetActiveLink(*this, MixtureCam, "MixtureCam", false);
  links::SetActiveLink(*this, GravelParent, "GravelParent", true);
  links::SetActiveLink(*this, Surface, "Surface", true);
  if (GameObject* roller = Roller.get())
    ParkingSnap::SetDriverControl(*this, *roller, true);
  else
    links::ReportMissing(*this, "Roller");
  links::SetActiveLink(*this, RollerCam, "RollerCam", true);
  links::SetActiveLink(*this, vehicleCtrls, "vehicleCtrls", false);
  links::SetActiveLink(*this, RollerCtrls, "RollerCtrls", true);
  // This place is a child of the group and goes inactive with it, so the group is switched off
  // only after the whole handover is done.
  if (Transform* group = transform().parent())
    group->gameObject().SetActive(false);
  else
    links::ReportMissing(*this, "parent (the group of places)");
}

}  // namespace ws
