#pragma once
#include "platform/backend/Backend.h"

namespace ws {

// No window and no drawing; the UI is still laid out for the configured size,
// so scripted clicks and presses hit the same buttons as in a window.
class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(Engine& engine, const BackendOptions& options);

  BackendKind kind() const override { return BackendKind::Headless; }
  std::string description() const override { return "headless"; }
  bool quitRequested() const override { return false; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  void SetDeviceInput(DeviceInput*) override {}
  bool CaptureFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
  // False: there is no picture.
  bool SaveScreenshot(const std::string& path) override;
  // Nothing is drawn, so a picture that was asked for is never written.
  TimedScreenshot timedScreenshot() const override {
    return screenshotAsked_ ? TimedScreenshot::Failed : TimedScreenshot::Pending;
  }

 private:
  int width_;
  int height_;
  bool screenshotAsked_;
};

}  // namespace ws
