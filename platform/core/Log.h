#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

// The developer log: one sink per engine. Lines are written exactly as given;
// the app forwards them to stderr and a file, tests keep them in memory.
class Log {
 public:
  using Sink = std::function<void(std::string_view)>;

  void Write(std::string_view line);

  // A piece of outside text (a file's line) as it may go into the log:
  // printable ASCII only (every other byte as '?', so no control byte or
  // broken UTF-8 reaches a terminal), at most `maxChars`, a longer one cut
  // with "...".
  static std::string Excerpt(std::string_view text, std::size_t maxChars = 60);

  // Adds a sink; every line goes to every sink in the order they were added.
  void AddSink(Sink sink);
  void ClearSinks();

  // Keeps every line in memory (tests read them back).
  void SetCapture(bool on) { capture_ = on; }
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view line) const;
  bool ContainsPrefix(std::string_view prefix) const;
  int Count(std::string_view line) const;
  // Index of the first captured line equal to `line` at or after `from`, or -1.
  int IndexOf(std::string_view line, int from = 0) const;
  void ClearCaptured() { lines_.clear(); }

 private:
  std::vector<Sink> sinks_;
  std::vector<std::string> lines_;
  bool capture_ = false;
};

}  // namespace ws
