/*
 * Runs the pipe repair as a chain of steps, each started by the one before or by the player. The
 * van's entry leads through `ParkVan` to `NextTask`, which brings in the worker; the worker's
 * entry swaps in the hammering figure and shows the button. Presses reach `Work`, which counts
 * strikes in `hitcounter` and finally starts `AfterWork`. A missing scene link is reported and the
 * sequence carries on without it.
 */
#include "game/pipework/Level3Parking.h"

#include "game/common/SceneLinks.h"
#include "game/flow/Fader.h"
#include "game/pipework/ParkingSnap.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweener.h"

namespace ws {

void Level3Parking::Start() {
  // The van's place and the work spot both do this with the same values, so it does not matter
  // which one starts first.
  if (GameObject* w = Worker.get()) {
    w->transform().SetLocalPosition(kWorkerStart);
    w->transform().SetLocalEulerAngles(Vec3(0.0f));
  } else {
    links::ReportMissing(*this, "Worker");
  }
}

void Level3Parking::OnTriggerEnter(Collider& other) {
  // Each place acts once: its box collider goes off on the first entry, but
  // entries raised in the same physics step may still arrive.
  if (!ParkingSnap::Ready(*this)) return;
  if (other.gameObject().CompareTag("Van")) ParkVan(other);
  if (other.gameObject().CompareTag("Player")) ReachWorkSpot();
}

void Level3Parking::ParkVan(Collider& van) {
  // The vehicle controls go off on entry, while the worker's come on only after the 2 s wait in
  // `NextTask`.
  links::SetActiveLink(*this, VehicleCtrls, "VehicleCtrls", false);
  ParkingSnap::Park(*this, van);
  StartCoroutine(NextTask());
}

Routine Level3Parking::NextTask() {
  co_await Wait(kHandOverAfter);
  links::SetActiveLink(*this, VanCam, "VanCam", false);
  links::SetActiveLink(*this, WorkerCam, "WorkerCam", true);
  links::SetActiveLink(*this, Worker, "Worker", true);
  links::SetActiveLink(*this, WorkerIndicator, "WorkerIndicator", true);
  links::SetActiveLink(*this, WorkerCtrls, "WorkerCtrls", true);
}

void Level3Parking::ReachWorkSpot() {
  // This branch does not go through `ParkingSnap::Park`, so it switches off the spot's collider
  // itself.
  if (auto* box = gameObject().GetComponent<BoxCollider>())
    box->SetEnabled(false);
  else
    links::ReportMissing(*this, "BoxCollider");
  // The spot's two markers go out.
  for (int i = 0; i < 2; ++i) {
    // Only the renderers are switched off and no child is removed, so the second marker is still
    // at index 1 on the second pass.
    Transform* child = links::ChildOrReport(*this, transform(), i, i == 0 ? "child 0" : "child 1");
    if (!child) continue;
    if (auto* r = child->gameObject().GetComponent<MeshRenderer>())
      r->SetEnabled(false);
    else
      links::ReportMissing(*this, "MeshRenderer of " + child->gameObject().name);
  }
  links::SetActiveLink(*this, Worker, "Worker", false);
  links::SetActiveLink(*this, HammerWorker, "HammerWorker", true);
  links::SetActiveLink(*this, WorkerCam, "WorkerCam", false);
  links::SetActiveLink(*this, AnimCam, "AnimCam", true);
  links::SetActiveLink(*this, HammerBtn, "HammerBtn", true);
}

void Level3Parking::Work() {
  // Presses that find the counter at 0, 1 and 2 swing the hammer and raise it to 3; the next one
  // falls through to the ending. The counter then stays at 3, so hiding the button below is what
  // keeps further presses from running the ending again.
  if (hitcounter < kStrikes) {
    SetTrigger(HammerWorker, "HammerWorker", "HitHammer");
    ++hitcounter;
    return;
  }
  // The fourth press: the old piece comes loose and the water shows.
  if (GameObject* p = Pipe.get()) {
    if (auto* body = p->GetComponent<Rigidbody>())
      body->isKinematic = false;
    else
      links::ReportMissing(*this, "Rigidbody of Pipe");
  } else {
    links::ReportMissing(*this, "Pipe");
  }
  links::SetActiveLink(*this, HammerBtn, "HammerBtn", false);
  links::SetActiveLink(*this, Water, "Water", true);
  SetTrigger(HammerWorker, "HammerWorker", "FlyBack");
  // The button is already hidden here, so no further press could start the routine later; a failed
  // start is therefore reported.
  if (StartCoroutine(AfterWork()) == 0) links::Report(*this, "inactive, the after-work routine did not start");
}

// The waits add up: the fade starts 2 s after the last press, the worker is back at 4 s, the pipe
// is offered at 7 s and the doors start to open at 10 s. The figures and cameras thus change 2 s
// into the 4 s fade.
Routine Level3Parking::AfterWork() {
  co_await Wait(kFadeAfter);
  if (Fader* f = fader ? fader->GetComponent<Fader>() : nullptr)
    f->FadeMe(kFadeSeconds);
  else
    links::ReportMissing(*this, "fader (Fader)");
  co_await Wait(kWorkerBackAfter);
  links::SetActiveLink(*this, HammerWorker, "HammerWorker", false);
  links::SetActiveLink(*this, AnimCam, "AnimCam", false);
  links::SetActiveLink(*this, WorkerCam, "WorkerCam", true);
  links::SetActiveLink(*this, Worker, "Worker", true);
  co_await Wait(kPipeOfferedAfter);
  links::ShowInstruction(*this, RuntimeInstr, "Take the pipe from van", kPipeInstructionSeconds);
  if (BoxCollider* box = VanPipe ? VanPipe->GetComponent<BoxCollider>() : nullptr)
    box->SetEnabled(true);
  else
    links::ReportMissing(*this, "VanPipe (BoxCollider)");
  co_await Wait(kDoorsOpenAfter);
  // Neither tween is waited for, so both doors swing at once, to mirrored yaws of 85 and -85
  // degrees.
  OpenDoor(LDoor, "LDoor", kDoorAngle);
  OpenDoor(RDoor, "RDoor", -kDoorAngle);
}

// `field` serves only the report; an empty holder and one without an `Animator` are reported
// alike, and the trigger is dropped.
void Level3Parking::SetTrigger(const Ref<GameObject>& holder, const char* field, const char* trigger) {
  if (Animator* a = holder ? holder->GetComponent<Animator>() : nullptr)
    a->SetTrigger(trigger);
  else
    links::ReportMissing(*this, std::string(field) + " (Animator)");
}

// `yaw` is the angle the door ends at, not a turn added to its present one; its local x and z
// angles go to zero.
void Level3Parking::OpenDoor(const Ref<GameObject>& door, const char* field, float yaw) {
  if (GameObject* d = door.get())
    Tweener::Of(engine()).RotateLocal(d->transform(), Vec3(0.0f, yaw, 0.0f), kDoorSeconds);
  else
    links::ReportMissing(*this, field);
}

}  // namespace ws
