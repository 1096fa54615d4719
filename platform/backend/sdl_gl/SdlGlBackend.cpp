#include "platform/backend/sdl_gl/SdlGlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/backend/sdl_gl/GlSceneRenderer.h"
#include "platform/backend/sdl_gl/GlUiRenderer.h"
#include "platform/backend/sdl_gl/Png.h"
#include "platform/backend/sdl_gl/SdlNames.h"
#include "platform/backend/sdl_gl/WindowManager.h"
#include "platform/core/Engine.h"
#include "platform/input/DeviceInput.h"
#include "platform/render/Camera.h"
#include "platform/render/MiniMap.h"
#include "platform/ui/ClearSpot.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"

namespace ws {

// Window, keyboard, mouse, touch and gamepad events, before the touch-control
// layer polls its sources.
class SdlGlBackend::PumpHook : public EngineSubsystem {
 public:
  explicit PumpHook(std::shared_ptr<Link> link) : link_(std::move(link)) {}
  // Tells the backend that the engine is going, so SaveScreenshot no longer writes to its log.
  ~PumpHook() override { link_->engine = nullptr; }
  int priority() const override { return -200; }
  void BeginFrame(Engine& engine) override {
    // Null once the backend is destroyed; the hook then stays in the engine and does nothing.
    if (link_->backend) link_->backend->PumpEvents(engine);
  }

 private:
  std::shared_ptr<Link> link_;
};

// Drawing, after everything else of the frame.
class SdlGlBackend::PresentHook : public EngineSubsystem {
 public:
  explicit PresentHook(std::shared_ptr<Link> link) : link_(std::move(link)) {}
  ~PresentHook() override { link_->engine = nullptr; }
  int priority() const override { return 1000; }
  void Render(Engine& engine) override {
    if (link_->backend) link_->backend->RenderFrame(engine);
  }

