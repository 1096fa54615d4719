#pragma once
#include <string>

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

// Object names of the buttons on the way to a mission and back: the screens'
// builders name their buttons by these and the autoplay presses them by these.
namespace ButtonNames {
inline constexpr const char* kConsentContinue = "ContinueButton";
inline constexpr const char* kPlay = "PlayButton";
inline constexpr const char* kRepairMode = "RepairModeButton";
inline constexpr const char* kPipelineMode = "NewPipelineModeButton";
inline constexpr const char* kRepairBack = "RepairBackButton";
inline constexpr const char* kPipelineBack = "PipelineBackButton";
inline constexpr const char* kCloseBriefing = "CloseBriefingButton";
inline constexpr const char* kNext = "NextButton";
inline constexpr const char* kCompleteReplay = "CompleteReplayButton";
inline constexpr const char* kCompleteMainMenu = "CompleteMainMenuButton";
inline constexpr const char* kFailedMainMenu = "FailedMainMenuButton";
inline constexpr const char* kPause = "PauseButton";
inline constexpr const char* kPauseMainMenu = "PauseMainMenuButton";
inline constexpr const char* kSaveReplay = "SaveReplayButton";
inline constexpr const char* kPauseSettings = "PauseSettingsButton";
inline constexpr const char* kSettings = "SettingsButton";
// The in-play HUD's own.
inline constexpr const char* kBriefing = "BriefingButton";
inline constexpr const char* kCamera = "CameraButton";
inline constexpr const char* kWork = "WorkBtn";
inline constexpr const char* kHammer = "HammerBtn";
inline std::string Mission(int mission) { return "Level" + std::to_string(mission) + "Button"; }
}  // namespace ButtonNames

// Registers the six scenes; the consent scene gets build index 0.
void RegisterScenes(Engine& engine);

void BuildConsentScene(Engine& engine, Scene& scene);
void BuildSplashScene(Engine& engine, Scene& scene);
void BuildMainMenuScene(Engine& engine, Scene& scene);
void BuildLevelSelectionScene(Engine& engine, Scene& scene);
void BuildLoadingScene(Engine& engine, Scene& scene);
void BuildGamePlayScene(Engine& engine, Scene& scene);

}  // namespace ws
