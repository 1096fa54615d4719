#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ws {

// One pipe of a chain that the magnet crane moves pipe by pipe (missions 7 and
// 9). Only a ready pipe (box collider on) can be taken; the magnet lifts it to
// a fixed pose under the magnet's parent, and the place tagged "LoaderPlace"
// receives it only while it hangs there. How the place and the next pipe go on
// is the chain's kind: `PipeLoading` or `PipeUnloading`.
class ChainPipe : public Component {
 public:
  Vec3 LPos{0.0f};
  Vec3 LRot{0.0f};
  Ref<GameObject> next;
  bool isLast = false;
  bool isPicked = false;

  static constexpr float kMoveSeconds = 1.0f;
  static inline const Vec3 kMagnetPosition{-0.24f, -3.11f, 0.0f};

  void OnTriggerEnter(Collider& other) override;

 protected:
  // Puts the carried pipe into `place`; `isPicked` is already cleared.
  virtual void Place(GameObject& place) = 0;
  void SettleUnder(Transform* parent);
  void EnableNext();
  Routine CompleteMyLevel(float seconds);

 private:
  void TakeOnMagnet(GameObject& magnet);
};

// A chain laid into one place: the place stays armed for every pipe and only
// its highlight goes with the last one; the level completes 3 s after it.
class PipeLoading : public ChainPipe {
 public:
  static constexpr float kCompleteAfter = 3.0f;

 protected:
  void Place(GameObject& place) override;
};

// A chain laid out into one place per pipe: each place goes out when used and
// the next pipe's marker shows; the level completes 5 s after the last.
class PipeUnloading : public ChainPipe {
 public:
  Ref<GameObject> NextIndicator;

  static constexpr float kCompleteAfter = 5.0f;

 protected:
  void Place(GameObject& place) override;
};

}  // namespace ws
