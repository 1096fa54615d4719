#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class Text;

// The mission briefing shown when "GamePlay" starts; the game holds still
// (time scale 0) until the player closes it.
class MissionUI : public Component {
 public:
  Ref<Text> txtMission;
  Ref<GameObject> panelMission;
  // Briefing per mission, index n - 1 for mission n.
  std::vector<std::string> missions;

  void Start() override;
  void btnCloseBriefing();
  void btnOpenBriefing();
};

}  // namespace ws