 private:
  std::shared_ptr<Link> link_;
};

SdlGlBackend::SdlGlBackend(const BackendOptions& options)
    : link_(std::make_shared<Link>()), options_(options), width_(options.width), height_(options.height) {
  link_->backend = this;
}

// Also runs for a backend that failed halfway through opening, so each step copes with parts that
// were not made. The link is cut first, so hooks that outlive this object stop calling into it.
SdlGlBackend::~SdlGlBackend() {
  link_->backend = nullptr;
  // GL objects go while their context is current, then the context, then the window.
  if (context_ || egl_) MakeCurrent();
  scene_.reset();
  ui_.reset();
  fbo_.reset();
  colorBuffer_.reset();
  depthBuffer_.reset();
  sceneFbo_.reset();
  sceneColor_.reset();
  sceneDepth_.reset();
  mapFbo_.reset();
  mapColor_.reset();
  mapDepth_.reset();
  egl_.reset();
  // The context is released from this thread before it is deleted.
  if (context_) SDL_GL_MakeCurrent(window_.get(), nullptr);
  context_.reset();
  window_.reset();
  // Controllers are closed while their SDL subsystem still runs. The two flags below tell which
  // subsystems this object started, so it does not stop one it never got.
  pads_.clear();
  if (sdlPads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Returns a backend already installed in the engine, or null with the reason in `whyNot`. The
// engine is not touched until everything else has succeeded, so a failed attempt leaves no hooks
// behind.
std::unique_ptr<SdlGlBackend> SdlGlBackend::Open(Engine& engine, const BackendOptions& options, std::string* whyNot) {
  std::string why;
  std::unique_ptr<SdlGlBackend> b(new SdlGlBackend(options));
  bool ok = false;
  if (options.offscreen && options.surfaceless) {
    ok = b->OpenSurfaceless(&why);
  } else {
    ok = b->OpenWindow(&why);
    if (!ok && options.offscreen) {
      // SDL without an offscreen GL path: EGL surfaceless may still work.
      std::string second;
      // A fresh object, since the failed one may be partly set up; its destructor shuts down
      // whatever SDL parts it had started.
      b = std::unique_ptr<SdlGlBackend>(new SdlGlBackend(options));
      ok = b->OpenSurfaceless(&second);
      // Both reasons are kept, as either path could have served.
      if (!ok) why += "; " + second;
    }
  }
  if (ok) ok = b->InitGl(&why);
  if (!ok) {
    if (whyNot) *whyNot = why;
    return nullptr;
  }
  b->Install(engine);
  return b;
}

bool SdlGlBackend::OpenWindow(std::string* whyNot) {
  // Read by SDL when the video driver starts; a player's own setting wins.
  if (!options_.windowClass.empty()) setenv("SDL_VIDEO_X11_WMCLASS", options_.windowClass.c_str(), 0);
  if (!options_.appId.empty()) setenv("SDL_VIDEO_WAYLAND_WMCLASS", options_.appId.c_str(), 0);
  if (options_.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (options_.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (rc != 0) {
    *whyNot = std::string("SDL video did not start: ") + SDL_GetError();
    return false;
  }
  sdlVideo_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  driver_ = driver ? driver : "";
  invisible_ = driver_ == "offscreen" || driver_ == "dummy";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool askedForIt = asked && driver_ == asked;
  // SDL falls back to drawing nowhere when there is no display; a player would
  // get no window, so that only counts when offscreen drawing was wanted.
  if (invisible_ && !options_.offscreen && !askedForIt && !options_.screenshotPath) {
    *whyNot = "no display: SDL found no windowing system (DISPLAY and WAYLAND_DISPLAY unset or unreachable)";
    return false;
  }
  if ((!invisible_ || options_.gamepadsWhenInvisible) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    sdlPads_ = true;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A window a player sees is drawn into directly; an invisible one draws into our own framebuffer.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, invisible_ ? 0 : 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= invisible_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_.reset(SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(options_.width, 1), std::max(options_.height, 1), flags));
  if (!window_) {
    *whyNot = "window could not be opened (" + driver_ + "): " + SDL_GetError();
    return false;
  }
  SetIcon();
  // After the window exists: how fullscreen is made depends on who looks after it.
  if (options_.fullscreen && !invisible_) SetFullscreen(true);
  context_.reset(SDL_GL_CreateContext(window_.get()));
  if (!context_) {
    *whyNot = "no OpenGL 3.3 core context (" + driver_ + "): " + SDL_GetError();
    return false;
  }
  if (SDL_GL_MakeCurrent(window_.get(), context_.get()) != 0) {
    *whyNot = std::string("OpenGL context could not be made current: ") + SDL_GetError();
    return false;
  }
  SetSwapInterval(options_.vsync);
  return true;
}

void SdlGlBackend::SetFullscreen(bool on) {
  SDL_Window* w = window_.get();
  if (on) {
    if (HasWindowManager(w)) {
      SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    // Nobody would answer SDL's request: a borderless window over the whole display is the same to a player.
    SDL_Rect r{0, 0, 0, 0};
    const int display = std::max(SDL_GetWindowDisplayIndex(w), 0);
    if (SDL_GetDisplayBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return;
    SDL_SetWindowBordered(w, SDL_FALSE);
    SDL_SetWindowPosition(w, r.x, r.y);
    SDL_SetWindowSize(w, r.w, r.h);
    borderlessFullscreen_ = true;
    return;
  }
  if (borderlessFullscreen_) {
    SDL_SetWindowBordered(w, SDL_TRUE);
    borderlessFullscreen_ = false;
  } else {
    SDL_SetWindowFullscreen(w, 0);
  }
}

void SdlGlBackend::SetSwapInterval(bool vsync) {
  vsync_ = vsync;
  if (!window_ || invisible_) return;
  // Adaptive vsync first (a late frame is shown at once, not a whole refresh later), then plain.
  if (!vsync || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

void SdlGlBackend::SetIcon() {
  const int n = options_.iconSize;
  if (n <= 0 || options_.iconRgba.size() != static_cast<size_t>(n) * static_cast<size_t>(n) * 4) return;
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(options_.iconRgba.data(), n, n, 32, n * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window_.get(), icon);  // copied by SDL
  SDL_FreeSurface(icon);
}

bool SdlGlBackend::OpenSurfaceless(std::string* whyNot) {
  egl_ = gl::EglSurfacelessContext::Create(whyNot);
  if (!egl_) return false;
  driver_ = "EGL surfaceless";
  invisible_ = true;
  return true;
}

bool SdlGlBackend::InitGl(std::string* whyNot) {
  if (epoxy_gl_version() < 33) {
    *whyNot = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
              std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  glInfo_ = std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?");
  scene_ = std::make_unique<gl::SceneRenderer>();
  if (!scene_->Init(whyNot)) return false;
  scene_->SetAfterShadows([this] { MarkPass(RenderPass::Shadows); });
  ui_ = std::make_unique<gl::UiRenderer>();
  if (!ui_->Init(whyNot)) return false;
  if (window_ && !invisible_) {
    // Drawing straight into the window needs its depth buffer; without one,
    // frames go through fbo_ and are copied.
    GLint depthBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    toWindow_ = glGetError() == GL_NO_ERROR && depthBits >= 16;
  }
  UpdateSize();
  EnsureTarget();
  if (!toWindow_ && !fbo_) {
    *whyNot = "the drawing framebuffer could not be made";
    return false;
  }
  return true;
}

void SdlGlBackend::Install(Engine& engine) {
  link_->engine = &engine;
  engine.AddSubsystem(std::make_unique<PumpHook>(link_));
  engine.AddSubsystem(std::make_unique<PresentHook>(link_));
  UiSystem::Of(engine).SetScreenSize(Vec2(static_cast<float>(width_), static_cast<float>(height_)));
  // An invisible run is a test or CI: never start a browser from there.
  engine.application().SetHeadless(invisible_);
  // The window as opened is what the settings hold; later requests are applied.
  DisplaySettings& display = DisplaySettings::Of(engine);
  appliedWindowVersion_ = display.windowVersion();
  // Started fullscreen, the window comes back at the size asked for, not the screen's.
  display.NoteWindow(options_.width, options_.height, false);
  display.SetVsync(options_.vsync);
  NoteWindow(engine);
  UpdateRefreshRate();
}

void SdlGlBackend::NoteWindow(Engine& engine) {
  int w = options_.width, h = options_.height;
  bool full = false;
  if (window_) {
    SDL_GetWindowSize(window_.get(), &w, &h);
    full = borderlessFullscreen_ || (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  DisplaySettings::Of(engine).NoteWindow(w, h, full);
}

// Falls back to 60 without a visible window or when SDL cannot tell, which it reports as a rate of
// 0.
void SdlGlBackend::UpdateRefreshRate() {
  refreshRate_ = 60;
  if (!window_ || invisible_) return;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    refreshRate_ = mode.refresh_rate;
}

void SdlGlBackend::ApplyWindowRequests(DisplaySettings& display) {
  if (display.vsync() != vsync_) SetSwapInterval(display.vsync());
  if (display.windowVersion() == appliedWindowVersion_) return;
  appliedWindowVersion_ = display.windowVersion();
  const int w = std::max(display.windowWidth(), 1), h = std::max(display.windowHeight(), 1);
  options_.width = w;
  options_.height = h;
  options_.fullscreen = display.fullscreen();
  if (!window_) return;  // EGL surfaceless: the new size is taken in UpdateSize
  if (!invisible_) SetFullscreen(display.fullscreen());
  if (!display.fullscreen() || invisible_) {
    SDL_SetWindowSize(window_.get(), w, h);
    if (!invisible_) SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

std::string SdlGlBackend::description() const {
  return glInfo_ + ", " + (egl_ ? driver_ : "SDL video driver " + driver_) + (invisible_ ? " (offscreen)" : "");
}

// False when there is no context at all, which callers take as a sign to skip their OpenGL work.
bool SdlGlBackend::MakeCurrent() {
  if (egl_) return egl_->MakeCurrent();
  if (window_ && context_) return SDL_GL_MakeCurrent(window_.get(), context_.get()) == 0;
  return false;
}

void SdlGlBackend::UpdateSize() {
  if (window_) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_.get(), &w, &h);
    // A drawable without area, as a minimized window may report, keeps the last size, so the
    // framebuffers do not get zero-sized storage.
    if (w > 0 && h > 0) {
      width_ = w;
      height_ = h;
    }
  } else {
    width_ = std::max(options_.width, 1);
    height_ = std::max(options_.height, 1);
  }
}

void SdlGlBackend::EnsureTarget() {
  if (toWindow_) {
    if (targetWidth_ != width_ || targetHeight_ != height_) hasFrame_ = false;
    targetWidth_ = width_;
    targetHeight_ = height_;
    return;
  }
  if (fbo_ && targetWidth_ == width_ && targetHeight_ == height_) return;
  fbo_ = gl::Framebuffer::Make();
  colorBuffer_ = gl::Renderbuffer::Make();
  depthBuffer_ = gl::Renderbuffer::Make();
  glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_.get());
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    fbo_.reset();
    colorBuffer_.reset();
    depthBuffer_.reset();
    targetWidth_ = targetHeight_ = 0;
    return;
  }
  targetWidth_ = width_;
  targetHeight_ = height_;
  hasFrame_ = false;
}

Vec2 SdlGlBackend::WindowToPixels(float x, float y) const {
  // Window coordinates are points; on high-density screens a point is several pixels.
  int ww = 0, wh = 0;
  if (window_) SDL_GetWindowSize(window_.get(), &ww, &wh);
  // A window 800 points wide with 1600 pixels gives a factor of 2, so x 100 becomes 200. Without a
  // window the factor is 1.
  const float sx = ww > 0 ? static_cast<float>(width_) / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(height_) / static_cast<float>(wh) : 1.0f;
  return {x * sx, y * sy};
}

void SdlGlBackend::PumpEvents(Engine& engine) {
  const auto now = std::chrono::steady_clock::now();
  if (frameStart_ != std::chrono::steady_clock::time_point{})
    frameIntervals_.Add(std::chrono::duration<double, std::milli>(now - frameStart_).count());
  frameStart_ = now;
  ApplyWindowRequests(DisplaySettings::Of(engine));
  if (!sdlVideo_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(engine, e);
  FlushMoves(UiSystem::Of(engine));
}

// Keeps the latest position of each pointer: five mouse moves in a row reach the user interface as
// one. The list stays sorted so that the binary search can find the pointer.
void SdlGlBackend::QueueMove(int pointer, Vec2 point) {
  // Kept in pointer order, in storage that stays: moving the mouse allocates nothing.
  auto it = std::ranges::lower_bound(pendingMoves_, pointer, {}, &std::pair<int, Vec2>::first);
  if (it != pendingMoves_.end() && it->first == pointer)
    it->second = point;
  else
    pendingMoves_.insert(it, {pointer, point});
}

void SdlGlBackend::FlushMoves(UiSystem& ui) {
  for (const auto& [pointer, point] : pendingMoves_) ui.PointerMove(pointer, point);
  pendingMoves_.clear();
}

void SdlGlBackend::HandleEvent(Engine& engine, const SDL_Event& e) {
  UiSystem& ui = UiSystem::Of(engine);
  const bool move = e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION;
  // A press or release happens where the pointer has got to by then.
  if (!move && !pendingMoves_.empty()) FlushMoves(ui);
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      engine.application().Quit(0);
      break;
    case SDL_WINDOWEVENT:
      if (window_ && e.window.windowID != SDL_GetWindowID(window_.get())) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          engine.application().Quit(0);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateSize();
          ui.SetScreenSize(Vec2(static_cast<float>(width_), static_cast<float>(height_)));
          NoteWindow(engine);
          UpdateRefreshRate();
          break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          UpdateRefreshRate();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Keys and fingers held while the window loses focus never send their release.
          if (device_) device_->ReleaseAll();
          ui.CancelAllPointers();
          fingers_.clear();
          if (!invisible_) engine.application().SetFocused(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          engine.application().SetFocused(true);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      const bool down = e.type == SDL_KEYDOWN;
      // A request like the settings screen's: applied next frame, and kept by the game.
      if (down && e.key.keysym.scancode == SDL_SCANCODE_F11 && window_ && !invisible_) {
        DisplaySettings& display = DisplaySettings::Of(engine);
        display.SetFullscreen(!display.fullscreen());
      }
      if (down && e.key.keysym.scancode == SDL_SCANCODE_F3) {
        DisplaySettings& display = DisplaySettings::Of(engine);
        display.SetShowStats(!display.showStats());
      }
      if (down && e.key.keysym.scancode == SDL_SCANCODE_F12) keyShotPending_ = true;
      const std::string_view name = KeyName(e.key.keysym.scancode);
      if (device_ && !name.empty()) device_->OnKey(name, down);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches also arrive as fingers; their mouse copies would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      const Vec2 p = WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        ui.PointerDown(UiSystem::kMousePointer, p);
      else
        ui.PointerUp(UiSystem::kMousePointer, p);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !ui.isPointerDown(UiSystem::kMousePointer)) break;
      QueueMove(UiSystem::kMousePointer,
                WindowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vec2 p(e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_));
      const auto key = std::make_pair(e.tfinger.touchId, e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        const int id = nextFinger_++;
        fingers_[key] = id;
        ui.PointerDown(id, p);
        break;
      }
      const auto it = fingers_.find(key);
      if (it == fingers_.end()) break;
      if (e.type == SDL_FINGERMOTION) {
        QueueMove(it->second, p);
      } else {
        ui.PointerUp(it->second, p);
        fingers_.erase(it);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (sdlPads_)
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
          pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))].reset(pad);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      pads_.erase(e.cdevice.which);
      if (device_) device_->ReleaseAll();
      break;
    case SDL_CONTROLLERAXISMOTION: {
      const std::string_view name = GamepadAxisName(e.caxis.axis);
      if (device_ && !name.empty())
        device_->OnGamepadAxis(name, std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f));
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const std::string_view name = GamepadButtonName(e.cbutton.button);
      if (device_ && !name.empty()) device_->OnGamepadButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    default:
      break;
  }
}

void SdlGlBackend::DrawMiniMap(Engine& engine, bool exact) {
  const MiniMap* map = MiniMap::Active(engine);
  if (!map) return;
  const Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
  const ScreenRect view = map->ViewRect(screen);
  if (view.width < 1.0f) return;
  const float frame = std::round(view.width * map->frameFraction / std::max(1.0f - 2.0f * map->frameFraction, 0.1f));
  ui_->Begin(width_, height_, &stats_);
  ui_->Fill({view.x - frame, view.y - frame, view.width + 2.0f * frame, view.height + 2.0f * frame}, map->frameColor);
  ui_->End();
  // The top-down view is kept in its own target and drawn again only every few
  // frames (every frame for exact pictures): it is the whole scene a second
  // time, and what it shows moves slowly. The dots on it move every frame.
  constexpr std::uint64_t kMapEvery = 3;
  const auto x = static_cast<GLint>(std::lround(view.x));
  const auto y = static_cast<GLint>(std::lround(screen.y - view.y - view.height));
  const auto w = static_cast<GLsizei>(std::lround(view.width));
  const auto h = static_cast<GLsizei>(std::lround(view.height));
  const bool remade = !mapFbo_ || mapWidth_ != w || mapHeight_ != h;
  if (remade) {
    mapFbo_ = gl::Framebuffer::Make();
    mapColor_ = gl::Renderbuffer::Make();
    mapDepth_ = gl::Renderbuffer::Make();
    glBindRenderbuffer(GL_RENDERBUFFER, mapColor_.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, mapDepth_.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, mapFbo_.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mapColor_.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mapDepth_.get());
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget());
    if (!ok) {
      mapFbo_.reset();
      return;
    }
    mapWidth_ = w;
    mapHeight_ = h;
  }
  const std::uint64_t frameNo = engine.time().frameCount;
  if (remade || exact || frameNo >= mapDrawnAt_ + kMapEvery || frameNo < mapDrawnAt_) {
    mapDrawnAt_ = frameNo;
    glBindFramebuffer(GL_FRAMEBUFFER, mapFbo_.get());
    scene_->RenderMiniMap(engine, *map, {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)}, w, h, stats_);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, mapFbo_.get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, FrameTarget());
  glBlitFramebuffer(0, 0, w, h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget());
  glViewport(0, 0, width_, height_);
  ui_->Begin(width_, height_, &stats_);
  // The route under the dots, with a dark edge so it reads on any ground.
  MiniMapRouteSegments(*map, screen, routeSegments_);
  const float routeWidth = std::max(2.0f, view.width * map->routeFraction);
  for (const float grow : {routeWidth * 0.6f, 0.0f})
    for (size_t i = 0; i + 1 < routeSegments_.size(); i += 2) {
      const Vec4 color = grow > 0.0f ? Vec4(0.05f, 0.05f, 0.05f, 0.8f * map->routeColor.a) : map->routeColor;
      const Vec2 a = routeSegments_[i], b = routeSegments_[i + 1];
      ui_->Line(a, b, routeWidth + grow, color);
      // Round joints, so corners do not notch.
      ui_->Dot(b, routeWidth + grow, color);
    }
  MiniMapDots(engine, *map, screen, dots_);
  for (const MiniMapDot& dot : dots_) {
    if (dot.icon && dot.icon->texture) {
      // Icons carry their own dark outline.
      const ScreenRect r{dot.center.x - dot.diameter * 0.5f, dot.center.y - dot.diameter * 0.5f, dot.diameter,
                         dot.diameter};
      ui_->Textured(r, dot.icon->texture, Vec4(0, 0, 1, 1), dot.color * dot.icon->color, dot.rotation);
      continue;
    }
    // A dark rim keeps light dots readable on light ground.
    ui_->Dot(dot.center, dot.diameter + std::max(2.0f, dot.diameter * 0.3f), Vec4(0.05f, 0.05f, 0.05f, dot.color.a));
    ui_->Dot(dot.center, dot.diameter, dot.color);
  }
  ui_->End();
}

bool SdlGlBackend::EnsureSceneTarget() {
  if (sceneFbo_ && sceneWidth_ == width_ && sceneHeight_ == height_) return true;
  sceneFbo_ = gl::Framebuffer::Make();
  sceneColor_ = gl::TextureHandle::Make();
  sceneDepth_ = gl::Renderbuffer::Make();
  // A texture, so the stretch reads it with one filtered fetch per window pixel.
  glBindTexture(GL_TEXTURE_2D, sceneColor_.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_.get(), 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_.get());
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    sceneFbo_.reset();
    sceneColor_.reset();
    sceneDepth_.reset();
    sceneWidth_ = sceneHeight_ = 0;
    return false;
  }
  sceneWidth_ = width_;
  sceneHeight_ = height_;
  return true;
}

// The order of the tests matters: timed pictures come before any setting, a scale chosen by hand
// holds for invisible runs too, and the adaptive scale comes last.
float SdlGlBackend::ChooseScale(const DisplaySettings& display) const {
  // Timed screenshots are compared pixel for pixel: always full scale.
  if (options_.screenshotPath) return 1.0f;
  if (!display.automaticRenderScale()) return display.renderScale();
  if (invisible_ && !options_.adaptOffscreen) return 1.0f;
  return scaler_.scale();
}

void SdlGlBackend::MarkPass(RenderPass pass) {
  if (!timing_) return;
  // The automatic scale needs the 3D passes apart from the rest, no more: a
  // finish costs a GPU the overlap of what comes before and after it.
  if (!options_.timePasses && pass > RenderPass::Stretch) return;
  glFinish();
  const auto now = std::chrono::steady_clock::now();
  stats_.pass(pass) += static_cast<float>(std::chrono::duration<double, std::milli>(now - passStart_).count());
  passStart_ = now;
  if (options_.timePasses && options_.afterPass) options_.afterPass(pass);
}

void SdlGlBackend::RenderFrame(Engine& engine) {
  if (!MakeCurrent()) return;
  UpdateSize();
  UiSystem& ui = UiSystem::Of(engine);
  ui.SetScreenSize(Vec2(static_cast<float>(width_), static_cast<float>(height_)));
  if (!DrawsForScreenshots(engine)) return;
  const int oldWidth = targetWidth_, oldHeight = targetHeight_;
  EnsureTarget();
  if (!toWindow_ && !fbo_) return;
  DisplaySettings& display = DisplaySettings::Of(engine);
  // A new size or preset costs differently: measure again from full scale.
  if (oldWidth != targetWidth_ || oldHeight != targetHeight_ || scaledFor_ != display.quality()) {
    scaler_.Reset();
    scaledFor_ = display.quality();
  }
  scene_->SetQuality(QualityPreset::For(display.quality()));
  stats_ = {};
  // Pictures that tests compare pixel for pixel: everything drawn afresh at full scale.
  const bool exact = options_.screenshotPath || (invisible_ && !options_.adaptOffscreen);
  // A screen without a 3D view has nothing to scale.
  const bool view3d = Camera::Current(engine) != nullptr;
  const float scale = view3d ? ChooseScale(display) : 1.0f;
  const bool adapting =
      display.automaticRenderScale() && !options_.screenshotPath && (!invisible_ || options_.adaptOffscreen);
  // The automatic scale and the statistics need the drawing's real cost, not
  // how long it took to queue it; the scale, the 3D view's share apart.
  const bool scaling = adapting && view3d && scale == scaler_.scale();
  const bool measured = display.showStats() || logStats_ || scaling;
  timing_ = options_.timePasses || scaling;
  passStart_ = frameStart_;
  MarkPass(RenderPass::Update);
  const GLuint target = FrameTarget();
  const int sw = std::clamp(static_cast<int>(std::lround(static_cast<float>(width_) * scale)), 1, width_);
  const int sh = std::clamp(static_cast<int>(std::lround(static_cast<float>(height_) * scale)), 1, height_);
  const bool scaled = (sw < width_ || sh < height_) && EnsureSceneTarget();
  if (scaled) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_.get());
    scene_->Render(engine, sw, sh, stats_);
    MarkPass(RenderPass::View);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    ui_->Stretch(sceneColor_.get(), sw, sh, sceneWidth_, sceneHeight_, width_, height_, &stats_);
    MarkPass(RenderPass::Stretch);
    stats_.renderScale = static_cast<float>(sh) / static_cast<float>(height_);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    scene_->Render(engine, width_, height_, stats_);
    MarkPass(RenderPass::View);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  DrawMiniMap(engine, exact);
  MarkPass(RenderPass::MiniMap);
  ui_->DrawCanvases(engine, ui.fonts(), width_, height_, stats_);
  MarkPass(RenderPass::Canvases);
  if (display.showStats()) DrawStatistics(engine, display);
  ui_->SweepTextures();
  MarkPass(RenderPass::Overlay);
  hasFrame_ = true;
  insideFrame_ = true;
  TakeScreenshots(engine);
  const bool visible = window_ && !invisible_;
  if (visible && !toWindow_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // A run in real time on SDL's offscreen or dummy driver has no swap to wait
  // on: unpaced, its frames would queue GL work without end and the driver
  // stall for seconds at a time, time the game's clock (which takes at most
  // 0.1 s a frame) never sees, so scripts crawl. It is paced as a window is.
  const bool pacedUnseen = invisible_ && !options_.offscreen;
  if ((measured || pacedUnseen) && !options_.timePasses) glFinish();
  EndFrameTiming(engine, display, measured, scaling);
  if (visible) {
    SDL_GL_SwapWindow(window_.get());
    insideFrame_ = false;
    MarkPass(RenderPass::Present);
  }
  if (visible || pacedUnseen) CapFrameRate(display);
  insideFrame_ = false;
  timing_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SdlGlBackend::EndFrameTiming(Engine& engine, const DisplaySettings& display, bool measured, bool scaling) {
  const auto now = std::chrono::steady_clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - frameStart_).count();
  stats_.frameMs = static_cast<float>(ms);
  if (!measured) return;
  frameTimes_.Add(ms);
  if (scaling) {
    const FrameCost cost{ms, stats_.pass(RenderPass::View), stats_.pass(RenderPass::Stretch)};
    scaler_.Update(cost, display.frameBudgetMs());
  }
  if (logStats_ && now >= nextStatsLine_) {
    nextStatsLine_ = now + std::chrono::seconds(1);
    char line[192];
    std::snprintf(line, sizeof line,
                  "stats: %.0f fps, frame %.1f ms median, %.1f ms p95, %d draws, %d triangles, scale %.2f, %s",
                  FramesPerSecond(), frameTimes_.Median(), frameTimes_.P95(), stats_.drawCalls, stats_.triangles,
                  stats_.renderScale, RenderQualityName(display.quality()));
    engine.log().Write(line);
  }
}

void SdlGlBackend::CapFrameRate(const DisplaySettings& display) {
  // With vsync honoured the swap has already waited and this sleeps not at
  // all; without it (vsync off, or a server that ignores it) frames would
  // spin as fast as they can.
  const int fps = display.fpsCap() < 0 ? refreshRate_ : display.fpsCap();
  const auto wait = pacer_.AfterPresent(std::chrono::steady_clock::now(), fps);
  if (wait > std::chrono::steady_clock::duration::zero()) std::this_thread::sleep_for(wait);
}

void SdlGlBackend::DrawStatistics(Engine& engine, const DisplaySettings& display) {
  // Laid out again twice a second at most: figures that change every frame cannot be read anyway.
  const auto now = std::chrono::steady_clock::now();
  if (now >= nextStatsText_ || statsText_.empty()) {
    nextStatsText_ = now + std::chrono::milliseconds(500);
    char text[224];
    std::snprintf(text, sizeof text,
                  "%.0f fps  %.1f ms median  %.1f ms p95\n%d draws  %d triangles\nscale %.2f  %s  %dx%d",
                  FramesPerSecond(), frameTimes_.Median(), frameTimes_.P95(), stats_.drawCalls, stats_.triangles,
                  stats_.renderScale, RenderQualityName(display.quality()), width_, height_);
    statsText_.assign(text);
  }
  // Every frame, from the layout just drawn: a dialog or screen that comes up
  // moves it at once.
  statsBox_ = PlaceStatistics(engine);
  const Font* font = UiSystem::Of(engine).fonts().Get(false);
  if (!font) return;
  const float unit = StatsUnit();
  const ScreenRect& box = statsBox_;
  ui_->Begin(width_, height_, nullptr);
  ui_->Fill({box.x - 4.0f * unit, box.y - 4.0f * unit, box.width + 8.0f * unit, box.height + 8.0f * unit},
            Vec4(0.0f, 0.0f, 0.0f, 0.6f));
  ui_->DrawText(*font, statsText_, 16.0f * unit, box, 0, false, 1.0f, Vec4(1.0f, 1.0f, 0.6f, 1.0f), this);
  ui_->End();
}

float SdlGlBackend::StatsUnit() const { return std::max(1.0f, static_cast<float>(std::min(width_, height_)) / 720.0f); }

double SdlGlBackend::FramesPerSecond() const {
  const double ms = frameIntervals_.Median();
  return ms > 0.0 ? 1000.0 / ms : 0.0;
}

ScreenRect SdlGlBackend::PlaceStatistics(Engine& engine) {
  const float unit = StatsUnit();
  const Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
  const ScreenRect backing = PlaceStatisticsOverlay(engine, ui_->lastLayout(), screen, unit, statsKeepOut_);
  // The text's box; its backing reaches 4 units further round it.
  return {backing.x + 4.0f * unit, backing.y + 4.0f * unit, backing.width - 8.0f * unit, backing.height - 8.0f * unit};
}

// Called after a frame is drawn. timedShotsTaken_ walks through the list of times, and a shot that
// fails is counted as taken and not tried again; one failure makes the overall result Failed.
void SdlGlBackend::TakeScreenshots(Engine& engine) {
  const std::vector<double>& times = options_.screenshotAtSeconds;
  // Once the last shot is taken this is false, so the result is set and the program asked to quit
  // a single time.
  if (options_.screenshotPath && timedShotsTaken_ < times.size()) {
    // Two times within one frame get the same frame.
    while (timedShotsTaken_ < times.size() && engine.time().unscaledTime + 1e-9 >= times[timedShotsTaken_])
      if (!SaveScreenshot(options_.ScreenshotPathFor(timedShotsTaken_++))) timedShotFailed_ = true;
    if (timedShotsTaken_ == times.size()) {
      timedShot_ = timedShotFailed_ ? TimedScreenshot::Failed : TimedScreenshot::Written;
      if (options_.quitAfterScreenshot) engine.application().Quit(timedShotFailed_ ? 1 : 0);
    }
  }
  if (keyShotPending_) {
    keyShotPending_ = false;
    SaveScreenshot(NextScreenshotPath());
  }
}

// The lead of 0.1 seconds is wider than the test in TakeScreenshots, so a frame in which a shot is
// due is always drawn. For a shot at 5.0 drawing starts at 4.9; after the last shot it stops.
bool SdlGlBackend::DrawsForScreenshots(const Engine& engine) const {
  // Nobody sees an invisible run that was asked for timed pictures: drawing
  // only shortly before each saves most of its time. Nothing drawn carries
  // over from one frame to the next, so the picture is the same.
  constexpr double kDrawAhead = 0.1;
  if (!options_.screenshotPath || !invisible_) return true;
  const std::vector<double>& times = options_.screenshotAtSeconds;
  return timedShotsTaken_ < times.size() && engine.time().unscaledTime + kDrawAhead >= times[timedShotsTaken_];
}

// Names have a resolution of one second, so a second picture within it gets \"-2\", the next
// \"-3\". If the folder cannot be examined, exists returns false and the loop ends with the name
// at hand.
std::string SdlGlBackend::NextScreenshotPath() const {
  const std::filesystem::path dir =
      options_.screenshotDir.empty() ? std::filesystem::current_path() : std::filesystem::path(options_.screenshotDir);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path p = dir / ("worksite-" + std::string(stamp) + ".png");
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(p, ec); ++n)
    p = dir / ("worksite-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  return p.string();
}

bool SdlGlBackend::CaptureFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (!hasFrame_ || (!toWindow_ && !fbo_) || !MakeCurrent()) return false;
  width = targetWidth_;
  height = targetHeight_;
  std::vector<std::uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, FrameTarget());
  // Drawn into the window: before the swap the frame is in the back buffer, after it in the front.
  if (toWindow_) glReadBuffer(insideFrame_ ? GL_BACK : GL_FRONT);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (toWindow_) glReadBuffer(GL_BACK);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's rows start at the bottom; pictures start at the top. The picture is opaque.
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row,
                rgba.data() + static_cast<size_t>(y) * row);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool SdlGlBackend::SaveScreenshot(const std::string& path) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  // Stands when CaptureFrame fails, since WritePng is then not called; otherwise WritePng replaces
  // it with its own reason.
  std::string why = "nothing has been drawn yet";
  const bool ok = CaptureFrame(rgba, w, h) && WritePng(path, rgba, w, h, &why);
  // The engine may be gone already; the picture is still written, just not logged.
  if (Engine* engine = link_->engine) engine->log().Write(ok ? "Screenshot: " + path : "Screenshot failed: " + why);
  return ok;
}

// Waits until OpenGL has carried out everything queued so far.
void SdlGlBackend::Finish() {
  if (MakeCurrent()) glFinish();
}

}  // namespace ws
