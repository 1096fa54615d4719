#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/GameSettings.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/input/Bindings.h"

namespace ws {

class Text;
class DeviceBindingsSource;

// The settings screen, opened from the main menu and the pause menu: window or
// fullscreen, quality preset, master and effects volume, and the key and
// gamepad of every action of every control group (press the new one; a
// control that did something else swaps with the old one, and the screen says
// so). Every change applies at once and is saved to settings.cfg and
// controls.cfg in the data folder.
class SettingsMenu : public Component {
 public:
  struct Row {
    Ref<Text> label, key, pad;
  };
  Ref<GameObject> panel;  // what Open and Close show and hide
  Ref<Text> windowValue, qualityValue, vsyncValue, masterValue, effectsValue, ambienceValue, groupTitle, status;
  std::vector<Row> rows;
  static constexpr float kVolumeStep = 0.1f;

  void Open();
  void Close();
  void ToggleWindow();
  void CycleQuality();
  void ToggleVsync();
  enum class Volume { Master, Effects, Ambience };
  void ChangeVolume(Volume which, float delta);
  void ShowGroup(int step);
  // Waits for the next key (or gamepad control) for row `row`; Escape cancels.
  void Remap(int row, InputDevice device);
  void ResetToDefaults();

  bool capturing() const { return captureRow_ >= 0; }
  int groupIndex() const { return group_; }
  const std::string& statusText() const { return statusText_; }
  // The bindings being edited: the device source's, or a copy kept here
  // when nothing reads a keyboard (headless).
  const Bindings& bindings() const;

  // What a captured control does: public so tests can press without a device.
  bool Capture(InputDevice device, std::string_view control);

  void OnDisable() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  DeviceBindingsSource* Source() const;
  void SetBindings(Bindings b);
  void Save();
  void StopCapture();
  void Refresh();
  void SetStatus(std::string text);

  int group_ = 0;
  int captureRow_ = -1;
  InputDevice captureDevice_ = InputDevice::Key;
  std::string statusText_;
  mutable std::optional<Bindings> local_;
};

}  // namespace ws
