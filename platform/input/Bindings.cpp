/*
 * Checks, stores and saves the table that ties device controls to axes and key presses. A binding
 * enters the table through Add, which holds the rules: a known control, a well-formed target and a
 * value of +1 or -1. Load parses the settings text line by line into an empty table and returns
 * the given defaults when no binding comes out of it. Save writes the same words back, so the two
 * must change together.
 */
#include "platform/input/Bindings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/input/InputSource.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

// Far beyond any hand-written table; a bigger file is not ours.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
constexpr size_t kMaxBindings = 512;
constexpr size_t kMaxAxisName = 32;

using NameSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

const NameSet& KeyNames() {
  static const NameSet names = [] {
    NameSet set;
    for (char c = 'A'; c <= 'Z'; ++c) set.emplace(1, c);
    for (int i = 0; i <= 9; ++i) set.insert(std::string("Alpha") + std::to_string(i));
    for (int i = 0; i <= 9; ++i) set.insert(std::string("Keypad") + std::to_string(i));
    for (int i = 1; i <= 12; ++i) set.insert(std::string("F") + std::to_string(i));
    for (const char* n : {"UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Space",       "Escape",       "Return",
                          "Tab",     "Backspace", "LeftShift", "RightShift", "LeftControl", "RightControl", "Minus",
                          "Equals",  "Comma",     "Period",    "Slash",      "LeftBracket", "RightBracket", "Semicolon",
                          "Quote",   "PageUp",    "PageDown",  "Home",       "End",         "Insert",       "Delete"})
      set.insert(n);
    return set;
  }();
  return names;
}

const NameSet& PadButtonNames() {
  static const NameSet names{"A",
                             "B",
                             "X",
                             "Y",
                             "Back",
                             "Start",
                             "Guide",
                             "LeftStick",
                             "RightStick",
                             "LeftShoulder",
                             "RightShoulder",
                             "DPadUp",
                             "DPadDown",
                             "DPadLeft",
                             "DPadRight"};
  return names;
}

const NameSet& PadAxisNames() {
  static const NameSet names{"LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};
  return names;
}

// Save opens each binding line with these words and Load compares its first word with them, so a
// change here needs the same change there.
const char* DeviceWord(InputDevice d) {
  switch (d) {
    case InputDevice::Key:
      return "key";
    case InputDevice::PadButton:
      return "button";
    case InputDevice::PadAxis:
      return "padaxis";
  }
  return "key";
}

// "LeftShoulder" -> "Left Shoulder"
std::string SplitWords(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool upper = s[i] >= 'A' && s[i] <= 'Z';
    const bool digit = s[i] >= '0' && s[i] <= '9';
    const bool prevLower = i > 0 && s[i - 1] >= 'a' && s[i - 1] <= 'z';
    // A space goes in only after a lower-case letter, so Keypad0 becomes Keypad 0 while F12 stays
    // whole.
    if (i > 0 && (upper || digit) && prevLower) out += ' ';
    out += s[i];
  }
  return out;
}

// Takes a bare sign or a number equal to 1 or -1, so +, +1 and -1.0 pass while 0.5 fails. `out` is
// untouched on failure.
bool ParseSign(std::string_view s, float& out) {
  if (s == "+" || s == "-") {
    out = s == "+" ? 1.0f : -1.0f;
    return true;
  }
  // from_chars takes a leading minus but not a leading plus, so the plus comes off first.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  float v = 0.0f;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || (v != 1.0f && v != -1.0f)) return false;
  out = v;
  return true;
}

bool ParseFloat(std::string_view s, float lo, float hi, float& out) {
  float v = 0.0f;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so 0.2x fails. The range test is negated as a whole so that
  // NaN, for which both comparisons are false, is refused too.
  if (ec != std::errc() || p != s.data() + s.size() || !(v >= lo && v <= hi)) return false;
  out = v;
  return true;
}

