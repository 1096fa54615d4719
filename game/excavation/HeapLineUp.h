#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

// On a gravel heap: its ground ring says whether the roller, driven straight on
// either way from where it stands, takes the heap under its drum: amber beside
// the line, green and pulsing on it. From the top view a heap a metre or two off
// the drum's line looks the same as one on it. The ring goes once the heap is rolled.
class HeapLineUp : public Component {
 public:
  Ref<GameObject> roller;
  Ref<GameObject> ring;  // a flat glowing disc under the heap
  // Metres either side of the roller's centre line that still put the heap under
  // the drum, with a margin inside what the trigger takes.
  float drumReach = 1.4f;
  float lookAlong = 60.0f;  // metres ahead or behind the roller: the whole row
  Vec4 offColor{1.0f, 0.62f, 0.12f, 0.75f};
  Vec4 onColor{0.25f, 0.95f, 0.3f, 0.85f};
  Vec3 offGlow{0.4f, 0.22f, 0.02f};
  Vec3 onGlow{0.12f, 0.6f, 0.15f};
  float pulseHz = 1.5f;

  // Whether a heap at `heap` lies on the path of a roller at `at` heading along
  // `forward` (ground plane), within `reach` of its line and `along` of it.
  static bool OnPath(Vec3 at, Vec3 forward, Vec3 heap, float reach, float along);
  bool linedUp() const { return linedUp_; }

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  bool linedUp_ = false;
};

}  // namespace ws
