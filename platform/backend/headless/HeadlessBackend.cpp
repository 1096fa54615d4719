/*
 * Sets the engine up for a run without a window: the constructor gives the UI its configured size
 * and switches drawing off, and both capture calls report failure. If a screenshot with a time was
 * asked for, a small subsystem waits for that moment, logs that no picture comes and may quit with
 * code 1.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiSystem.h"

namespace ws {

namespace {

// Tells once that the requested screenshot cannot be taken.
class HeadlessScreenshotNote : public EngineSubsystem {
 public:
  HeadlessScreenshotNote(double at, std::string path, bool quit) : at_(at), path_(std::move(path)), quit_(quit) {}
  void Render(Engine& engine) override {
    // The 1e-9 forgives rounding, so a frame that lands a hair before the asked time still counts.
    if (done_ || engine.time().unscaledTime + 1e-9 < at_) return;
    done_ = true;
    engine.log().Write("Screenshot not written (headless backend draws nothing): " + path_);
    if (quit_) engine.application().Quit(1);
  }

 private:
  double at_;
  std::string path_;
  bool quit_;
  bool done_ = false;
};

}  // namespace

HeadlessBackend::HeadlessBackend(Engine& engine, const BackendOptions& options)
    : width_(options.width), height_(options.height), screenshotAsked_(options.screenshotPath.has_value()) {
  UiSystem::Of(engine).SetScreenSize(Vec2(static_cast<float>(width_), static_cast<float>(height_)));
  engine.application().SetHeadless(true);
  RenderSettings::Of(engine).drawing = false;
  // Only the first of the requested times is used; without a time no note is logged.
  if (options.screenshotPath && !options.screenshotAtSeconds.empty())
    engine.AddSubsystem(std::make_unique<HeadlessScreenshotNote>(options.screenshotAtSeconds.front(),
                                                                 *options.screenshotPath, options.quitAfterScreenshot));
}

bool HeadlessBackend::CaptureFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  rgba.clear();
  width = height = 0;
  return false;
}

bool HeadlessBackend::SaveScreenshot(const std::string&) { return false; }

}  // namespace ws
