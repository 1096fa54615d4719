#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ws {

// Mission 3, on two trigger objects: the van's parking place ("Van" parks it and
// hands over to the worker on foot) and the worker's work spot ("Player" starts
// the hammering). `Work` is the hammer button's action: three strikes, and the
// fourth press ends the work, opens the van and offers the new pipe.
class Level3Parking : public Component {
 public:
  Ref<GameObject> VanCam;
  Ref<GameObject> Worker;
  Ref<GameObject> WorkerCam;
  Ref<GameObject> WorkerIndicator;
  Ref<GameObject> AnimCam;
  Ref<GameObject> HammerWorker;
  Ref<GameObject> Pipe;
  Ref<GameObject> HammerBtn;
  Ref<GameObject> Water;
  Ref<GameObject> fader;
  Ref<GameObject> LDoor;
  Ref<GameObject> RDoor;
  Ref<GameObject> VanPipe;
  Ref<GameObject> RuntimeInstr;
  Ref<GameObject> VehicleCtrls;
  Ref<GameObject> WorkerCtrls;
  int hitcounter = 0;

  // Where every Level3Parking puts the worker when it starts.
  static constexpr Vec3 kWorkerStart{141.0726f, -2.52736f, 60.12688f};
  static constexpr float kHandOverAfter = 2.0f;
  static constexpr int kStrikes = 3;
  // The after-work sequence: fade, worker back, pipe offered, doors open.
  static constexpr float kFadeAfter = 2.0f;
  static constexpr int kFadeSeconds = 4;
  static constexpr float kWorkerBackAfter = 2.0f;
  static constexpr float kPipeOfferedAfter = 3.0f;
  static constexpr int kPipeInstructionSeconds = 5;
  static constexpr float kDoorsOpenAfter = 3.0f;
  static constexpr float kDoorAngle = 85.0f;
  static constexpr float kDoorSeconds = 1.0f;

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void Work();

 private:
  Routine NextTask();
  Routine AfterWork();
  void ParkVan(Collider& van);
  void ReachWorkSpot();
  void SetTrigger(const Ref<GameObject>& holder, const char* field, const char* trigger);
  void OpenDoor(const Ref<GameObject>& door, const char* field, float yaw);
};

}  // namespace ws
