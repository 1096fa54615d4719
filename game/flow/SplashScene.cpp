/*
 * Start launches a coroutine that waits, then loads the menu scene by name.
 */
#include "game/flow/SplashScene.h"

#include "platform/core/Engine.h"

namespace ws {

void SplashScene::Start() { StartCoroutine(ShowThenMenu()); }

Routine SplashScene::ShowThenMenu() {
  co_await Wait(kShowSeconds);
  engine().LoadScene("MainMenu");
}

}  // namespace ws
