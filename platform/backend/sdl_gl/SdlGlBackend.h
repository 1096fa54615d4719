#pragma once
#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/sdl_gl/EglSurfaceless.h"
#include "platform/backend/sdl_gl/GlHandles.h"
#include "platform/core/Math.h"

namespace ws {

class UiSystem;

namespace gl {
class SceneRenderer;
class UiRenderer;
}  // namespace gl

// An SDL2 window with an OpenGL 3.3 core context (or an invisible surface,
// for tests and CI). Frames are drawn into an offscreen framebuffer, so the
// last one can be read back at any time, then copied to the window.
class SdlGlBackend final : public Backend {
 public:
  static std::unique_ptr<SdlGlBackend> Open(Engine& engine, const BackendOptions& options, std::string* whyNot);
  ~SdlGlBackend() override;

  BackendKind kind() const override { return BackendKind::Window; }
  std::string description() const override;
  bool quitRequested() const override { return quit_; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  void SetDeviceInput(DeviceInput* device) override { device_ = device; }
  bool CaptureFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
  bool SaveScreenshot(const std::string& path) override;
  TimedScreenshot timedScreenshot() const override { return timedShot_; }
  RenderStats lastFrameStats() const override { return stats_; }
  void Finish() override;

  // Called by the subsystems installed in the engine.
  void PumpEvents(Engine& engine);
  void RenderFrame(Engine& engine);

 private:
  // Shared by the backend and its engine subsystems, so that whichever goes
  // first leaves the other a null pointer rather than a dangling one.
  struct Link {
    SdlGlBackend* backend = nullptr;
    Engine* engine = nullptr;
  };
  class PumpHook;
  class PresentHook;
  struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };
  struct ContextDeleter {
    void operator()(void* c) const { SDL_GL_DeleteContext(c); }
  };
  struct PadDeleter {
    void operator()(SDL_GameController* p) const { SDL_GameControllerClose(p); }
  };

  explicit SdlGlBackend(const BackendOptions& options);
  bool OpenWindow(std::string* whyNot);
  bool OpenSurfaceless(std::string* whyNot);
  bool InitGl(std::string* whyNot);
  void Install(Engine& engine);
  bool MakeCurrent();
  void UpdateSize();
  void EnsureTarget();
  void HandleEvent(Engine& engine, const SDL_Event& e);
  void FlushMoves(UiSystem& ui);
  Vec2 WindowToPixels(float x, float y) const;
  void DrawMiniMap(Engine& engine);
  void TakeScreenshots(Engine& engine);
  std::string NextScreenshotPath() const;

  std::shared_ptr<Link> link_;
  BackendOptions options_;
  bool sdlVideo_ = false;
  bool sdlPads_ = false;
  bool invisible_ = false;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<void, ContextDeleter> context_;
  std::unique_ptr<gl::EglSurfacelessContext> egl_;
  std::unique_ptr<gl::SceneRenderer> scene_;
  std::unique_ptr<gl::UiRenderer> ui_;
  gl::Framebuffer fbo_;
  gl::Renderbuffer colorBuffer_, depthBuffer_;
  int targetWidth_ = 0, targetHeight_ = 0;
  int width_ = 0, height_ = 0;
  std::string driver_;
  std::string glInfo_;
  bool quit_ = false;
  bool hasFrame_ = false;
  bool timedShotDone_ = false;
  TimedScreenshot timedShot_ = TimedScreenshot::Pending;
  bool keyShotPending_ = false;
  DeviceInput* device_ = nullptr;
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
  // Moves are applied once per pointer and pump: a fast mouse sends hundreds.
  std::map<int, Vec2> pendingMoves_;
  int nextFinger_ = 1;
  std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, PadDeleter>> pads_;
  RenderStats stats_;
};

}  // namespace ws
