#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

class Log;

enum class InputDevice { Key, PadButton, PadAxis };

// One control of a device and what it does. Keys and pad buttons either drive
// a touch-control axis at exactly `value` (+1 or -1) while held, or press a
// key name. A pad axis drives a touch-control axis with its reading times
// `value` (+1, or -1 to invert); `snap` makes it report exactly +-1 near full
// deflection, which the arm controls need to move at all.
struct Binding {
  InputDevice device = InputDevice::Key;
  std::string control;  // "W", "Start", "LeftY"
  std::string axis;     // empty for a key press
  float value = 1.0f;
  std::string press;  // key name pressed, when `axis` is empty
  bool snap = false;

  static Binding KeyAxis(std::string key, std::string axis, float value);
  static Binding KeyPress(std::string key, std::string pressed);
  static Binding ButtonAxis(std::string button, std::string axis, float value);
  static Binding ButtonPress(std::string button, std::string pressed);
  static Binding PadAxis(std::string padAxis, std::string axis, float value, bool snap = false);
  bool isPress() const { return axis.empty(); }
  bool operator==(const Binding&) const = default;
};

// The player's table of device controls: defaults, remapping, and the
// settings file (controls.cfg in the data directory; format in docs/controls.md).
class Bindings {
 public:
  static constexpr float kDefaultDeadZone = 0.2f;
  static constexpr float kDefaultSnap = 0.9f;
  static constexpr const char* kFileName = "controls.cfg";

  // The table in `file`, or `defaults` (the engine's and the game's, see
  // ControlRegistry) when it is missing, unreadable or holds no usable binding.
  // Bad lines are skipped with a log line.
  static Bindings Load(const std::filesystem::path& file, Log& log, const Bindings& defaults);
  // Writes the whole table (through a temporary file, so a crash keeps the old one).
  bool Save(const std::filesystem::path& file) const;

  // Adds a binding; an identical one is not added twice. False when the
  // binding names an unknown control or target.
  bool Add(Binding binding);
  // Removes everything `control` does; the number removed.
  int Unbind(InputDevice device, std::string_view control);
  // Gives `to` everything `from` did and `from` everything `to` did, so a
  // remap never leaves an action without its control. False for unknown names.
  bool Rebind(InputDevice device, std::string_view from, std::string_view to);

  const std::vector<Binding>& all() const { return bindings_; }
  template <class F>
  void ForEach(InputDevice device, std::string_view control, F&& f) const {
    for (const Binding& b : bindings_)
      if (b.device == device && b.control == control) f(b);
  }

  float deadZone() const { return deadZone_; }
  float snapThreshold() const { return snap_; }
  void SetDeadZone(float v);
  void SetSnapThreshold(float v);
  // A pad-axis reading through `binding`: dead zone, direction, snap.
  float Shape(const Binding& binding, float raw) const;

  // Readable names of the controls that drive `axis` toward the sign of
  // `direction` ("W", "Up Arrow", "Left stick up").
  std::vector<std::string> ControlsForAxis(std::string_view axis, float direction) const;
  // Controls that press `key`, the key itself first.
  std::vector<std::string> ControlsForPress(std::string_view key) const;

  static bool IsKey(std::string_view name);
  static bool IsPadButton(std::string_view name);
  static bool IsPadAxis(std::string_view name);
  static bool IsAxisName(std::string_view name);
  static bool IsControl(InputDevice device, std::string_view name);
  static std::string DisplayName(InputDevice device, std::string_view control);

 private:
  std::vector<Binding> bindings_;
  float deadZone_ = kDefaultDeadZone;
  float snap_ = kDefaultSnap;
};

}  // namespace ws
