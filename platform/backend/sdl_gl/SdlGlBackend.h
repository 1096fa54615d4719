#pragma once
#include <SDL2/SDL.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/sdl_gl/EglSurfaceless.h"
#include "platform/backend/sdl_gl/GlHandles.h"
#include "platform/core/Math.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/FramePacer.h"
#include "platform/render/FrameStatistics.h"
#include "platform/render/RenderScaleController.h"
#include "platform/render/ScreenRect.h"

namespace ws {

class UiSystem;
struct MiniMapDot;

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
  void SetLogStatistics(bool on) override { logStats_ = on; }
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
  void SetIcon();
  void SetSwapInterval(bool vsync);
  void SetFullscreen(bool on);
  bool OpenSurfaceless(std::string* whyNot);
  bool InitGl(std::string* whyNot);
  void Install(Engine& engine);
  bool MakeCurrent();
  void UpdateSize();
  void EnsureTarget();
  bool EnsureSceneTarget();
  // Where the frame is drawn: the window's own framebuffer, or fbo_.
  GLuint FrameTarget() const { return toWindow_ ? 0 : fbo_.get(); }
  // Ends a pass: with timing on, waits for its drawing and adds its time.
  void MarkPass(RenderPass pass);
  // The share of the drawable the 3D view is drawn at this frame.
  float ChooseScale(const DisplaySettings& display) const;
  void ApplyWindowRequests(DisplaySettings& display);
  void NoteWindow(Engine& engine);
  void UpdateRefreshRate();
  void DrawStatistics(Engine& engine, const DisplaySettings& display);
  // Window pixels per reference pixel of the overlay.
  float StatsUnit() const;
  // Frames shown a second over the last frames: 0 before two have been.
  double FramesPerSecond() const;
  ScreenRect PlaceStatistics(Engine& engine);
  void EndFrameTiming(Engine& engine, const DisplaySettings& display, bool measured, bool scaling);
  void CapFrameRate(const DisplaySettings& display);
  void HandleEvent(Engine& engine, const SDL_Event& e);
  void QueueMove(int pointer, Vec2 point);
  void FlushMoves(UiSystem& ui);
  Vec2 WindowToPixels(float x, float y) const;
  void DrawMiniMap(Engine& engine, bool exact);
  void TakeScreenshots(Engine& engine);
  bool DrawsForScreenshots(const Engine& engine) const;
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
  // A window a player sees is drawn straight into (it has a depth buffer):
  // nothing is copied before the swap, and a picture is read back only when
  // one is asked for. Invisible runs draw into fbo_, which can be read at any time.
  bool toWindow_ = false;
  bool insideFrame_ = false;  // between drawing and the swap: the back buffer holds the frame
  gl::Framebuffer fbo_;
  gl::Renderbuffer colorBuffer_, depthBuffer_;
  int targetWidth_ = 0, targetHeight_ = 0;
  // The 3D view below full scale: drawn into a corner of this, then stretched
  // onto the frame under the full-resolution UI. Full size, so scale changes remake nothing.
  gl::Framebuffer sceneFbo_;
  gl::TextureHandle sceneColor_;
  gl::Renderbuffer sceneDepth_;
  int sceneWidth_ = 0, sceneHeight_ = 0;
  gl::Framebuffer mapFbo_;
  gl::Renderbuffer mapColor_, mapDepth_;
  int mapWidth_ = 0, mapHeight_ = 0;
  std::uint64_t mapDrawnAt_ = 0;
  std::vector<MiniMapDot> dots_;
  std::vector<Vec2> routeSegments_;
  RenderScaleController scaler_{DisplaySettings::kMinRenderScale};
  RenderQuality scaledFor_ = DisplaySettings::kDefaultQuality;
  FrameStatistics frameTimes_;
  // From one frame's start to the next's: what a player sees, waits included.
  FrameStatistics frameIntervals_;
  std::chrono::steady_clock::time_point frameStart_{}, nextStatsLine_{};
  // Passes are timed this frame (BackendOptions::timePasses, or the automatic
  // scale measuring the 3D view apart from the rest).
  bool timing_ = false;
  std::chrono::steady_clock::time_point passStart_{};
  FramePacer pacer_;
  std::uint64_t appliedWindowVersion_ = 0;
  bool vsync_ = true;
  bool borderlessFullscreen_ = false;  // fullscreen as a window over the display (no window manager)
  int refreshRate_ = 60;
  bool logStats_ = false;
  std::string statsText_;
  std::chrono::steady_clock::time_point nextStatsText_{};
  // Where the overlay sits: clear of the buttons, plates and mini-map.
  ScreenRect statsBox_;
  std::vector<ScreenRect> statsKeepOut_;
  int width_ = 0, height_ = 0;
  std::string driver_;
  std::string glInfo_;
  bool quit_ = false;
  bool hasFrame_ = false;
  size_t timedShotsTaken_ = 0;
  bool timedShotFailed_ = false;
  TimedScreenshot timedShot_ = TimedScreenshot::Pending;
  bool keyShotPending_ = false;
  DeviceInput* device_ = nullptr;
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
  // Moves are applied once per pointer and pump: a fast mouse sends hundreds.
  std::vector<std::pair<int, Vec2>> pendingMoves_;
  int nextFinger_ = 1;
  std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, PadDeleter>> pads_;
  RenderStats stats_;
};

}  // namespace ws
