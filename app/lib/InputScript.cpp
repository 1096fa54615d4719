#include "app/lib/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "ads/AdCover.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"

namespace ws {

namespace {

// Frame steps add up with rounding error; a wait of 3 s must end on the 180th frame.
constexpr double kTimeSlack = 1e-6;

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::vector<std::string_view> Split(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// How much of a line a message shows.
constexpr size_t kEchoChars = 60;

// The start of a line for a message: printable, and short however long the line.
std::string Echo(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, kEchoChars)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (text.size() > kEchoChars) out += "...";
  return out;
}

// Closes a file descriptor when it goes.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

std::optional<double> Number(std::string_view token) {
  double v = 0.0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
  InputScript script;
  int lineNo = 0;
  size_t pos = 0;
  const auto fail = [&](const std::string& why, std::string_view line) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why + (line.empty() ? "" : ": " + Echo(Trim(line)));
    return std::nullopt;
  };
  while (pos <= text.size()) {
    const size_t eol = text.find('\n', pos);
    const std::string_view raw = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    pos = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
    ++lineNo;
    std::string_view line = raw.substr(0, raw.find('#'));
    line = Trim(line);
    if (line.empty()) continue;

    const auto words = Split(line);
    const std::string_view verb = words[0];
    const size_t args = words.size() - 1;
    Command c{Command::Kind::Quit, lineNo, {}, 0.0};
    if (verb == "wait") {
      if (args != 1) return fail("wait takes one number of seconds", raw);
      const auto s = Number(words[1]);
      if (!s || *s < 0.0) return fail("wait needs a number of seconds, 0 or more", raw);
      c.kind = Command::Kind::Wait;
      c.value = *s;
    } else if (verb == "until") {
      if (args < 1) return fail("until needs the text to wait for", raw);
      c.kind = Command::Kind::Until;
      c.name = std::string(Trim(line.substr(line.find(words[1], verb.size()))));
    } else if (verb == "press") {
      if (args < 1) return fail("press needs a button's object name", raw);
      c.kind = Command::Kind::Press;
      // Object names may hold spaces: the name is the rest of the line.
      c.name = std::string(Trim(line.substr(line.find(words[1], verb.size()))));
    } else if (verb == "axis") {
      if (args != 2) return fail("axis takes a name and a value", raw);
      const auto v = Number(words[2]);
      if (!v || *v < -1.0 || *v > 1.0) return fail("axis value must be a number from -1 to 1", raw);
      c.kind = Command::Kind::Axis;
      c.name = std::string(words[1]);
      c.value = *v;
    } else if (verb == "key") {
      if (args != 1) return fail("key takes one key name", raw);
      c.kind = Command::Kind::Key;
      c.name = std::string(words[1]);
    } else if (verb == "start") {
      if (args != 2) return fail("start takes a saved value's name and a number", raw);
      const auto v = Number(words[2]);
      if (words[1] != "PolicyAgreed" && words[1] != "levelUnlock")
        return fail("start names PolicyAgreed or levelUnlock", raw);
      if (!v || *v != static_cast<double>(static_cast<int>(*v)) || *v < 0.0 || *v > 32767.0)
        return fail("start needs a whole number from 0 to 32767", raw);
      c.kind = Command::Kind::Start;
      c.name = std::string(words[1]);
      c.value = *v;
    } else if (verb == "quit") {
      if (args != 0) return fail("quit takes nothing", raw);
      c.kind = Command::Kind::Quit;
    } else {
      return fail("unknown command '" + Echo(verb) + "'", {});  // the command is all there is to show
    }
    script.commands_.push_back(std::move(c));
  }
  return script;
}

std::optional<std::string> InputScript::ReadFile(const std::filesystem::path& file, std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // Not blocking: a FIFO without a writer would hold the open for ever.
  FileDescriptor f{open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (f.fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (fstat(f.fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("it is a folder, not a file");
  if (!S_ISREG(st.st_mode)) return fail("it is not a regular file (a device, a pipe or a socket)");
  const std::string tooLarge = "it is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB";
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) return fail(tooLarge);
  // The file may grow while it is read: the cap holds for what is read.
  std::string text;
  text.reserve(static_cast<size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(f.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;
    if (text.size() + static_cast<size_t>(n) > kMaxFileBytes) return fail(tooLarge);
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

namespace {

const Transform& RootOf(const Transform& t) {
  const Transform* r = &t;
  while (r->parent()) r = r->parent();
  return *r;
}

// Whether a button named `name` is on the same screen as `close` (the ad's
// own backdrop): pressing it is pressing the ad, not what the ad covers.
bool PartOfTheSameScreen(Engine& engine, const Button& close, const std::string& name) {
  const Transform& root = RootOf(close.transform());
  for (GameObject* object : engine.FindAll(name))
    if (&RootOf(object->transform()) == &root && object->GetComponent<Button>()) return true;
  return false;
}

}  // namespace

void InputScript::Advance(Engine& engine) {
  if (failed_) return;
  const double now = engine.time().unscaledTime;
  while (next_ < commands_.size()) {
    const Command& c = commands_[next_];
    if (c.kind == Command::Kind::Wait) {
      if (!resumeAt_) resumeAt_ = now + c.value;
      if (now + kTimeSlack < *resumeAt_) return;
      resumeAt_.reset();
      ++next_;
      continue;
    }
    if (!Run(engine, c)) return;
    ++next_;
    if (failed_ || c.kind == Command::Kind::Press || c.kind == Command::Kind::Quit) return;
  }
}

bool InputScript::Run(Engine& engine, const Command& c) {
  switch (c.kind) {
    case Command::Kind::Press: {
      // Under a full-screen ad a player closes the ad before anything else.
      if (Button* close = CoveringAdCloseButton(engine);
          close && close->gameObject().name != c.name && !PartOfTheSameScreen(engine, *close, c.name)) {
        if (close->isActiveAndEnabled() && close->started()) {
          engine.log().Write("input script line " + std::to_string(c.line) + ": closing an ad first");
          close->Click();
        }
        return false;
      }
      Button* target = nullptr;
      for (GameObject* object : engine.FindAll(c.name))
        if (Button* b = object->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
          target = b;
          break;
        }
      if (!target) {
        engine.log().Write("input script line " + std::to_string(c.line) + ": no active, enabled button named '" +
                           Echo(c.name) + "'");
        failed_ = true;
        engine.application().Quit(kExitNoButton);
        return true;
      }
      // A player only clicks what has been on screen: a scene loaded at the end
      // of the last frame shows (and starts, which may lock buttons) in this one.
      if (!target->started()) return false;
      target->Click();
      return true;
    }
    case Command::Kind::Until:
      // What a player reads: a shown text anywhere on screen holding the words.
      for (const Text* t : engine.FindObjectsOfType<Text>())
        if (t->isActiveAndEnabled() && t->text.find(c.name) != std::string::npos) return true;
      return false;
    case Command::Kind::Axis:
      TouchControls::Of(engine).scripted().SetAxis(c.name, static_cast<float>(c.value));
      return true;
    case Command::Kind::Key:
      TouchControls::Of(engine).scripted().PressKey(c.name);
      return true;
    case Command::Kind::Quit:
      engine.application().Quit(0);
      return true;
    case Command::Kind::Wait:
    case Command::Kind::Start:
      return true;
  }
  return true;
}

std::vector<InputScript::Command> InputScript::startState() const {
  std::vector<Command> out;
  for (const Command& c : commands_)
    if (c.kind == Command::Kind::Start) out.push_back(c);
  return out;
}

void InputScript::Attach(Engine& engine, InputScript script) {
  // Made first so it is not inserted while the frame walks its subsystems.
  TouchControls::Of(engine);
  engine.AddSubsystem(std::make_unique<InputScriptDriver>(std::move(script)));
}

}  // namespace ws
