/*
 * Builds the opening splash: title, subtitle, a bar that fills and a footer, then a SplashScene
 * component on a separate object. The bar and the component run side by side without talking to
 * each other: the bar only knows fillSeconds, and the move to the main menu belongs to
 * SplashScene. If that wait changes, fillSeconds has to change with it, or the bar will fill too
 * early or be cut off.
 */
#include "game/flow/SplashScene.h"
#include "platform/core/Engine.h"
#include "scenes/Scenes.h"
#include "scenes/ui/UiKit.h"

namespace ws {

namespace {

struct SplashLayout {
  const char* title = "WORKSITE";
  const char* subtitle = "Heavy machines. Real jobs.";
  const char* footer = "Loading...";
  // The stripe is the loading bar: this size and stripeY place it 50 units below the subtitle.
  Vec2 stripeSize{520.0f, 18.0f};
  float titleY = 40.0f;
  float subtitleY = -40.0f;
  float stripeY = -90.0f;
  float fillSeconds = 3.0f;  // SplashScene loads the main menu after 3 s
};
const SplashLayout kLayout;

}  // namespace

void BuildSplashScene(Engine& engine, Scene&) {
  const SplashLayout& l = kLayout;
  GameObject& canvas = ui::MakeCanvas(engine, "SplashCanvas");
  GameObject& backdrop = ui::MakePanel(canvas.transform(), "Backdrop", ui::kTheme.backdrop);
  Text& title = ui::MakeText(backdrop.transform(), "Title", l.title,
                             ui::Rect::Centered(Vec2(0.0f, l.titleY), Vec2(900.0f, 120.0f)), 96,
                             TextAnchor::MiddleCenter, ui::kTheme.accent);
  title.bold = true;
  ui::MakeText(backdrop.transform(), "Subtitle", l.subtitle,
               ui::Rect::Centered(Vec2(0.0f, l.subtitleY), Vec2(900.0f, 50.0f)), ui::kTheme.headingSize - 8,
               TextAnchor::MiddleCenter, ui::kTheme.mutedText);
  // Fills over the splash's own wait, so the player sees the game getting ready.
  ui::MakeProgressBar(backdrop.transform(), "LoadingBar", ui::Rect::Centered(Vec2(0.0f, l.stripeY), l.stripeSize),
                      l.fillSeconds);
  ui::MakeText(backdrop.transform(), "Footer", l.footer,
               ui::Rect::Anchored(Vec2(0.5f, 0.0f), Vec2(0.0f, 50.0f), Vec2(400.0f, 40.0f)), ui::kTheme.bodySize,
               TextAnchor::MiddleCenter, ui::kTheme.mutedText);

  engine.CreateObject("Splash").AddComponent<SplashScene>();
}

}  // namespace ws
