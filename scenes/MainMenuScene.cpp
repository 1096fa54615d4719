#include "game/flow/MainMenuUI.h"
#include "game/flow/SettingsMenu.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlsHelp.h"
#include "scenes/Scenes.h"
#include "scenes/SettingsPanel.h"
#include "scenes/ui/HouseAdScreens.h"
#include "scenes/ui/UiKit.h"

namespace ws {

namespace {

struct MainMenuLayout {
  const char* title = "WORKSITE";
  const char* subtitle = "Construction crew";
  const char* loading = "Loading...";
  const char* notSaving = "Progress is not being saved";
  // Five buttons between the title and the promo banner.
  Vec2 buttonSize{340.0f, 64.0f};
  float firstButtonY = 84.0f;
  float buttonStep = 74.0f;
  // The maker's other games: a banner along the bottom, an icon on each side.
  Vec2 promoBannerSize{620.0f, 76.0f};
  float promoBannerFromBottom = 46.0f;
  Vec2 promoIconSize{190.0f, 236.0f};
  float promoIconX = 420.0f;
  float promoIconY = -20.0f;
};
const MainMenuLayout kLayout;

}  // namespace

void BuildMainMenuScene(Engine& engine, Scene&) {
  const MainMenuLayout& l = kLayout;
  GameObject& canvas = ui::MakeCanvas(engine, "MainMenuCanvas");
  GameObject& backdrop = ui::MakePanel(canvas.transform(), "Backdrop", ui::kTheme.backdrop);
  Text& title = ui::MakeText(backdrop.transform(), "Title", l.title,
                             ui::Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -110.0f), Vec2(900.0f, 110.0f)), 84,
                             TextAnchor::MiddleCenter, ui::kTheme.accent);
  title.bold = true;
  ui::MakeText(backdrop.transform(), "Subtitle", l.subtitle,
               ui::Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -180.0f), Vec2(900.0f, 40.0f)), ui::kTheme.bodySize + 4,
               TextAnchor::MiddleCenter, ui::kTheme.mutedText);

  if (auto* help = engine.FindObjectOfType<ControlsHelp>(true)) help->SetGroups({});

  GameObject& menuObject = engine.CreateObject("MainMenu");
  auto& menu = menuObject.AddComponent<MainMenuUI>();
  // No clip of its own: every button clicks through the UI's click, which a
  // scene load cannot cut short (the menu's own source went with the menu the
  // moment Play loaded the next screen, so the click was never heard).
  Ref<MainMenuUI> ref(menu);

  const auto row = [&](int i) {
    return ui::Rect::Centered(Vec2(0.0f, l.firstButtonY - l.buttonStep * static_cast<float>(i)), l.buttonSize);
  };
  ui::MakeButton(backdrop.transform(), ButtonNames::kPlay, "Play", row(0), [ref] {
    if (ref) ref->btn_Play();
  });
  ui::MakeButton(
      backdrop.transform(), "MoreFunButton", "More Games", row(1),
      [ref] {
        if (ref) ref->btn_More_Fun();
      },
      ui::kTheme.secondaryButton);
  ui::MakeButton(
      backdrop.transform(), "RateNowButton", "Rate Us", row(2),
      [ref] {
        if (ref) ref->btn_rate_Now();
      },
      ui::kTheme.secondaryButton);
  Engine* e = &engine;
  // On a desktop the menu is where a player expects to leave the game.
  SettingsMenu& settings = BuildSettingsPanel(engine, canvas.transform());
  Ref<SettingsMenu> settingsRef(settings);
  ui::MakeButton(
      backdrop.transform(), ButtonNames::kSettings, "Settings", row(3),
      [settingsRef] {
        if (settingsRef) settingsRef->Open();
      },
      ui::kTheme.secondaryButton);
  ui::MakeButton(
      backdrop.transform(), "QuitButton", "Quit", row(4), [e] { e->application().Quit(); }, ui::kTheme.secondaryButton);

  GameObject& notSaving = ui::MakeText(backdrop.transform(), "NotSavingNote", l.notSaving,
                                       ui::Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -226.0f), Vec2(900.0f, 36.0f)),
                                       ui::kTheme.bodySize - 6, TextAnchor::MiddleCenter, ui::kTheme.mutedText)
                              .gameObject();
  notSaving.SetActive(false);
  menu.NotSavingNote = notSaving;

  // House ads are ads too: --ads off shows none.
  if (AdService::Of(engine).enabled()) {
    ui::MakePromoBanner(backdrop.transform(),
                        ui::Rect::Anchored(Vec2(0.5f, 0.0f), Vec2(0.0f, l.promoBannerFromBottom), l.promoBannerSize));
    ui::MakePromoIcon(backdrop.transform(), "PromoIconLeft",
                      ui::Rect::Centered(Vec2(-l.promoIconX, l.promoIconY), l.promoIconSize));
    ui::MakePromoIcon(backdrop.transform(), "PromoIconRight",
                      ui::Rect::Centered(Vec2(l.promoIconX, l.promoIconY), l.promoIconSize));
  }

  // Covers the menu between Play and the level selection.
  GameObject& loading = ui::MakePanel(canvas.transform(), "TemporaryLoading", ui::kTheme.dim);
  ui::MakeText(loading.transform(), "LoadingText", l.loading, ui::Rect::Full(), ui::kTheme.headingSize);
  menu.TemporaryLoading = loading;
}

}  // namespace ws
