#pragma once
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ws {

// The splash: shows for a moment, then opens the main menu.
class SplashScene : public Component {
 public:
  static constexpr float kShowSeconds = 3.0f;
  void Start() override;

 private:
  Routine ShowThenMenu();
};

}  // namespace ws
