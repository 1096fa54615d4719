#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ws {

class Log;

// Application services: quit, identity, platform and opening web addresses.
class Application {
 public:
  explicit Application(Log& log) : log_(log) {}
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  void Quit(int exitCode = 0);
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  std::string bundleIdentifier = "com.worksite.construction";
  std::string productName = "Worksite";
  std::string platform = "LinuxPlayer";
  bool isDebugBuild = false;
  // Seconds of inactivity before the screen may sleep; negative: never.
  int sleepTimeout = -2;

  // Opens an http or https address of at most kMaxUrlBytes in the system
  // browser; refuses anything else. Headless runs only record the request.
  bool OpenURL(std::string_view url);
  // Longer than any store page's address, and well inside what the system
  // takes as one argument.
  static constexpr std::size_t kMaxUrlBytes = 2048;
  void SetHeadless(bool on) { headless_ = on; }
  bool headless() const { return headless_; }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  static bool IsWebAddress(std::string_view url);

  // Whether the player has the game's window in front (set by the window
  // backend; a run without a window always has). The game pauses without it.
  bool focused() const { return focused_; }
  void SetFocused(bool on) { focused_ = on; }

 private:
  bool focused_ = true;
  Log& log_;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  bool headless_ = true;
  std::vector<std::string> openedUrls_;
  std::vector<int> openers_;  // xdg-open processes not yet reaped
  void ReapOpeners();
};

}  // namespace ws
