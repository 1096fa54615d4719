#pragma once
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/EngineSubsystem.h"

namespace ws {

class Button;
class Engine;

// Writes down what the player does, as an input script (docs/input-script.md)
// that replays the run: the buttons clicked by a pointer or a script (menus
// included), the touch-control axes whenever they change, the keys that go
// down, and the unscaled time between them.
//
// Only clicks from the input step of a frame are the player's: a button that
// a key shortcut or a bot clicks later in the frame follows from input that is
// already written down, and writing the click too would make it happen twice.
class InputRecorder : public EngineSubsystem {
 public:
  explicit InputRecorder(Engine& engine);
  // The engine's recorder, made and hooked into the UI on first call.
  static InputRecorder& Install(Engine& engine);
  static InputRecorder* Find(Engine& engine);

  // After the touch controls have polled every source this frame.
  int priority() const override { return -50; }
  void BeginFrame(Engine& engine) override;
  void EndFrame(Engine& engine) override;

  // Also writes each line to `file` as it is recorded (flushed, so a crash
  // keeps what came before). False when the file cannot be opened or does not
  // take the first bytes (a full disk, /dev/full); streamError() says why.
  bool StreamTo(const std::filesystem::path& file);
  // Ends the streamed script with the time since the last input and "quit",
  // so a replay stops where the run stopped, and closes the file.
  void Finish();
  // Why the streamed file did not take every line (the first failure);
  // empty while it has. Lines after a failure are not written.
  const std::string& streamError() const { return streamError_; }

  // The script so far.
  std::string Text() const;
  // Lines written at the top of the script, before any input: the state the
  // run starts from ("start PolicyAgreed 1"), set before StreamTo.
  std::vector<std::string> startState;
  // Where "Save replay" puts its files.
  std::filesystem::path replayDirectory;
  // Writes the script so far to replayDirectory/replay-YYYYmmdd-HHMMSS.txt
  // and logs "Replay saved: PATH"; nothing (and a log line) on failure.
  std::optional<std::filesystem::path> SaveReplay();

 private:
  void OnClick(Button& button);
  void Emit(std::string line);
  void WaitUntilNow();
  void CheckStream();

  Engine& engine_;
  std::vector<std::string> lines_;
  std::ofstream stream_;
  std::string streamError_;
  // The axes held last frame and this one, sorted by name; storage is kept
  // (only the first *Count_ entries count), so a held axis allocates nothing.
  std::vector<std::pair<std::string, float>> axes_, now_;
  size_t axesCount_ = 0, nowCount_ = 0;
  std::vector<std::string> events_;
  size_t eventCount_ = 0;
  void AddEvent(std::string_view kind, std::string_view name, std::string_view value);
  std::vector<std::string> clicks_;  // this frame's, in click order
  bool listening_ = true;
  bool finished_ = false;
  bool afterPress_ = false;
  std::optional<double> last_;  // unscaled time of the last command written
};

}  // namespace ws
