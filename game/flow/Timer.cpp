/*
 * Counts `time` down by one per second through a repeating call made by name, which `InvokeByName`
 * maps to `UpdateTime`, and calls `GameOver` when a tick finds it already at zero.
 */
#include "game/flow/Timer.h"

#include <string>

#include "game/flow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Graphics.h"

namespace ws {

namespace {
constexpr float kTickSeconds = 1.0f;
}

void Timer::Start() {
  if (timeTxt)
    if (Transform* panel = timeTxt->transform().parent()) panel->gameObject().SetActive(true);
  InvokeRepeating("UpdateTime", kTickSeconds, kTickSeconds);
}

void Timer::UpdateTime() {
  // With `time` at 2, the ticks show 1, then 0, and only the third calls `GameOver`, so the zero
  // stays on screen for a full tick.
  if (time != 0) {
    --time;
    if (timeTxt) timeTxt->text = std::to_string(time);
    return;
  }
  if (timeTxt) timeTxt->text = std::to_string(time);
  // Repeats after the end are expected; the controller latches the first.
  if (GameManager* gm = GameManager::Instance()) gm->GameOver();
}

bool Timer::InvokeByName(std::string_view name) {
  if (name == "UpdateTime") {
    UpdateTime();
    return true;
  }
  return false;
}

}  // namespace ws
