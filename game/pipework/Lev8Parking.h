#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace ws {

// Mission 8's parking place: the loader with its pipes parks at a fixed pose,
// wherever the place stands, and the level completes 3 s later.
class Lev8Parking : public Component {
 public:
  static constexpr Vec3 kParkedPosition{114.77f, -2.22f, 141.51f};
  static constexpr Vec3 kParkedEuler{0.0f, 0.0f, 0.0f};
  static constexpr float kCompleteAfter = 3.0f;

  void OnTriggerEnter(Collider& other) override;

 private:
  Routine CompleteMyLevel();
};

}  // namespace ws
