#include "scenes/Scenes.h"

#include "game/sound/SoundBank.h"
#include "platform/core/Engine.h"

namespace ws {

void RegisterScenes(Engine& engine) {
  SceneManager& scenes = engine.sceneManager();
  // The step out of the consent scene goes by build index, so the splash must follow it.
  scenes.Register(SceneNames::kConsent, BuildConsentScene);
  scenes.Register(SceneNames::kSplash, BuildSplashScene);
  scenes.Register(SceneNames::kMainMenu, BuildMainMenuScene);
  scenes.Register(SceneNames::kLevelSelection, BuildLevelSelectionScene);
  scenes.Register(SceneNames::kLoading, BuildLoadingScene);
  scenes.Register(SceneNames::kGamePlay, BuildGamePlayScene);
  SoundBank::InstallButtonClicks(engine);
  SoundBank::InstallListener(engine);
}

}  // namespace ws
