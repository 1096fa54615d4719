/*
 * Edits the game settings and control bindings and shows them in the menu's texts. A settings
 * change copies the current GameSettings, alters the copy and applies it; Save and Refresh come
 * after, since they read SettingsFiles' current and not the copy. Remapping takes two calls: Remap
 * notes the row and sets callbacks, and a later key or pad control reaches Capture, which edits a
 * copy of the bindings, stores it, saves and redraws. captureRow_ is the state between the two, -1
 * when nothing is awaited.
 */
#include "game/flow/SettingsMenu.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/ControlRegistry.h"
#include "platform/input/DeviceBindingsSource.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Graphics.h"

namespace ws {

namespace {

void SetText(const Ref<Text>& t, std::string s) {
  if (Text* text = t.get()) text->text = std::move(s);
}

// Rounds to the nearest whole percent: 0.456 shows as 46%, where a plain cast would give 45%.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

const char* QualityLabel(RenderQuality q) {
  switch (q) {
    case RenderQuality::Low:
      return "Low";
    case RenderQuality::Medium:
      return "Medium";
    case RenderQuality::High:
      return "High";
  }
  return "Medium";
}

// An action with a press name is matched by that name. Otherwise axis and side must both agree, so
// a key of value -1 drives the action of direction -1 but not its opposite.
bool Drives(const Binding& b, const ControlAction& a) {
  if (!a.press.empty()) return b.isPress() && b.press == a.press;
  // A stick drives its axis both ways; its value only says which way is up.
  if (b.device == InputDevice::PadAxis) return !b.isPress() && b.axis == a.axis;
  return !b.isPress() && b.axis == a.axis && (b.value > 0.0f) == (a.direction > 0.0f);
}

// Splits controls into keys and everything else, so asking for PadButton finds sticks too. Refresh
// relies on this for its single pad column.
bool OfDevice(const Binding& b, InputDevice device) {
  return device == InputDevice::Key ? b.device == InputDevice::Key : b.device != InputDevice::Key;
}

// The first control of `device` doing `action`, or null.
const Binding* FirstFor(const Bindings& bindings, const ControlAction& action, InputDevice device) {
  // The returned pointer leads into `bindings` and holds only while that object is left unchanged.
  for (const Binding& b : bindings.all())
    if (OfDevice(b, device) && Drives(b, action)) return &b;
  return nullptr;
}

// Every action of every group that `control` does now, by label.
std::vector<std::string> ActionsOf(const Engine& engine, const Bindings& bindings, InputDevice device,
                                   std::string_view control) {
  std::vector<std::string> out;
  for (const ControlGroup& g : ControlRegistry::Of(const_cast<Engine&>(engine)).groups())
    for (const ControlAction& a : g.actions)
      for (const Binding& b : bindings.all())
        if (b.device == device && b.control == control && Drives(b, a)) {
          // Groups may share a label, which is listed once; one matching binding settles the
          // action, hence the break.
          if (std::find(out.begin(), out.end(), a.label) == out.end()) out.push_back(a.label);
          break;
        }
  return out;
}

}  // namespace

DeviceBindingsSource* SettingsMenu::Source() const {
  return TouchControls::Of(engine()).FindSource<DeviceBindingsSource>();
}

const Bindings& SettingsMenu::bindings() const {
  if (DeviceBindingsSource* s = Source()) return s->bindings();
  // With no device source, a copy is made on first use and kept: read from the controls file if
  // there is a data directory, otherwise the registry's defaults.
  if (!local_) {
    const auto& dir = SettingsFiles::Of(engine()).directory;
    const Bindings defaults = ControlRegistry::Of(engine()).defaults();
    local_.emplace(dir.empty() ? defaults : Bindings::Load(dir / Bindings::kFileName, engine().log(), defaults));
  }
  return *local_;
}

void SettingsMenu::SetBindings(Bindings b) {
  // The source comes first, because the move below empties b.
  if (DeviceBindingsSource* s = Source()) s->SetBindings(b);
  local_.emplace(std::move(b));
}

// Leaves captureRow_ alone; the callers reset it themselves.
void SettingsMenu::StopCapture() {
  if (DeviceBindingsSource* s = Source()) s->capture = nullptr;
  TouchControls::Of(engine()).keyCapture = nullptr;
}

void SettingsMenu::Save() {
  const auto& dir = SettingsFiles::Of(engine()).directory;
  // Without a data directory, or with saving switched off, changes last only as long as the
  // program runs.
  if (dir.empty() || !SettingsFiles::Of(engine()).save) return;
  const bool ok = SettingsFiles::Of(engine()).current.Save(dir / GameSettings::kFileName) &&
                  bindings().Save(dir / Bindings::kFileName);
  if (!ok) SetStatus("Settings could not be saved to " + dir.string());
}

void SettingsMenu::SetStatus(std::string text) {
  statusText_ = std::move(text);
  SetText(status, statusText_);
}

void SettingsMenu::Open() {
  if (GameObject* p = panel.get()) p->SetActive(true);
  SetStatus("");
  Refresh();
}

void SettingsMenu::Close() {
  StopCapture();
  captureRow_ = -1;
  if (GameObject* p = panel.get()) p->SetActive(false);
}

// The callbacks set by Remap hold a plain pointer to this menu, so they are withdrawn on disabling
// too, even if Close was not called.
void SettingsMenu::OnDisable() {
  StopCapture();
  captureRow_ = -1;
}

void SettingsMenu::ToggleWindow() {
  GameSettings s = SettingsFiles::Of(engine()).current;
  s.fullscreen = !s.fullscreen;
  s.Apply(engine());
  Save();
  Refresh();
}

void SettingsMenu::CycleQuality() {
  GameSettings s = SettingsFiles::Of(engine()).current;
  // Low goes to Medium, Medium to High, and High back to Low.
  s.quality = s.quality == RenderQuality::Low      ? RenderQuality::Medium
              : s.quality == RenderQuality::Medium ? RenderQuality::High
                                                   : RenderQuality::Low;
  s.Apply(engine());
  Save();
  Refresh();
}

void SettingsMenu::ToggleVsync() {
  GameSettings s = SettingsFiles::Of(engine()).current;
  s.vsync = !s.vsync;
  s.Apply(engine());
  Save();
  Refresh();
}

void SettingsMenu::ChangeVolume(Volume which, float delta) {
  GameSettings s = SettingsFiles::Of(engine()).current;
  // A reference into the copy s, so the rounded value below is what Apply receives. A delta under
  // half a step from a whole step is lost: 0.5 plus 0.04 stays 0.5.
  float& v = which == Volume::Effects ? s.effectsVolume : which == Volume::Ambience ? s.ambienceVolume : s.masterVolume;
  // Whole steps, so ten presses down always reach exactly silence.
  v = std::clamp(std::round((v + delta) * 10.0f) / 10.0f, 0.0f, 1.0f);
  s.Apply(engine());
  Save();
  Refresh();
}

void SettingsMenu::ShowGroup(int step) {
  const int n = static_cast<int>(ControlRegistry::Of(engine()).groups().size());
  if (n == 0) return;
  // The second modulo keeps a step back from going negative: with 3 groups, group 0 and step -1
  // give -1, then 2.
  group_ = ((group_ + step) % n + n) % n;
  // The row number belonged to the previous group, so a pending remap ends here.
  captureRow_ = -1;
  Refresh();
}

void SettingsMenu::Remap(int row, InputDevice device) {
  const auto& groups = ControlRegistry::Of(engine()).groups();
  if (group_ >= static_cast<int>(groups.size()) || row < 0 ||
      row >= static_cast<int>(groups[static_cast<size_t>(group_)].actions.size()))
    return;
  captureRow_ = row;
  captureDevice_ = device;
  const std::string& label = groups[static_cast<size_t>(group_)].actions[static_cast<size_t>(row)].label;
  SetStatus(std::string(device == InputDevice::Key ? "Press a key" : "Press a gamepad button or push a stick") +
            " for " + label + " (Escape cancels)");
  // The row and device are set before the callbacks, which need both. A second Remap while one is
  // pending simply replaces it.
  SettingsMenu* self = this;
  if (DeviceBindingsSource* s = Source())
    s->capture = [self](InputDevice d, std::string_view c) { return self->Capture(d, c); };
  // A script's keys (a replay of a remap) come this way.
  TouchControls::Of(engine()).keyCapture = [self](std::string_view key) {
    return self->Capture(InputDevice::Key, key);
  };
  Refresh();
}

// Returns true when the control was used, including for a cancel; after false a pending remap goes
// on waiting.
bool SettingsMenu::Capture(InputDevice device, std::string_view control) {
  // ShowGroup and ResetToDefaults clear the row but leave the callbacks set, so a later control
  // has to fall through here.
  if (captureRow_ < 0) return false;
  // Tested before the device check, so Escape also cancels the wait for a gamepad control.
  if (device == InputDevice::Key && control == "Escape") {
    captureRow_ = -1;
    StopCapture();
    SetStatus("Cancelled");
    Refresh();
    return true;
  }
  if ((device == InputDevice::Key) != (captureDevice_ == InputDevice::Key)) return false;  // not the asked-for device
  const auto& groups = ControlRegistry::Of(engine()).groups();
  const ControlAction& action = groups[static_cast<size_t>(group_)].actions[static_cast<size_t>(captureRow_)];
  // Works on a copy, so the early return below leaves the live bindings untouched.
  Bindings b = bindings();
  const Binding* old = FirstFor(b, action, captureDevice_);
  // A stick can only take over from a stick: which way is "up" comes with the old binding.
  if (device == InputDevice::PadAxis && !(old && old->device == InputDevice::PadAxis)) return false;
  // Collected before the edit, while the bindings still tell what the control did until now.
  const std::vector<std::string> others = ActionsOf(engine(), b, device, control);
  const std::string name = Bindings::DisplayName(device, control);
  std::string message;
  if (old && old->device == device && old->control == control) {
    message = name + " already does " + action.label;
  } else if (old && old->device == device) {
    // Read before Rebind, which edits the bindings that `old` points into.
    const std::string was = Bindings::DisplayName(old->device, old->control);
    b.Rebind(device, old->control, control);
    message = name + " now does " + action.label;
    if (!others.empty()) {
      message += "; it did ";
      for (size_t i = 0; i < others.size(); ++i) message += (i ? ", " : "") + others[i];
      message += ", now on " + was;
    }
  } else {
    // Reached when the action has no binding on the asked-for side, or has a stick and a button
    // was pressed. Nothing is removed: the new binding joins the others, so the control may now do
    // several things.
    Binding nb;
    nb.device = device;
    nb.control = std::string(control);
    if (action.press.empty()) {
      nb.axis = action.axis;
      // The sign is what Drives compares: direction -1 is stored as value -1 and is found again by
      // FirstFor.
      nb.value = action.direction > 0.0f ? 1.0f : -1.0f;
    } else {
      nb.press = action.press;
    }
    b.Add(nb);
    message = name + " now does " + action.label;
    if (!others.empty()) {
      message += " as well as ";
      for (size_t i = 0; i < others.size(); ++i) message += (i ? ", " : "") + others[i];
    }
  }
  // Must precede Save, which reads the bindings back through bindings().
  SetBindings(std::move(b));
  captureRow_ = -1;
  StopCapture();
  Save();
  SetStatus(message);
  Refresh();
  return true;
}

// A pending remap is dropped as well, since its row is cleared before the redraw.
void SettingsMenu::ResetToDefaults() {
  SetBindings(ControlRegistry::Of(engine()).defaults());
  GameSettings{}.Apply(engine());
  captureRow_ = -1;
  Save();
  SetStatus("Settings and controls are back to their defaults");
  Refresh();
}

void SettingsMenu::Refresh() {
  const GameSettings& s = SettingsFiles::Of(engine()).current;
  SetText(windowValue, s.fullscreen ? "Fullscreen" : "Window");
  SetText(qualityValue, QualityLabel(s.quality));
  SetText(masterValue, Percent(s.masterVolume));
  SetText(effectsValue, Percent(s.effectsVolume));
  SetText(ambienceValue, Percent(s.ambienceVolume));
  SetText(vsyncValue, s.vsync ? "On" : "Off");
  const auto& groups = ControlRegistry::Of(engine()).groups();
  // Null when no groups are registered; the title is then empty and all rows are hidden.
  const ControlGroup* g = group_ < static_cast<int>(groups.size()) ? &groups[static_cast<size_t>(group_)] : nullptr;
  SetText(groupTitle, g ? g->name : "");
  const Bindings& b = bindings();
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    // Rows beyond the group's actions are hidden: with 8 rows and 5 actions, rows 5 to 7 go.
    // Actions beyond the last row are not shown.
    const ControlAction* a = g && i < g->actions.size() ? &g->actions[i] : nullptr;
    // The key and pad texts are the labels of their buttons: the buttons go too.
    for (const Ref<Text>& t : {r.key, r.pad})
      if (Text* text = t.get()) text->transform().parent()->gameObject().SetActive(a != nullptr);
    if (Text* label = r.label.get()) label->gameObject().SetActive(a != nullptr);
    if (!a) continue;
    SetText(r.label, a->label);
    const auto shown = [&](InputDevice d) -> std::string {
      // The waiting row shows dots only in the column being remapped; the other keeps its control.
      if (captureRow_ == static_cast<int>(i) && (captureDevice_ == InputDevice::Key) == (d == InputDevice::Key))
        return "...";
      if (const Binding* f = FirstFor(b, *a, d)) return Bindings::DisplayName(f->device, f->control);
      // A key the game asks for by its own name needs no binding: that key does it.
      if (d == InputDevice::Key && !a->press.empty() && Bindings::IsControl(InputDevice::Key, a->press))
        return Bindings::DisplayName(InputDevice::Key, a->press);
      return "-";
    };
    SetText(r.key, shown(InputDevice::Key));
    SetText(r.pad, shown(InputDevice::PadButton));
  }
}

}  // namespace ws
