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

// Nine significant digits are enough to read back exactly the same float: 0.1f becomes
// 0.100000001.
std::string Value(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

}  // namespace

InputRecorder::InputRecorder(Engine& engine) : engine_(engine) {}

InputRecorder& InputRecorder::Install(Engine& engine) {
  // Returning early keeps the click listener single; a second one would record each press twice.
  if (InputRecorder* r = Find(engine)) return *r;
  TouchControls::Of(engine);
  auto& recorder = static_cast<InputRecorder&>(engine.AddSubsystem(std::make_unique<InputRecorder>(engine)));
  InputRecorder* self = &recorder;
  // The listener holds a bare pointer, so the recorder must live as long as clicks can arrive.
  UiSystem::Of(engine).AddClickListener([self](Button& b) { self->OnClick(b); });
  return recorder;
}

InputRecorder* InputRecorder::Find(Engine& engine) { return engine.FindSubsystem<InputRecorder>(); }

void InputRecorder::OnClick(Button& button) {
  // A click on a button that does nothing (a panel that only keeps clicks
  // from what is under it) is nothing to replay.
  if (listening_ && !finished_ && button.hasListeners()) clicks_.push_back(button.gameObject().name);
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

void InputRecorder::AddEvent(std::string_view kind, std::string_view name, std::string_view value) {
  if (eventCount_ == events_.size()) events_.emplace_back();
  std::string& e = events_[eventCount_++];
  e.assign(kind);
  e.append(name);
  if (!value.empty()) e.append(" ").append(value);
}

void InputRecorder::BeginFrame(Engine& engine) {
  listening_ = false;
  if (finished_) return;
  // A replayed press takes the rest of its frame, so the script only reads on,
  // and starts timing its next wait, in the frame after it.
  if (!last_ || afterPress_) last_ = engine.time().unscaledTime;
  afterPress_ = false;
  const InputState& state = TouchControls::Of(engine).state();
  eventCount_ = 0;
  // Sorted, so the same input always writes the same lines; into kept
  // storage, so a frame with an axis held allocates nothing.
  nowCount_ = 0;
  for (const auto& [name, value] : state.axes()) {
    if (value == 0.0f) continue;
    if (nowCount_ == now_.size()) now_.emplace_back();
    now_[nowCount_].first.assign(name);
    now_[nowCount_].second = value;
    ++nowCount_;
  }
  std::sort(now_.begin(), now_.begin() + static_cast<std::ptrdiff_t>(nowCount_),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Changed and new axes first, then the released ones, each in name order.
  const auto find = [](const std::vector<std::pair<std::string, float>>& in, size_t count, const std::string& name) {
    const auto end = in.begin() + static_cast<std::ptrdiff_t>(count);
    const auto it =
        std::lower_bound(in.begin(), end, name, [](const auto& e, const std::string& n) { return e.first < n; });
    return it != end && it->first == name ? &*it : nullptr;
  };
  for (size_t i = 0; i < nowCount_; ++i) {
    const auto* before = find(axes_, axesCount_, now_[i].first);
    if (!before || before->second != now_[i].second) AddEvent("axis ", now_[i].first, Value(now_[i].second));
  }
  for (size_t j = 0; j < axesCount_; ++j)
    if (!find(now_, nowCount_, axes_[j].first)) AddEvent("axis ", axes_[j].first, "0");
  std::swap(axes_, now_);
  axesCount_ = nowCount_;
  if (!state.keysDown().empty()) {
    std::vector<std::string> keys(state.keysDown().begin(), state.keysDown().end());
    std::sort(keys.begin(), keys.end());
    for (const std::string& k : keys) AddEvent("key ", k, {});
  }
  // Keys a settings screen took while it waited for one: a replay gives them
  // to it the same way.
  for (const std::string& k : state.keysCaptured()) AddEvent("key ", k, {});
  // A press takes the rest of a replayed frame, so it comes after the axes and keys.
  for (const std::string& c : clicks_) AddEvent("press ", c, {});
  afterPress_ = !clicks_.empty();
  clicks_.clear();
  if (eventCount_ == 0) return;
  WaitUntilNow();
  for (size_t i = 0; i < eventCount_; ++i) Emit(events_[i]);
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
  for (const std::string& l : startState) stream_ << l << '\n';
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
  for (const std::string& l : startState) text += l + '\n';
  for (const std::string& l : lines_) text += l + '\n';
  return text;
}

// Does not end the recording: the saved text has no "quit" unless Finish ran earlier.
std::optional<std::filesystem::path> InputRecorder::SaveReplay() {
  std::error_code ec;
  // An error here is not checked, since opening the file then fails and is reported below.
  std::filesystem::create_directories(replayDirectory, ec);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path path = replayDirectory / ("replay-" + std::string(stamp) + ".txt");
  // A second save within the same second gets "-2" rather than overwriting the first.
  for (int n = 2; std::filesystem::exists(path, ec); ++n)
    path = replayDirectory / ("replay-" + std::string(stamp) + "-" + std::to_string(n) + ".txt");
  std::ofstream out(path, std::ios::out | std::ios::trunc);
  out << Text();
  // Closing before the test flushes the buffer, so a late write error counts as a failure too.
  out.close();
  if (!out) {
    engine_.log().Write("Replay not saved: cannot write " + path.string());
    return std::nullopt;
  }
  engine_.log().Write("Replay saved: " + path.string());
  return path;
}

}  // namespace ws
