#include "platform/replay/InputRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace ws {

namespace {

std::string Seconds(double s) {
  // Microseconds: well inside the replay's tolerance, and readable.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", std::max(s, 0.0));
  return buf;
}

std::string Value(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

}  // namespace

InputRecorder::InputRecorder(Engine& engine) : engine_(engine) {}

InputRecorder& InputRecorder::Install(Engine& engine) {
  if (InputRecorder* r = Find(engine)) return *r;
  TouchControls::Of(engine);
  auto& recorder = static_cast<InputRecorder&>(engine.AddSubsystem(std::make_unique<InputRecorder>(engine)));
  InputRecorder* self = &recorder;
  UiSystem::Of(engine).AddClickListener([self](Button& b) { self->OnClick(b); });
  return recorder;
}

InputRecorder* InputRecorder::Find(Engine& engine) { return engine.FindSubsystem<InputRecorder>(); }

void InputRecorder::OnClick(Button& button) {
  if (listening_ && !finished_) clicks_.push_back(button.gameObject().name);
}

void InputRecorder::WaitUntilNow() {
  // A replayed script's first wait counts from its first frame, as this does.
  const double now = engine_.time().unscaledTime;
  if (!last_) last_ = now;
  if (now > *last_) Emit("wait " + Seconds(now - *last_));
  last_ = now;
}

void InputRecorder::CheckStream() {
  if (stream_ || !streamError_.empty()) return;
  const int why = errno;
  streamError_ = why ? std::strerror(why) : "write failed";
  stream_.close();
}

void InputRecorder::Emit(std::string line) {
  if (stream_.is_open()) {
    errno = 0;
    stream_ << line << '\n';
    stream_.flush();
    CheckStream();
  }
  lines_.push_back(std::move(line));
}

void InputRecorder::BeginFrame(Engine& engine) {
  listening_ = false;
  if (finished_) return;
  // A replayed press takes the rest of its frame, so the script only reads on,
  // and starts timing its next wait, in the frame after it.
  if (!last_ || afterPress_) last_ = engine.time().unscaledTime;
  afterPress_ = false;
  const InputState& state = TouchControls::Of(engine).state();
  std::vector<std::string> events;
  // Sorted, so the same input always writes the same lines.
  std::map<std::string, float, std::less<>> now;
  for (const auto& [name, value] : state.axes())
    if (value != 0.0f) now[name] = value;
  for (const auto& [name, value] : now)
    if (auto it = axes_.find(name); it == axes_.end() || it->second != value)
      events.push_back("axis " + name + " " + Value(value));
  for (const auto& [name, value] : axes_)
    if (!now.contains(name)) events.push_back("axis " + name + " 0");
  axes_ = std::move(now);
  std::vector<std::string> keys(state.keysDown().begin(), state.keysDown().end());
  std::sort(keys.begin(), keys.end());
  for (const std::string& k : keys) events.push_back("key " + k);
  // A press takes the rest of a replayed frame, so it comes after the axes and keys.
  for (const std::string& c : clicks_) events.push_back("press " + c);
  afterPress_ = !clicks_.empty();
  clicks_.clear();
  if (events.empty()) return;
  WaitUntilNow();
  for (std::string& e : events) Emit(std::move(e));
}

void InputRecorder::EndFrame(Engine&) { listening_ = true; }

bool InputRecorder::StreamTo(const std::filesystem::path& file) {
  streamError_.clear();
  errno = 0;
  stream_.open(file, std::ios::out | std::ios::trunc);
  if (!stream_) {
    streamError_ = errno ? std::strerror(errno) : "cannot open it";
    return false;
  }
  stream_ << "# Recorded by worksite --record; replay with --input-script\n";
  for (const std::string& l : lines_) stream_ << l << '\n';
  stream_.flush();
  CheckStream();
  return streamError_.empty();
}

void InputRecorder::Finish() {
  if (finished_) return;
  WaitUntilNow();
  Emit("quit");
  finished_ = true;
  if (stream_.is_open()) {
    errno = 0;
    stream_.close();
    CheckStream();
  }
}

std::string InputRecorder::Text() const {
  std::string text = "# Recorded by worksite; replay with --input-script\n";
  for (const std::string& l : lines_) text += l + '\n';
  return text;
}

std::optional<std::filesystem::path> InputRecorder::SaveReplay() {
  std::error_code ec;
  std::filesystem::create_directories(replayDirectory, ec);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path path = replayDirectory / ("replay-" + std::string(stamp) + ".txt");
  for (int n = 2; std::filesystem::exists(path, ec); ++n)
    path = replayDirectory / ("replay-" + std::string(stamp) + "-" + std::to_string(n) + ".txt");
  std::ofstream out(path, std::ios::out | std::ios::trunc);
  out << Text();
  out.close();
  if (!out) {
    engine_.log().Write("Replay not saved: cannot write " + path.string());
    return std::nullopt;
  }
  engine_.log().Write("Replay saved: " + path.string());
  return path;
}

}  // namespace ws
