#include <string>

#include "game/flow/LoadingScene.h"
#include "game/flow/Preferences.h"
#include "platform/core/Engine.h"
#include "scenes/Scenes.h"
#include "scenes/ui/ProgressBar.h"
#include "scenes/ui/UiKit.h"

namespace ws {

namespace {

struct LoadingLayout {
  const char* title = "Loading";
  // Names no label of the briefing: a script's "until" would find it here first.
  const char* tip = "Tip: the briefing tells you the job, and the site waits until you begin.";
  Vec2 barSize{700.0f, 26.0f};
  // Measured from the backdrop's centre, so the bar sits 100 units below the mission name at +20.
  float barY = -80.0f;
};
const LoadingLayout kLayout;

}  // namespace

void BuildLoadingScene(Engine& engine, Scene&) {
  const LoadingLayout& l = kLayout;
  GameObject& canvas = ui::MakeCanvas(engine, "LoadingCanvas");
  GameObject& backdrop = ui::MakePanel(canvas.transform(), "Backdrop", ui::kTheme.backdrop);
  ui::MakeTitle(backdrop.transform(), l.title, 200.0f);
  ui::MakeText(backdrop.transform(), "MissionName", "Mission " + std::to_string(Preferences::Instance().Level()),
               ui::Rect::Centered(Vec2(0.0f, 20.0f), Vec2(900.0f, 60.0f)), ui::kTheme.headingSize);
  // Fills over the screen's own wait, so it is full just as the mission opens.
  ui::MakeProgressBar(backdrop.transform(), "ProgressBar", ui::Rect::Centered(Vec2(0.0f, l.barY), l.barSize),
                      LoadingScene::kShowSeconds);
  ui::MakeText(backdrop.transform(), "Tip", l.tip,
               ui::Rect::Anchored(Vec2(0.5f, 0.0f), Vec2(0.0f, 80.0f), Vec2(1000.0f, 40.0f)), ui::kTheme.bodySize - 2,
               TextAnchor::MiddleCenter, ui::kTheme.mutedText);

  engine.CreateObject("LoadingScene").AddComponent<LoadingScene>();
}

}  // namespace ws
