#pragma once
#include <string>

#include "platform/core/Component.h"

namespace ws {

// Developer keys for the time scale: freeze, two slow motions, normal speed.
class KeyPressPaused : public Component {
 public:
  std::string motionSlow0 = "Alpha7";
  std::string motionSlow1 = "Alpha8";
  std::string motionMedium = "Alpha9";
  std::string motionFast = "Alpha0";

  void Update() override;
};

}  // namespace ws
