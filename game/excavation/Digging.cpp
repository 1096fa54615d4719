/*
 * Runs the dig-and-dump work as a chain of trigger entries, tweens and delayed calls. An entry is
 * routed by level, tag and a carrying flag; a dump then tilts the bucket, and the tween's callback
 * empties it, raises dust and grows or lifts the heap. Level 1 digs once and ends by showing the
 * parking place. Level 6 repeats, bringing up a fresh layer after each dump until the last one
 * completes the mission. Callbacks hold a Ref and test it, because the bucket may be gone by the
 * time a tween ends.
 */
#include "game/excavation/Digging.h"

#include "game/common/SceneLinks.h"
#include "game/flow/GameManager.h"
#include "game/flow/Preferences.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweener.h"

namespace ws {

namespace {
// These indices fix the child order the scene must keep. Index 0 has a different role under each
// parent: the load under the bucket, the heap under a dump place, the next layer under a dug one.
constexpr int kLoadChild = 0;
constexpr int kDustChild = 1;
constexpr int kHeapChild = 0;
constexpr int kNextLayerChild = 0;
constexpr float kDustDelay = 0.1f;
constexpr float kDustSeconds = 5.0f;
}  // namespace

void Digging::OnTriggerEnter(Collider& other) {
  GameObject& volume = other.gameObject();
  // One component serves both missions; the mission can only be known now.
  const int level = Preferences::Instance().Level();
  if (level == 1) {
    // The dig sets count and nothing clears it, so level 1 allows one dig and accepts a dump only
    // after it.
    if (volume.CompareTag("DigArea") && !count) DigMission1(volume);
    if (volume.CompareTag("GravelPlace") && count) DumpMission1(volume);
  } else if (level == 6) {
    if (volume.CompareTag("DigArea") && !isPicked) DigMission6(volume);
    if (volume.CompareTag("GravelPlace") && isPicked) DumpMission6(volume);
  }
}

// Invoke schedules by name, so a method scheduled in this class needs its branch here; other names
// go on to the base class.
bool Digging::InvokeByName(std::string_view name) {
  if (name == "PlayDust") {
    PlayDust();
    return true;
  }
  if (name == "StopDust") {
    StopDust();
    return true;
  }
  return Component::InvokeByName(name);
}

void Digging::PlayDust() {
  if (Transform* dust = links::ChildOrReport(*this, transform(), kDustChild, "bucket child 1 (dust)")) {
    GameObject& effect = dust->gameObject();
    // Still on from a run less than 5 s ago (a quick dump after the dig): it
    // starts over, as a fresh activation, so this run raises its own dust.
    if (effect.activeSelf()) effect.SetActive(false);
    effect.SetActive(true);
  }
  // Every run schedules its own stop, so the first stop puts out a later run too.
  Invoke("StopDust", kDustSeconds);
}

void Digging::StopDust() {
  if (Transform* dust = links::ChildOrReport(*this, transform(), kDustChild, "bucket child 1 (dust)"))
    dust->gameObject().SetActive(false);
}

void Digging::TakeLoad() {
  if (Transform* load = links::ChildOrReport(*this, transform(), kLoadChild, "bucket child 0 (load)"))
    load->gameObject().SetActive(true);
  // Dust starts while the bucket is still turning and, counted from the dig, runs from 0.1 s to
  // 5.1 s if no dump comes between. The instruction waits for the full 1 s turn.
  Invoke("PlayDust", kDustDelay);
  Ref<Digging> self(this);
  Tweener::Of(engine()).RotateLocal(transform(), Vec3(kLoadedAngle, 0.0f, 0.0f), 1.0f, [self] {
    if (self) links::ShowInstruction(*self, self->RuntimeInstr, "Unload the mud on highlighted place", 5);
  });
}

Transform* Digging::DropLoad(const Ref<GameObject>& volume) {
  if (Transform* load = links::ChildOrReport(*this, transform(), kLoadChild, "bucket child 0 (load)"))
    load->gameObject().SetActive(false);
  // Load and dust are dealt with before the place is looked at, so a lost place or heap costs only
  // the heap's motion.
  PlayDust();
  Transform* heap =
      volume ? links::ChildOrReport(*this, volume->transform(), kHeapChild, "heap of the dump place") : nullptr;
  if (!volume) links::ReportMissing(*this, "dump place");
  return heap;
}

void Digging::DigMission1(GameObject& volume) {
  TakeLoad();
  count = true;
  Destroy(volume);
  links::SetActiveLink(*this, GravelPlace, "GravelPlace", true);
}

void Digging::DumpMission1(GameObject& volume) {
  // Only the highlight goes. The place itself must stay, since the heap that will grow is its
  // child.
  if (auto* highlight = volume.GetComponent<MeshRenderer>())
    highlight->SetEnabled(false);
  else
    links::ReportMissing(*this, "renderer of " + volume.name);
  Ref<Digging> self(this);
  // The place is held by Ref across the 1 s tilt, and DropLoad tests it again before using it.
  Ref<GameObject> place(volume);
  Tweener::Of(engine()).RotateLocal(transform(), Vec3(kTipAngleMission1, 0.0f, 0.0f), 1.0f, [self, place] {
    if (self) self->TippedMission1(place);
  });
}

void Digging::TippedMission1(const Ref<GameObject>& volume) {
  Transform* heap = DropLoad(volume);
  if (!heap) {
    // Without a heap to grow the mission still has to go on to the parking.
    HeapGrownMission1();
    return;
  }
  Ref<Digging> self(this);
  Tweener::Of(engine()).ScaleLocal(*heap, Vec3(kHeapScaleMission1), 2.0f, [self] {
    if (self) self->HeapGrownMission1();
  });
}

// Comes about 3 s after the bucket enters the dump place (1 s tilt, 2 s growth), or after 1 s when
// there is no heap.
void Digging::HeapGrownMission1() {
  links::SetActiveLink(*this, Parking, "Parking", true);
  links::ShowInstruction(*this, RuntimeInstr, "Park the excavator on highlighted place", 5);
}

void Digging::DigMission6(GameObject& volume) {
  gravel = Ref<GameObject>(volume);
  Log("Gravel Name" + volume.name);
  TakeLoad();
  // Deactivated, not destroyed: the next layer is its child and is moved out only after the dump,
  // by BringUpNextLayer through gravel.
  volume.SetActive(false);
  isPicked = true;
}

void Digging::DumpMission6(GameObject& volume) {
  // Holds the excavator still through the tilt and the heap's rise, about 2 s, until
  // ReleaseExcavator.
  Rigidbody* body = Excavator ? Excavator->GetComponent<Rigidbody>() : nullptr;
  if (body)
    body->SetConstraints(RigidbodyConstraints::FreezeAll);
  else
    links::ReportMissing(*this, "Excavator (Rigidbody)");
  // Cleared before the tilt, not in its callback, so entering the dump place again during the
  // tween starts no second dump.
  isPicked = false;
  Ref<Digging> self(this);
  Ref<GameObject> place(volume);
  Tweener::Of(engine()).RotateLocal(transform(), Vec3(kTipAngleMission6, 0.0f, 0.0f), 1.0f, [self, place] {
    if (self) self->TippedMission6(place);
  });
}

void Digging::TippedMission6(const Ref<GameObject>& volume) {
  Transform* heap = DropLoad(volume);
  if (!heap) {
    // The dump still counts, or the mission could never be completed.
    HeapRaisedMission6();
    return;
  }
  Ref<Digging> self(this);
  // The target is counted from the present height, so dumps add up: after two the heap stands 2 x
  // 0.13275 = 0.2655 above its start.
  Tweener::Of(engine()).MoveLocalY(*heap, heap->localPosition().y + kHeapRisePerDump, 1.0f, [self] {
    if (self) self->HeapRaisedMission6();
  });
}

void Digging::HeapRaisedMission6() {
  ++DigCount;
  // Dumps 1 to 4 go on to the next layer and free the excavator; the fifth returns early.
  if (DigCount == kLayersMission6) {
    // The excavator stays frozen: the mission is over.
    if (GameManager* manager = GameManager::Instance())
      manager->LevelComplete();
    else
      links::ReportMissing(*this, "GameManager");
    return;
  }
  BringUpNextLayer();
  ReleaseExcavator();
}

void Digging::BringUpNextLayer() {
  GameObject* dug = gravel.get();
  if (!dug) {
    links::ReportMissing(*this, "dug layer");
    return;
  }
  Transform* holder = dug->transform().parent();
  Transform* next = links::ChildOrReport(*this, dug->transform(), kNextLayerChild, "next layer under " + dug->name);
  if (next) {
    // The next layer must leave the dug one before the Destroy at the end, which would otherwise
    // be aimed at its parent.
    next->SetParent(holder, true);
    if (holder) {
      // The layer just moved, not whatever sits at its index under the holder.
      next->SetLocalPosition(Vec3(0.0f));
      holder->gameObject().tag = "DigArea";
    } else {
      links::ReportMissing(*this, "holder of " + dug->name);
    }
  }
  Destroy(*dug);
}

void Digging::ReleaseExcavator() {
  if (Rigidbody* body = Excavator ? Excavator->GetComponent<Rigidbody>() : nullptr)
    body->SetConstraints(RigidbodyConstraints::None);
  else
    links::ReportMissing(*this, "Excavator (Rigidbody)");
}

}  // namespace ws
