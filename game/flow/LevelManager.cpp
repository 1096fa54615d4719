#include "game/flow/LevelManager.h"

#include <string>

#include "game/flow/Preferences.h"

namespace ws {

void LevelManager::Start() {
  Preferences& prefs = Preferences::Instance();
  if (testLevel) {
    curLevel = testLevelNum;
    prefs.SetLevel(testLevelNum);
  } else {
    curLevel = prefs.Level();
  }

  const int index = curLevel - 1;
  if (Player && respawnPlayer && index >= 0 && index < static_cast<int>(playerSpawns.size()) && playerSpawns[index]) {
    Transform& spawn = playerSpawns[index]->transform();
    Player->transform().SetPosition(spawn.position());
    Player->transform().SetRotation(spawn.rotation());
  }

  // A stored number outside the missions activates nothing rather than reading past the list.
  if (index >= 0 && index < missionCount() && Levels[index]) Levels[index]->SetActive(true);

  Log("level " + std::to_string(prefs.Level()));
}

}  // namespace ws
