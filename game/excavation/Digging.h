#pragma once
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

// On the excavator's bucket: digs when the bucket enters a "DigArea" volume and
// dumps when it enters a "GravelPlace" volume, in missions 1 and 6 only.
class Digging : public Component {
 public:
  Ref<GameObject> GravelPlace;
  Ref<GameObject> Parking;
  Ref<GameObject> RuntimeInstr;
  Ref<GameObject> Excavator;

  // Tween targets and timings of the bucket and the heap.
  static constexpr float kLoadedAngle = 61.0f;
  static constexpr float kTipAngleMission1 = -70.0f;
  static constexpr float kTipAngleMission6 = -21.0f;
  static constexpr float kHeapScaleMission1 = 1.030811f;
  static constexpr float kHeapRisePerDump = 0.13275f;
  static constexpr int kLayersMission6 = 5;

  void OnTriggerEnter(Collider& other) override;
  bool InvokeByName(std::string_view name) override;

  // Read-only views of the task state.
  bool digDone() const { return count; }
  bool carrying() const { return isPicked; }
  GameObject* lastLayer() const { return gravel.get(); }
  int dumpsDone() const { return DigCount; }

 private:
  bool count = false;
  bool isPicked = false;
  Ref<GameObject> gravel;
  int DigCount = 0;

  void PlayDust();
  void StopDust();

  void TakeLoad();
  // The tipped bucket's shared part: empties it, raises dust, and finds the
  // place's heap (null, reported, if there is none to grow).
  Transform* DropLoad(const Ref<GameObject>& volume);
  void DigMission1(GameObject& volume);
  void DumpMission1(GameObject& volume);
  void TippedMission1(const Ref<GameObject>& volume);
  void HeapGrownMission1();
  void DigMission6(GameObject& volume);
  void DumpMission6(GameObject& volume);
  void TippedMission6(const Ref<GameObject>& volume);
  void HeapRaisedMission6();
  void BringUpNextLayer();
  void ReleaseExcavator();
};

}  // namespace ws
