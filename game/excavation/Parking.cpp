/*
 * Parks the vehicle that enters and starts the task that follows, chosen by the entering object's
 * tag. Park switches the place off, climbs to the vehicle's root, takes away driver control,
 * freezes the body and sets the pose. The excavator's task hands control to the worker. The
 * bulldozer's task is a chain of tweens, each started by the callback of the one before: pivot
 * (level 2 only), piston, hand, then the work button.
 */
#include "game/excavation/Parking.h"

#include <charconv>
#include <string>

#include "game/common/SceneLinks.h"
#include "game/flow/Preferences.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweener.h"

namespace ws {

namespace {
// These are end poses in local space, not offsets, so the arm finishes in the same place whatever
// pose it was parked in.
constexpr float kPistonDownMission1 = -0.82f;
constexpr float kHandDownMission1 = 18.7f;
constexpr float kPivotDownMission2 = 307.9f;
constexpr float kPistonDownMission2 = -0.39f;
constexpr float kHandDownMission2 = 34.7f;
constexpr float kStepSeconds = 1.0f;

// Shortest text that reads back as the same float: 0 gives "0", 12.5 gives "12.5".
std::string DecimalText(float v) {
  char buf[32];
  // to_chars writes no terminator, so the string is built from the range up to end. The shortest
  // form of a float fits in 32 characters; to_string is only the fallback.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}
}  // namespace

void Parking::OnTriggerEnter(Collider& other) {
  // A place acts once. Its trigger is switched off on the first parking, but
  // entries raised in the same physics step may still arrive.
  if (auto* box = gameObject().GetComponent<BoxCollider>(); box && !box->enabled()) return;
  GameObject& entering = other.gameObject();
  if (entering.CompareTag("Excavator")) {
    Park(other, kExcavatorDepth);
    // Runs even if Park gave up for want of a vehicle root, so the mission still moves on.
    ExcavNextTask();
  }
  if (entering.CompareTag("Buldozer")) {
    Park(other, kBuldozerDepth);
    BulNextTask();
  }
}

void Parking::Park(Collider& vehicleCollider, int depth) {
  if (auto* highlight = gameObject().GetComponent<MeshRenderer>())
    highlight->SetEnabled(false);
  else
    links::ReportMissing(*this, "MeshRenderer");
  // Done before the root search, which can return early: OnTriggerEnter relies on this box being
  // off to refuse later entries.
  if (auto* box = gameObject().GetComponent<BoxCollider>())
    box->SetEnabled(false);
  else
    links::ReportMissing(*this, "BoxCollider");

  Transform* root = &vehicleCollider.transform();
  // With depth 3 this goes from the collider's transform to its parent, grandparent and
  // great-grandparent. A shorter hierarchy ends the loop with null, which is reported below.
  for (int i = 0; i < depth && root; ++i) root = root->parent();
  if (!root) {
    links::ReportMissing(
        *this, "vehicle root " + std::to_string(depth) + " levels above " + vehicleCollider.gameObject().name);
    return;
  }
  GameObject& vehicle = root->gameObject();
  if (auto* drive = vehicle.GetComponent<VehicleController>())
    drive->SetDriverControl(false);
  else
    links::ReportMissing(*this, "VehicleController of " + vehicle.name);
  if (auto* body = vehicle.GetComponent<Rigidbody>())
    body->SetConstraints(RigidbodyConstraints::FreezeAll);
  else
    links::ReportMissing(*this, "Rigidbody of " + vehicle.name);
  // The pose is written last, with control off and the body frozen, and is relative to the root's
  // parent.
  root->SetLocalPosition(Pos);
  root->SetLocalEulerAngles(Rot);
}

void Parking::ExcavNextTask() {
  links::SetActiveLink(*this, ExcavCam, "ExcavCam", false);
  links::SetActiveLink(*this, ExcCtrl, "ExcCtrl", false);
  links::SetActiveLink(*this, VehicleCtrl, "VehicleCtrl", false);
  links::SetActiveLink(*this, WorkerCtrl, "WorkerCtrl", true);
  links::SetActiveLink(*this, WorkerCam, "WorkerCam", true);
  if (Preferences::Instance().Level() == 1)
    links::SetActiveLink(*this, PlayerSurvivalCollid, "PlayerSurvivalCollid", true);
  links::SetActiveLink(*this, Worker, "Worker", true);
  links::SetActiveLink(*this, WorkerIndicator, "WorkerIndicator", true);
  links::ShowInstruction(*this, RuntimeInstr, "Go near the buldozer hand and stand in it's hand", 6);
}

void Parking::BulNextTask() {
  links::SetActiveLink(*this, BuldCam, "BuldCam", false);
  links::SetActiveLink(*this, AnimCam, "AnimCam", true);
  const int level = Preferences::Instance().Level();
  // Level 1 skips the pivot, so the work button comes after two 1 s steps; level 2 takes three. At
  // other levels only the cameras change.
  if (level == 1) LowerPiston(kPistonDownMission1, kHandDownMission1);
  if (level == 2) {
    Transform* t = Link(pivot, "pivot");
    if (!t) {
      LowerPiston(kPistonDownMission2, kHandDownMission2);
      return;
    }
    // y and z are read now and passed back as targets, so the tween turns the pivot about x alone.
    const Vec3 euler = t->localEulerAngles();
    Log("XPos" + DecimalText(euler.x));
    Ref<Parking> self(this);
    Tweener::Of(engine()).RotateLocal(*t, Vec3(kPivotDownMission2, euler.y, euler.z), kStepSeconds, [self] {
      if (self) self->LowerPiston(kPistonDownMission2, kHandDownMission2);
    });
  }
}

Transform* Parking::Link(const Ref<GameObject>& link, const char* field) {
  if (GameObject* o = link.get()) return &o->transform();
  links::ReportMissing(*this, field);
  return nullptr;
}

// A missing part of the arm skips its motion, not the rest of the chain, so the
// work button still comes.
void Parking::LowerPiston(float y, float handX) {
  Transform* t = Link(piston, "piston");
  if (!t) {
    LowerHand(handX);
    return;
  }
  Ref<Parking> self(this);
  // x and z are driven to 0 along with the move in y, unlike the pivot, which keeps its other
  // angles. handX is copied into the callback because this call has returned by then.
  Tweener::Of(engine()).MoveLocal(*t, Vec3(0.0f, y, 0.0f), kStepSeconds, [self, handX] {
    if (self) self->LowerHand(handX);
  });
}

void Parking::LowerHand(float x) {
  Transform* t = Link(hand, "hand");
  if (!t) {
    ShowWorkButton();
    return;
  }
  Ref<Parking> self(this);
  Tweener::Of(engine()).RotateLocal(*t, Vec3(x, 0.0f, 0.0f), kStepSeconds, [self] {
    if (self) self->ShowWorkButton();
  });
}

void Parking::ShowWorkButton() { links::SetActiveLink(*this, WorkBtn, "WorkBtn", true); }

}  // namespace ws
