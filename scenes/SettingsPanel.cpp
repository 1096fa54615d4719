/*
 * Builds the settings overlay: a dimming panel with an opaque window on it, display and sound in
 * the left column, key and gamepad bindings in the right. The widgets decide nothing themselves.
 * Clicks call methods of the SettingsMenu component on the panel, and that component is given the
 * texts that show values so that it can rewrite them. The panel is hidden as the last step, and
 * the caller gets the component to open it with.
 */
#include "scenes/SettingsPanel.h"

#include <string>

#include "game/flow/SettingsMenu.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "scenes/ui/KeyShortcut.h"
#include "scenes/ui/UiKit.h"

namespace ws {

namespace {

// Apart from titleFromTop, positions count from the window's middle, x to the right and y up. The
// window reaches 580 to each side and 340 up and down, and the columns and rows have to stay
// within that.
struct SettingsLayout {
  const char* title = "Settings";
  Vec2 windowSize{1160.0f, 680.0f};
  Vec4 windowColor{0.13f, 0.16f, 0.2f, 1.0f};  // opaque: the menu must not show through
  float titleFromTop = 50.0f;
  // Left column: display and sound.
  float labelX = -420.0f;
  float valueX = -200.0f;
  Vec2 valueButton{220.0f, 56.0f};
  Vec2 stepButton{64.0f, 56.0f};
  float stepOffset = 120.0f;  // the - and + buttons either side of a volume
  // Six settings go down from here by 70 each: Display at 170, then 100, 30, -40, -110, and Site
  // ambience at -180.
  float firstSettingY = 170.0f;
  float settingStep = 70.0f;
  // Right column: controls of one group at a time.
  float groupY = 225.0f;
  float groupTitleX = 300.0f;
  // Puts the arrows, 64 wide, at 70 and 530. Their inner edges at 102 and 498 leave room for the
  // title, which is 380 wide and takes 110 to 490.
  float groupArrowOffset = 230.0f;
  float headerY = 178.0f;
  float actionX = 160.0f;
  float keyX = 340.0f;
  // The key column ends at 410 and this one takes 420 to 560, just inside the window's edge at
  // 580.
  float padX = 490.0f;
  Vec2 remapButton{140.0f, 44.0f};
  int remapFontSize = 21;
  float firstRowY = 130.0f;
  float rowStep = 50.0f;
  // Row 7 lands at 130 - 7 * 50 = -220. A ninth row would be at -270 and run into the status line
  // at -252, so a larger group needs a smaller rowStep too.
  int rows = 8;  // the largest group (the excavator arm) has eight actions
  float statusY = -252.0f;
  float bottomY = -300.0f;
  float bottomX = 180.0f;
  Vec2 bottomButton{300.0f, 56.0f};
  const char* backKey = "Escape";
};
const SettingsLayout kLayout;

}  // namespace

SettingsMenu& BuildSettingsPanel(Engine&, Transform& canvas) {
  const SettingsLayout& l = kLayout;
  GameObject& panel = ui::MakePanel(canvas, "SettingsPanel", ui::kTheme.dim);
  GameObject& window =
      ui::MakePanel(panel.transform(), "SettingsWindow", l.windowColor, ui::Rect::Centered(Vec2(0.0f), l.windowSize));
  Transform& w = window.transform();
  ui::MakeTitle(w, l.title, l.titleFromTop);
  auto& menu = panel.AddComponent<SettingsMenu>();
  menu.panel = panel;
  Ref<SettingsMenu> ref(menu);
  // Wraps a plain function as a click handler that does nothing when the Ref is empty. The lambdas
  // passed in capture nothing, which is what lets them convert to a function pointer; handlers
  // that need a value, such as a row number, are written out instead.
  const auto call = [ref](void (*f)(SettingsMenu&)) {
    return [ref, f] {
      if (ref) f(*ref);
    };
  };
  const auto at = [](float x, float y, Vec2 size) { return ui::Rect::Centered(Vec2(x, y), size); };
  // Returns the text it makes, so a caller can store it for SettingsMenu or just set its colour.
  const auto label = [&](const char* name, const char* text, float x, float y, float width, TextAnchor a) {
    return Ref<Text>(ui::MakeText(w, name, text, at(x, y, Vec2(width, 44.0f)), ui::kTheme.bodySize, a));
  };
  // A value button shows its value as its own label. This fetches that text, and relies on the
  // button having a child named Label with a Text on it.
  const auto valueText = [](Button& b) {
    return Ref<Text>(b.transform().Find("Label")->gameObject().GetComponent<Text>());
  };

  // Display and sound.
  float y = l.firstSettingY;
  label("WindowLabel", "Display", l.labelX, y, 200.0f, TextAnchor::MiddleLeft);
  // The caption is only a starting text; the label stored here is the one SettingsMenu can change.
  menu.windowValue =
      valueText(ui::MakeButton(w, "SettingsWindowButton", "Window", at(l.valueX, y, l.valueButton),
                               call([](SettingsMenu& m) { m.ToggleWindow(); }), ui::kTheme.secondaryButton));
  y -= l.settingStep;
  label("QualityLabel", "Quality", l.labelX, y, 200.0f, TextAnchor::MiddleLeft);
  menu.qualityValue =
      valueText(ui::MakeButton(w, "SettingsQualityButton", "Medium", at(l.valueX, y, l.valueButton),
                               call([](SettingsMenu& m) { m.CycleQuality(); }), ui::kTheme.secondaryButton));
  y -= l.settingStep;
  label("VsyncLabel", "Vsync", l.labelX, y, 200.0f, TextAnchor::MiddleLeft);
  menu.vsyncValue =
      valueText(ui::MakeButton(w, "SettingsVsyncButton", "On", at(l.valueX, y, l.valueButton),
                               call([](SettingsMenu& m) { m.ToggleVsync(); }), ui::kTheme.secondaryButton));
  using Volume = SettingsMenu::Volume;
  // Adds one volume line: name, minus, value, plus. It moves the shared y down first, so the order
  // of the calls is the order on screen, and it hands the value text back through the last
  // parameter.
  const auto volume = [&](const char* name, const char* text, Volume which, Ref<Text>& value) {
    y -= l.settingStep;
    label((std::string(name) + "Label").c_str(), text, l.labelX, y, 200.0f, TextAnchor::MiddleLeft);
    // 0.7 of stepOffset is 84, which puts the two buttons at -284 and -116. The pair spans -316 to
    // -84, about the width of the value buttons above.
    ui::MakeButton(
        w, std::string(name) + "DownButton", "-", at(l.valueX - l.stepOffset * 0.7f, y, l.stepButton),
        [ref, which] {
          if (ref) ref->ChangeVolume(which, -SettingsMenu::kVolumeStep);
        },
        ui::kTheme.secondaryButton);
    value = label((std::string(name) + "Value").c_str(), "", l.valueX, y, 110.0f, TextAnchor::MiddleCenter);
    ui::MakeButton(
        w, std::string(name) + "UpButton", "+", at(l.valueX + l.stepOffset * 0.7f, y, l.stepButton),
        [ref, which] {
          if (ref) ref->ChangeVolume(which, SettingsMenu::kVolumeStep);
        },
        ui::kTheme.secondaryButton);
  };
  volume("Master", "Master volume", Volume::Master, menu.masterValue);
  volume("Effects", "Effects volume", Volume::Effects, menu.effectsValue);
  volume("Ambience", "Site ambience", Volume::Ambience, menu.ambienceValue);

  // Controls, one group at a time.
  ui::MakeButton(w, "ControlsPrevButton", "<", at(l.groupTitleX - l.groupArrowOffset, l.groupY, l.stepButton),
                 call([](SettingsMenu& m) { m.ShowGroup(-1); }), ui::kTheme.secondaryButton);
  menu.groupTitle = label("ControlsGroup", "", l.groupTitleX, l.groupY, 380.0f, TextAnchor::MiddleCenter);
  menu.groupTitle->color = ui::kTheme.accent;
  ui::MakeButton(w, "ControlsNextButton", ">", at(l.groupTitleX + l.groupArrowOffset, l.groupY, l.stepButton),
                 call([](SettingsMenu& m) { m.ShowGroup(1); }), ui::kTheme.secondaryButton);
  label("KeyHeader", "Key", l.keyX, l.headerY, l.remapButton.x, TextAnchor::MiddleCenter)->color = ui::kTheme.mutedText;
  label("PadHeader", "Gamepad", l.padX, l.headerY, l.remapButton.x, TextAnchor::MiddleCenter)->color =
      ui::kTheme.mutedText;
  for (int i = 0; i < l.rows; ++i) {
    const float ry = l.firstRowY - l.rowStep * static_cast<float>(i);
    SettingsMenu::Row row;
    row.label = label(("Action" + std::to_string(i)).c_str(), "", l.actionX, ry, 260.0f, TextAnchor::MiddleLeft);
    row.key = valueText(ui::MakeButton(
        w, "RemapKey" + std::to_string(i), "-", at(l.keyX, ry, l.remapButton),
        [ref, i] {
          if (ref) ref->Remap(i, InputDevice::Key);
        },
        ui::kTheme.secondaryButton));
    row.pad = valueText(ui::MakeButton(
        w, "RemapPad" + std::to_string(i), "-", at(l.padX, ry, l.remapButton),
        [ref, i] {
          if (ref) ref->Remap(i, InputDevice::PadButton);
        },
        ui::kTheme.secondaryButton));
    // The loop copies the Refs, but the copies refer to the same two texts, so the new size
    // reaches the buttons.
    for (const Ref<Text>& t : {row.key, row.pad}) t->fontSize = l.remapFontSize;
    // Pushed in the order they are built, so that the i held by the two handlers is also the row's
    // index in this list. Remap is told only that index and the device, not the action.
    menu.rows.push_back(row);
  }

  menu.status = label("SettingsStatus", "", 0.0f, l.statusY, 1020.0f, TextAnchor::MiddleCenter);
  menu.status->color = ui::kTheme.mutedText;
  ui::MakeButton(w, "ResetSettingsButton", "Reset to Defaults", at(-l.bottomX, l.bottomY, l.bottomButton),
                 call([](SettingsMenu& m) { m.ResetToDefaults(); }), ui::kTheme.secondaryButton);
  // No style is passed, so Back gets MakeButton's default look while the other buttons here use
  // the secondary one.
  Button& back = ui::MakeButton(w, "SettingsBackButton", "Back", at(l.bottomX, l.bottomY, l.bottomButton),
                                call([](SettingsMenu& m) { m.Close(); }));
  // Escape leaves the screen (while it waits for a key, Escape only cancels the wait).
  auto& escape = panel.AddComponent<KeyShortcut>();
  escape.key = l.backKey;
  // Escape is tied to the Back button and not to Close() itself, so both ways out stay alike if
  // Back's handler changes.
  escape.buttons = {Ref<Button>(back)};
  panel.SetActive(false);
  return menu;
}

}  // namespace ws