std::string FormatFloat(float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::string Printable(std::string_view line) { return Log::Excerpt(line); }

// The words are views into `line`, good only as long as the text behind it. A # cuts off the rest,
// so a comment line gives an empty list.
std::vector<std::string_view> Tokens(std::string_view line) {
  if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

// These factories fill the fields in declaration order and check nothing; a wrong name or value is
// caught when the binding goes through Add.
Binding Binding::KeyAxis(std::string key, std::string axis, float value) {
  return {InputDevice::Key, std::move(key), std::move(axis), value, {}, false};
}
Binding Binding::KeyPress(std::string key, std::string pressed) {
  return {InputDevice::Key, std::move(key), {}, 1.0f, std::move(pressed), false};
}
Binding Binding::ButtonAxis(std::string button, std::string axis, float value) {
  return {InputDevice::PadButton, std::move(button), std::move(axis), value, {}, false};
}
Binding Binding::ButtonPress(std::string button, std::string pressed) {
  return {InputDevice::PadButton, std::move(button), {}, 1.0f, std::move(pressed), false};
}
Binding Binding::PadAxis(std::string padAxis, std::string axis, float value, bool snap) {
  return {InputDevice::PadAxis, std::move(padAxis), std::move(axis), value, {}, snap};
}

bool Bindings::IsKey(std::string_view name) { return KeyNames().contains(name); }
bool Bindings::IsPadButton(std::string_view name) { return PadButtonNames().contains(name); }
bool Bindings::IsPadAxis(std::string_view name) { return PadAxisNames().contains(name); }

bool Bindings::IsAxisName(std::string_view name) {
  // The words press and snap belong to the file format; an axis called press would be read back as
  // a key press.
  if (name.empty() || name.size() > kMaxAxisName || name == "press" || name == "snap") return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool Bindings::IsControl(InputDevice device, std::string_view name) {
  switch (device) {
    case InputDevice::Key:
      return IsKey(name);
    case InputDevice::PadButton:
      return IsPadButton(name);
    case InputDevice::PadAxis:
      return IsPadAxis(name);
  }
  return false;
}

std::string Bindings::DisplayName(InputDevice device, std::string_view control) {
  if (device == InputDevice::Key) {
    if (control.starts_with("Alpha")) return std::string(control.substr(5));
    return SplitWords(control);
  }
  if (device == InputDevice::PadButton) {
    if (control.size() == 1) return "Pad " + std::string(control);
    if (control.starts_with("DPad")) return "D-pad " + std::string(control.substr(4));
    // Lower-case after the first word, to read like the stick directions.
    std::string name = SplitWords(control);
    // Starts at 1 to keep the first capital: LeftStick becomes Left Stick, then Left stick, and is
    // returned as Left stick press.
    for (size_t i = 1; i < name.size(); ++i)
      name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return control.ends_with("Stick") ? name + " press" : name;
  }
  if (control == "TriggerLeft") return "Left trigger";
  if (control == "TriggerRight") return "Right trigger";
  return SplitWords(control.substr(0, control.size() - 1)) + " stick " +
         std::string(control.substr(control.size() - 1));
}

bool Bindings::Add(Binding binding) {
  if (!IsControl(binding.device, binding.control)) return false;
  if (binding.isPress()) {
    if (binding.device == InputDevice::PadAxis || !IsKey(binding.press)) return false;
    // Fields that mean nothing for this kind of binding get one fixed value, because the duplicate
    // search below compares every field.
    binding.value = 1.0f;
  } else {
    if (!IsAxisName(binding.axis) || (binding.value != 1.0f && binding.value != -1.0f)) return false;
    binding.press.clear();
  }
  if (binding.device != InputDevice::PadAxis) binding.snap = false;
  if (std::find(bindings_.begin(), bindings_.end(), binding) == bindings_.end())
    bindings_.push_back(std::move(binding));
  return true;
}

int Bindings::Unbind(InputDevice device, std::string_view control) {
  const auto n = std::erase_if(bindings_, [&](const Binding& b) { return b.device == device && b.control == control; });
  return static_cast<int>(n);
}

bool Bindings::Rebind(InputDevice device, std::string_view from, std::string_view to) {
  if (!IsControl(device, from) || !IsControl(device, to)) return false;
  // Copies, because the views may point at a control name inside this very table, which the loop
  // overwrites.
  const std::string a(from), b(to);
  for (Binding& x : bindings_) {
    if (x.device != device) continue;
    // One pass with else if, so an entry just moved to `b` is not moved back. From W to UpArrow, W
    // entries become UpArrow and UpArrow entries become W.
    if (x.control == a)
      x.control = b;
    else if (x.control == b)
      x.control = a;
  }
  return true;
}

// The upper limit keeps the divisor in Shape at about 0.1 or more. Load tests the same ranges
// before calling these setters, so the limits must match.
void Bindings::SetDeadZone(float v) { deadZone_ = std::clamp(v, 0.0f, 0.9f); }
void Bindings::SetSnapThreshold(float v) { snap_ = std::clamp(v, 0.5f, 1.0f); }

float Bindings::Shape(const Binding& binding, float raw) const {
  raw = std::clamp(raw, -1.0f, 1.0f);
  const float mag = std::abs(raw);
  // The dead zone is tested before snap, so it wins if it is set larger.
  if (mag < deadZone_ || mag == 0.0f) return 0.0f;
  const float sign = (raw > 0.0f ? 1.0f : -1.0f) * binding.value;
  if (binding.snap && mag >= snap_) return sign;
  return sign * std::min(1.0f, (mag - deadZone_) / (1.0f - deadZone_));
}

std::vector<std::string> Bindings::ControlsForAxis(std::string_view axis, float direction) const {
  std::vector<std::string> out;
  auto add = [&](std::string s) {
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
  };
  for (const Binding& b : bindings_) {
    if (b.axis != axis) continue;
    if (b.device != InputDevice::PadAxis) {
      if (b.value * direction > 0.0f) add(DisplayName(b.device, b.control));
      continue;
    }
    // The reading that moves the axis toward `direction`.
    const float raw = direction * b.value;
    if (b.control.starts_with("Trigger")) {
      if (raw > 0.0f) add(DisplayName(b.device, b.control));
      continue;
    }
    // Down is positive on a Y axis. For LeftY with value -1 and direction +1, raw is -1 and the
    // name is Left stick up.
    const bool isX = b.control.back() == 'X';
    const char* way = isX ? (raw > 0.0f ? " right" : " left") : (raw > 0.0f ? " down" : " up");
    add(SplitWords(b.control.substr(0, b.control.size() - 1)) + " stick" + way);
  }
  return out;
}

std::vector<std::string> Bindings::ControlsForPress(std::string_view key) const {
  std::vector<std::string> out{DisplayName(InputDevice::Key, key)};
  for (const Binding& b : bindings_)
    if (b.isPress() && b.press == key) {
      std::string name = DisplayName(b.device, b.control);
      if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    }
  return out;
}

Bindings Bindings::Load(const std::filesystem::path& file, Log& log, const Bindings& defaults) {
  const std::string where = file.filename().string();
  std::error_code ec;
  const auto status = fs::status(file, ec);
  if (ec || !fs::exists(status)) return defaults;  // first run: nothing saved yet
  // A fifo or device would block or never end; only plain files are read.
  if (!fs::is_regular_file(status)) {
    log.Write("controls: " + where + " is not a regular file, using the default controls");
    return defaults;
  }
  const auto size = fs::file_size(file, ec);
  // Tested before memory is taken for the text. A failed size query takes this branch as well.
  if (ec || size > kMaxFileBytes) {
    log.Write("controls: " + where + " is too large, using the default controls");
    return defaults;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text;
  if (in) {
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
  }
  // A failed open sets no eof and ends here; a short read sets eof too and goes on with the bytes
  // that came in.
  if (!in && !in.eof()) {
    log.Write("controls: cannot read " + where + ", using the default controls");
    return defaults;
  }
  // A UTF-8 byte order mark would otherwise stick to the first word and make that line unknown.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);

  // Starts empty, not from `defaults`: a saved file replaces the whole table, so a control the
  // player unbound stays unbound.
  Bindings out;
  int lineNo = 0;
  size_t pos = 0;
  // With <= the loop ends cleanly whether or not the last line has a newline. For the three bytes
  // a, newline, b, pos goes 0, 2, 4 and both lines are read.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Tokens splits on spaces and tabs only, so the carriage return of a Windows line ending would
    // stay on the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    auto skip = [&](std::string_view why) {
      log.Write("controls: " + where + ":" + std::to_string(lineNo) + ": skipped (" + std::string(why) +
                "): " + Printable(line));
    };
    if (line.find('\0') != std::string_view::npos) {
      skip("not text");
      continue;
    }
    const auto t = Tokens(line);
    if (t.empty()) continue;

    if (t[0] == "deadzone" || t[0] == "snap") {
      float v = 0.0f;
      const bool dz = t[0] == "deadzone";
      if (t.size() != 2 || !ParseFloat(t[1], dz ? 0.0f : 0.5f, dz ? 0.9f : 1.0f, v)) {
        skip(dz ? "dead zone must be 0 to 0.9" : "snap must be 0.5 to 1");
        continue;
      }
      dz ? out.SetDeadZone(v) : out.SetSnapThreshold(v);
      continue;
    }

    InputDevice device;
    if (t[0] == "key")
      device = InputDevice::Key;
    else if (t[0] == "button")
      device = InputDevice::PadButton;
    else if (t[0] == "padaxis")
      device = InputDevice::PadAxis;
    else {
      skip("unknown entry");
      continue;
    }
    if (t.size() < 4) {
      skip("too few words");
      continue;
    }
    // Only a pad axis may have a fifth word, and only this one; any other fifth word fails the
    // next test.
    const bool snap = device == InputDevice::PadAxis && t.size() == 5 && t[4] == "snap";
    if (t.size() > 4 && !snap) {
      skip("too many words");
      continue;
    }
    if (!IsControl(device, t[1])) {
      skip(std::string("unknown ") + DeviceWord(device));
      continue;
    }
    if (out.bindings_.size() >= kMaxBindings) {
      skip("too many bindings");
      continue;
    }
    Binding b;
    b.device = device;
    b.control = std::string(t[1]);
    if (t[2] == "press") {
      if (device == InputDevice::PadAxis) {
        skip("a pad axis cannot press a key");
        continue;
      }
      if (!IsKey(t[3])) {
        skip("unknown key to press");
        continue;
      }
      b.press = std::string(t[3]);
    } else {
      if (!IsAxisName(t[2])) {
        skip("bad axis name");
        continue;
      }
      if (!ParseSign(t[3], b.value)) {
        skip("value must be +1 or -1");
        continue;
      }
      b.axis = std::string(t[2]);
      b.snap = snap;
    }
    // The result can be dropped: the checks above cover those in Add, which here only leaves out
    // duplicates.
    out.Add(std::move(b));
  }
  // A file with only dead zone or snap lines ends here too, and its values are dropped with it.
  if (out.bindings_.empty()) {
    log.Write("controls: " + where + " has no usable binding, using the default controls");
    return defaults;
  }
  return out;
}

bool Bindings::Save(const std::filesystem::path& file) const {
  std::ostringstream s;
  s << "# Worksite controls: one binding a line (see docs/controls.md).\n"
       "#   key <Key> <Axis> <+1|-1>            held key drives a control axis\n"
       "#   key <Key> press <Key>               key also presses another key name\n"
       "#   button <Button> <Axis> <+1|-1>      held gamepad button drives an axis\n"
       "#   button <Button> press <Key>\n"
       "#   padaxis <PadAxis> <Axis> <+1|-1> [snap]\n"
       "deadzone "
    << FormatFloat(deadZone_) << "\nsnap " << FormatFloat(snap_) << "\n";
  for (const Binding& b : bindings_) {
    s << DeviceWord(b.device) << ' ' << b.control << ' ';
    if (b.isPress())
      s << "press " << b.press;
    else
      s << b.axis << (b.value > 0 ? " +1" : " -1") << (b.snap ? " snap" : "");
    s << '\n';
  }

  std::error_code ec;
  // The error is not looked at here; if the directory is missing, opening the temporary file fails
  // below.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // Same directory as the target, so the rename stays on one file system: controls.cfg is written
  // as controls.cfg.tmp first.
  fs::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    const std::string text = s.str();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Pushes out the buffered bytes so that a write error, such as a full disk, can show in the
    // test below before the old file is replaced.
    out.flush();
    if (!out) {
      fs::remove(tmp, ec);
      return false;
    }
  }
  // Replaces an existing file. The call sets or clears `ec` itself, so an error left from creating
  // the directory does not count here.
  fs::rename(tmp, file, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace ws
