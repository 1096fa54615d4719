#include "game/flow/MissionUI.h"

#include "game/flow/Preferences.h"
#include "platform/core/Engine.h"
#include "platform/ui/Graphics.h"

namespace ws {

void MissionUI::Start() {
  if (panelMission) panelMission->SetActive(true);
  const int index = Preferences::Instance().Level() - 1;
  // A stored number without a briefing keeps the scene's text instead of reading past the list.
  if (txtMission && index >= 0 && index < static_cast<int>(missions.size())) txtMission->text = missions[index];
  engine().time().timeScale = 0.0f;
}

void MissionUI::btnCloseBriefing() {
  if (panelMission) panelMission->SetActive(false);
  engine().time().timeScale = 1.0f;
}

void MissionUI::btnOpenBriefing() {
  if (panelMission) panelMission->SetActive(true);
  engine().time().timeScale = 0.0f;
}

}  // namespace ws
