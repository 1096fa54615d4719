#include "game/flow/KeyPressPaused.h"

#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"

namespace ws {

void KeyPressPaused::Update() {
  const TouchControls& input = TouchControls::Of(engine());
  float& scale = engine().time().timeScale;
  // First match wins, so two keys in one frame resolve in this order.
  if (input.GetKeyDown(motionSlow0))
    scale = 0.0f;
  else if (input.GetKeyDown(motionSlow1))
    scale = 0.05f;
  else if (input.GetKeyDown(motionMedium))
    scale = 0.3f;
  else if (input.GetKeyDown(motionFast))
    scale = 1.0f;
}

}  // namespace ws
