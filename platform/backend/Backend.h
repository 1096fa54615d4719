#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/RenderStats.h"

namespace ws {

class DeviceInput;
class Engine;

enum class BackendKind { Headless, Window };

// How the backend starts. What a player may change in play (quality, render
// scale, frame cap, statistics, window size and fullscreen) lives in
// DisplaySettings (platform/render/DisplaySettings.h), which the window backend
// reads every frame.
struct BackendOptions {
  int width = 1280;  // window size in screen points (drawable pixels may be more on high-density screens)
  int height = 720;
  bool fullscreen = false;  // fullscreen at the display's own resolution
  // Writes a PNG of the frame at each of `screenshotAtSeconds` (ascending) of
  // unscaled time: one picture at `screenshotPath`, several named by
  // ScreenshotPathFor. An invisible run draws only the frames just before a
  // picture.
  std::optional<std::string> screenshotPath;
  std::vector<double> screenshotAtSeconds{1.0};
  bool quitAfterScreenshot = false;  // after the last picture: for CI runs that only want pictures
  // Where F12 puts its timestamped PNGs; empty: the working directory.
  std::string screenshotDir;
  bool vsync = true;
  std::string title = "Worksite";
  // What docks match the window with: the X11 WM_CLASS (the desktop entry's
  // StartupWMClass) and the Wayland app id (the desktop entry's name).
  std::string windowClass;
  std::string appId;
  // The window's icon, `iconSize` square, RGBA, top row first; empty: none.
  std::vector<std::uint8_t> iconRgba;
  int iconSize = 0;
  // Render into an invisible surface: no display needed (tests, CI). Without
  // it, a machine with no display gets the headless backend and the reason.
  bool offscreen = false;
  // With `offscreen`: make the GL context through EGL surfaceless directly
  // instead of SDL's offscreen video driver. No window events then.
  bool surfaceless = false;
  // Open gamepads in an invisible run too (tests driving SDL's virtual pads);
  // otherwise only a window a player sees reads them.
  bool gamepadsWhenInvisible = false;
  // Offscreen frames are drawn at full scale (exact pictures for tests) unless
  // this lets the automatic render scale work there too (benchmarks).
  bool adaptOffscreen = false;
  // Waits for the drawing after each pass and times it into
  // RenderStats::passMs, then calls `afterPass` (benchmarks: a mark for
  // instruction counts per pass). Costs the overlap between passes.
  bool timePasses = false;
  std::function<void(RenderPass)> afterPass;

  // The file for the picture at screenshotAtSeconds[i]: `screenshotPath` for a
  // single picture; with several, the time joins the name ("shot.png" at
  // 12.5 s: "shot-12.5.png").
  std::string ScreenshotPathFor(size_t i) const {
    const std::string path = screenshotPath.value_or("");
    if (screenshotAtSeconds.size() < 2 || i >= screenshotAtSeconds.size()) return path;
    char at[32];
    std::snprintf(at, sizeof at, "-%.1f", screenshotAtSeconds[i]);
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + at + p.extension().string())).string();
  }
};

// What the app runs on: a window with OpenGL, or nothing at all. Create
// installs the backend into the engine as subsystems (the device and window
// event pump before the touch-control layer polls, the renderer after the
// frame's updates), so a frame is still just Engine::RunFrame. Either order of
// destroying the engine and the backend is safe; a backend outliving its
// engine does nothing more.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual BackendKind kind() const = 0;
  // One line for the log: "headless", or the GL renderer and the video driver.
  virtual std::string description() const = 0;
  // The window was closed (the engine's application is asked to quit as well).
  virtual bool quitRequested() const = 0;
  // Drawing size in pixels (the UI is laid out for it).
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Keys and gamepads go to this source; null: nowhere.
  virtual void SetDeviceInput(DeviceInput* device) = 0;
  // The last rendered frame, RGBA, top row first; false when nothing is drawn.
  virtual bool CaptureFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
  // Writes the last rendered frame as a PNG; false (and a log line) on failure.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  // What became of the picture asked for with `screenshotPath` so far.
  enum class TimedScreenshot { Pending, Written, Failed };
  virtual TimedScreenshot timedScreenshot() const { return TimedScreenshot::Pending; }
  virtual RenderStats lastFrameStats() const { return {}; }
  // Writes the frame statistics (as the F3 overlay shows them) to the log once a second.
  virtual void SetLogStatistics(bool) {}
  // Waits until the GPU has finished the frame's drawing, for measurements.
  virtual void Finish() {}

  // The one place a backend is chosen. A window that cannot be opened (no
  // display, no OpenGL 3.3) gives the headless backend and, in `whyNot`, the
  // reason in one line.
  static std::unique_ptr<Backend> Create(BackendKind kind, Engine& engine, const BackendOptions& options,
                                         std::string* whyNot = nullptr);
};

}  // namespace ws
