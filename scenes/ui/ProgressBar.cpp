/*
 * Grows the value by each frame's share of the fill time and makes it the fill's right anchor.
 */
#include "scenes/ui/ProgressBar.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/ui/Graphics.h"

namespace ws {

void ProgressBar::Update() {
  if (fillSeconds > 0.0f) value = std::min(1.0f, value + time().deltaTime / fillSeconds);
  Apply();
}

void ProgressBar::Apply() {
  value = std::clamp(value, 0.0f, 1.0f);
  if (fill) fill->anchorMax.x = value;
}

}  // namespace ws
