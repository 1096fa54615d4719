#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

// Turns the shared gameplay scene into one mission: activates that mission's
// root and, when asked, places the player at its spawn point.
class LevelManager : public Component {
 public:
  // Root per mission; index n - 1 is mission n. Its length is the mission count.
  std::vector<Ref<GameObject>> Levels;
  Ref<GameObject> Player;
  bool respawnPlayer = false;
  std::vector<Ref<GameObject>> playerSpawns;
  int curLevel = 0;
  bool testLevel = false;
  int testLevelNum = 1;

  void Start() override;
  int missionCount() const { return static_cast<int>(Levels.size()); }
};

}  // namespace ws
