#include "game/flow/LoadingScene.h"

#include "platform/core/Engine.h"

namespace ws {

void LoadingScene::Start() {
  // Replay and Next may leave the pause's time scale behind.
  engine().time().timeScale = 1.0f;
  Invoke("LateStart", kShowSeconds);
}

void LoadingScene::LateStart() { engine().LoadScene("GamePlay"); }

bool LoadingScene::InvokeByName(std::string_view name) {
  if (name == "LateStart") {
    LateStart();
    return true;
  }
  return false;
}

}  // namespace ws
