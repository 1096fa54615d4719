#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

class BoxCollider;

// On a parking place whose trigger covers the whole highlighted area: reads how
// much of the vehicle's footprint stands on the place, tints the highlight from
// white to green with it, and arms the trigger (kept off until then) once the
// vehicle is mostly inside, so the place's Parking snaps it then, with its own
// snap and timings. It lets go for good once the place has taken its vehicle
// (Parking switches the highlight off). While the vehicle is partly on the
// place but not yet armed, it works out what keeps it from counting (`advice`),
// for the objective line to say.
class ParkingGuide : public Component {
 public:
  enum class Advice { None, LineUp, DriveOn, BackUp };
  static constexpr const char* kLineUp = "Line up with the place";
  static constexpr const char* kDriveOn = "Drive further onto the place";
  static constexpr const char* kBackUp = "Back up onto the place";
  static const char* Text(Advice a);

  Ref<GameObject> vehicle;   // the object of the vehicle's tagged box collider
  Ref<BoxCollider> trigger;  // the place's trigger, off until the vehicle lines up
  float snapShare = 0.75f;   // of the footprint on the place that arms the trigger
  Vec4 farColor{1.0f, 1.0f, 1.0f, 0.35f};
  Vec4 nearColor{0.3f, 0.95f, 0.35f, 0.55f};
  int samplesPerSide = 5;
  float onShare = 0.3f;         // of the footprint on the place: the vehicle is at it, and advised
  float lineUpDegrees = 15.0f;  // across the place's length by more than this is not lined up
  Ref<GameObject> marks;        // what shows the way along the place; goes with the highlight

  // Share of the vehicle's footprint inside the place's rectangle, 0 to 1.
  float Share() const;
  bool armed() const { return armed_; }
  Advice advice() const { return advice_; }

  void Start() override;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  struct Footprint {
    int inside = 0, outAcross = 0, outAlong = 0, samples = 0;
  };
  Footprint Measure() const;
  Advice Advise(const Footprint& f) const;

  bool armed_ = false;
  bool done_ = false;
  Advice advice_ = Advice::None;
};

}  // namespace ws
