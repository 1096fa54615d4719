#pragma once

namespace ws {

class Engine;
class Scene;

// Scene names the game loads by, in build order.
namespace SceneNames {
inline constexpr const char* kConsent = "Consent";
inline constexpr const char* kSplash = "Splash";
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kLoading = "LoadingScene";
inline constexpr const char* kGamePlay = "GamePlay";
}  // namespace SceneNames

// Registers the six scenes; the consent scene gets build index 0.
void RegisterScenes(Engine& engine);

void BuildConsentScene(Engine& engine, Scene& scene);
void BuildSplashScene(Engine& engine, Scene& scene);
void BuildMainMenuScene(Engine& engine, Scene& scene);
void BuildLevelSelectionScene(Engine& engine, Scene& scene);
void BuildLoadingScene(Engine& engine, Scene& scene);
void BuildGamePlayScene(Engine& engine, Scene& scene);

}  // namespace ws
