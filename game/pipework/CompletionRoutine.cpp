#include "game/pipework/CompletionRoutine.h"

#include "game/common/SceneLinks.h"
#include "game/flow/GameManager.h"

namespace ws {

Routine CompletionRoutine::Make(Component& owner, float seconds, std::function<void()> before,
                                std::function<void()> after) {
  if (before) before();
  return Run(owner, seconds, std::move(after));
}

// The routine belongs to `owner` and ends with it, so the reference outlives every resumption.
Routine CompletionRoutine::Run(Component& owner, float seconds, std::function<void()> after) {
  co_await Wait(seconds);
  if (GameManager* manager = GameManager::Instance())
    manager->LevelComplete();
  else
    links::ReportMissing(owner, "GameManager");
  if (after) after();
}

}  // namespace ws
