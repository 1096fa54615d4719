// The real window on a real X server (Xvfb, no window manager): run by CTest
// on an Xvfb of its own (XvfbWindow, tests/support/with-xvfb.sh); without an X display it skips.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "ScopedEnv.h"
#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DisplaySettings.h"
#include "tests/platform/render/OffscreenGl.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ws {
namespace {

struct Size {
  int width, height;
  bool operator==(const Size&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.width << "x" << s.height; }

// SDL loads the X libraries when its video starts and unloads them when it
// stops; what they keep for the process is then reported from a module that is
// gone, past any suppression. Kept loaded, as the GL driver is.
void KeepX11Loaded() {
  static const bool kept = [] {
    for (const char* lib : {"libX11-xcb.so.1", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1", "libXi.so.6",
                            "libXrandr.so.2", "libXss.so.1", "libXxf86vm.so.1", "libXfixes.so.3", "libGLX_mesa.so.0"})
      dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    return true;
  }();
  (void)kept;
}

class XvfbWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (CTest runs this on an Xvfb of its own)";
    test::KeepGlDriverLoaded();
    KeepX11Loaded();
    engine.log().SetCapture(true);
    engine.CreateObject("Cam").AddComponent<Camera>();
  }
  void Open(bool fullscreen) {
    BackendOptions o;
    o.width = 640;
    o.height = 360;
    o.fullscreen = fullscreen;
    o.windowClass = "worksite";
    o.iconSize = 16;
    o.iconRgba.assign(16 * 16 * 4, 200);
    std::string why;
    backend = Backend::Create(BackendKind::Window, engine, o, &why);
    ASSERT_EQ(backend->kind(), BackendKind::Window) << why;
    window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
  }
  void TearDown() override {
    if (x) XCloseDisplay(x);
  }
  // What the X server really has: the window a player sees and clicks.
  Size XWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    EXPECT_TRUE(SDL_GetWindowWMInfo(window, &info));
    XSync(x, False);
    XWindowAttributes a{};
    XGetWindowAttributes(x, info.info.x11.window, &a);
    return {a.width, a.height};
  }
  Window XId() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    EXPECT_TRUE(SDL_GetWindowWMInfo(window, &info));
    return info.info.x11.window;
  }
  Size SdlWindow() {
    Size s{};
    SDL_GetWindowSize(window, &s.width, &s.height);
    return s;
  }
  Size Frame() {
    std::vector<std::uint8_t> rgba;
    Size s{};
    EXPECT_TRUE(backend->CaptureFrame(rgba, s.width, s.height));
    return s;
  }
  Size Screen() {
    SDL_Rect r{};
    SDL_GetDisplayBounds(0, &r);
    return {r.w, r.h};
  }
  // Frames until the X server has done what was asked (it answers asynchronously).
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      XSync(x, False);
      engine.RunFrame(1.0 / 60.0);
    }
  }

  test::ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
  Engine engine;
  std::unique_ptr<Backend> backend;
  SDL_Window* window = nullptr;
  Display* x = nullptr;
};

TEST_F(XvfbWindowTest, FullscreenWithoutAWindowManagerFillsTheScreenAndComesBackToTheWindowedSize) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  Settle();
  EXPECT_EQ(XWindow(), (Size{640, 360}));
  DisplaySettings& display = DisplaySettings::Of(engine);
  display.SetFullscreen(true);
  Settle();
  EXPECT_TRUE(display.fullscreen());
  EXPECT_EQ(XWindow(), Screen()) << "the window the player sees covers the screen";
  EXPECT_EQ(SdlWindow(), XWindow());
  EXPECT_EQ(Frame(), XWindow()) << "the frame is drawn for the window as it is";
  display.SetFullscreen(false);
  Settle();
  EXPECT_EQ(XWindow(), (Size{640, 360}));
  EXPECT_EQ(Frame(), (Size{640, 360}));
}

TEST_F(XvfbWindowTest, StartedFullscreenItLeavesToTheSizeAskedFor) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  Settle();
  EXPECT_EQ(XWindow(), Screen());
  EXPECT_EQ(Frame(), XWindow());
  DisplaySettings& display = DisplaySettings::Of(engine);
  EXPECT_EQ(display.windowWidth(), 640) << "the windowed size is kept while fullscreen";
  display.SetFullscreen(false);
  Settle();
  EXPECT_EQ(XWindow(), (Size{640, 360})) << "not a screen-sized window";
}

// What a dock matches the window with: its class (the desktop entry's
// StartupWMClass) and the icon the game draws.
TEST_F(XvfbWindowTest, TheWindowCarriesItsClassAndItsIcon) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  Settle();
  XClassHint hint{};
  ASSERT_NE(XGetClassHint(x, XId(), &hint), 0);
  EXPECT_STREQ(hint.res_class, "worksite");
  XFree(hint.res_name);
  XFree(hint.res_class);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(x, XId(), XInternAtom(x, "_NET_WM_ICON", False), 0, 2, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr) << "no icon on the window";
  ASSERT_EQ(count, 2u);
  const auto* size = reinterpret_cast<const unsigned long*>(data);
  EXPECT_EQ(size[0], 16u);
  EXPECT_EQ(size[1], 16u);
  XFree(data);
}

}  // namespace
}  // namespace ws
