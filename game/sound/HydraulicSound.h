#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

class AudioSource;

// The hydraulic whine of an arm: sounds while any of its joints turns or
// slides, and
// fades out shortly after the last one stops.
class HydraulicSound : public Component {
 public:
  std::vector<Ref<Transform>> joints;
  float volume = 0.45f;
  // Joints move in physics steps; a frame between two steps is no stop.
  float holdSeconds = 0.12f;
  float fadeRate = 8.0f;  // volume per second in and out, relative to `volume`

  void Awake() override;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

  bool moving() const { return sinceMove_ < holdSeconds; }
  const Ref<AudioSource>& source() const { return source_; }

 private:
  bool AnyJointMoved();

  Ref<AudioSource> source_;
  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  std::vector<Pose> last_;
  float sinceMove_ = 1e9f;
  float level_ = 0.0f;
};

}  // namespace ws
