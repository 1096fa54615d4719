#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ws {

// The driving axes every vehicle reads while its driver-control switch is on.
namespace DriveAxis {
inline constexpr const char* kThrottle = "Throttle";    // +1 forward, -1 reverse
inline constexpr const char* kSteering = "Steering";    // +1 right, -1 left
inline constexpr const char* kHandbrake = "Handbrake";  // 1 holds the vehicle
}  // namespace DriveAxis

// A wheeled vehicle driven by real physics. With its driver-control switch
// off it ignores the driving axes and holds still on its brakes.
class VehicleController : public Component {
 public:
  bool driverControl() const { return driverControl_; }
  void SetDriverControl(bool on) { driverControl_ = on; }
  // Forward speed in metres per second (negative when reversing).
  float speed() const;

 private:
  bool driverControl_ = false;
};

}  // namespace ws
