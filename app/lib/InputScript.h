#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSubsystem.h"

namespace ws {

class Engine;

// A scripted player: "wait S", "until TEXT", "press NAME", "axis NAME VALUE",
// "key NAME", "quit", one a line, "#" to the end of a line is a comment. Parsed once, then
// advanced at the start of every frame, before the input sources are polled.
class InputScript {
 public:
  struct Command {
    enum class Kind { Wait, Until, Press, Axis, Key, Quit, Start };
    Kind kind;
    int line;  // 1-based, for messages
    std::string name;
    double value = 0.0;
  };

  // The parsed script, or nothing with `error` set to "line N: why: the start
  // of the line" (control characters shown as '?', long lines cut).
  static std::optional<InputScript> Parse(std::string_view text, std::string* error);
  // The text of a script file: a regular file of at most kMaxFileBytes. Devices,
  // pipes, sockets and folders are refused without reading (so nothing blocks
  // or grows without bound). Nothing, with `error` set, when it cannot be read.
  static std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* error);
  static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

  // Runs the commands that are due. A wait holds the script for that much
  // unscaled time; a press takes the rest of the frame; a press that finds no
  // active, enabled button logs the name and ends the run with status 3.
  void Advance(Engine& engine);
  bool finished() const { return next_ >= commands_.size(); }
  bool failed() const { return failed_; }
  const std::vector<Command>& commands() const { return commands_; }
  // The "start NAME VALUE" lines: the saved progress the script was
  // recorded from (PolicyAgreed, levelUnlock). They take no time.
  std::vector<Command> startState() const;

  // Makes the engine advance `script` at the start of each of its frames.
  static void Attach(Engine& engine, InputScript script);

  static constexpr int kExitMalformed = 2;
  static constexpr int kExitNoButton = 3;

 private:
  // False when the command has to be retried next frame.
  bool Run(Engine& engine, const Command& command);

  std::vector<Command> commands_;
  size_t next_ = 0;
  std::optional<double> resumeAt_;
  bool failed_ = false;
};

// Runs an input script as part of the engine's input step.
class InputScriptDriver : public EngineSubsystem {
 public:
  explicit InputScriptDriver(InputScript script) : script_(std::move(script)) {}
  // Before the touch controls poll their sources, so a "key" lands in the same frame.
  int priority() const override { return -200; }
  void BeginFrame(Engine& engine) override { script_.Advance(engine); }
  const InputScript& script() const { return script_; }

 private:
  InputScript script_;
};

}  // namespace ws
