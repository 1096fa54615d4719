#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

class Engine;
class ScriptedInput;

namespace autoplay {

// The developer log as the bots see it: every line written since the watch was
// made, whether or not the log keeps its own copy.
class LogWatch {
 public:
  explicit LogWatch(Engine& engine);
  int size() const { return static_cast<int>(lines_->size()); }
  // Index of the first line equal to `line` at or after `from`, or -1.
  int Find(std::string_view line, int from = 0) const;
  int FindPrefix(std::string_view prefix, int from = 0) const;
  const std::vector<std::string>& lines() const { return *lines_; }

 private:
  // The log's sink holds only a weak link, so lines stop piling up once the watch is gone.
  std::shared_ptr<std::vector<std::string>> lines_;
};

// What a bot works with: the engine to read, the player's controls to act
// through, the log, and the frame clock.
class BotContext {
 public:
  explicit BotContext(Engine& engine);

  Engine& engine() const { return *engine_; }
  // The scripted source of the touch-control layer: the bot's hands.
  ScriptedInput& input() const;
  const LogWatch& log() const { return log_; }
  // Frame clock (unscaled): time-outs run on it, so a game held at time
  // scale 0 still times out.
  double now() const;
  // Game time (scaled), for reporting.
  double gameTime() const;
  // A progress line in the developer log, "autoplay: ..." (off with SetTrace(false)).
  void Trace(std::string_view line) const;
  void SetTrace(bool on) { trace_ = on; }

 private:
  Engine* engine_;
  LogWatch log_;
  bool trace_ = true;
};

}  // namespace autoplay
}  // namespace ws
