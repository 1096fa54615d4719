/*
 * Runs the window backend against an offscreen GL window and checks screenshots, input, resizing
 * and shutdown. Input goes the real way round: helpers push SDL events into the queue, and the
 * next engine frame takes them out and hands them to the device, the UI, the display settings or
 * the application. Nothing pushed has an effect before that frame, so each check follows a
 * RunFrames call. The first test instead takes the displays away and expects the headless backend.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "ScopedEnv.h"
#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Camera.h"
#include "platform/render/DisplaySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/OnScreenControls.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/render/OffscreenGl.h"
#include "tests/support/TempDir.h"

namespace ws::test {
namespace {

using test::ScopedEnv;

constexpr double kFrame = 1.0 / 60.0;

// Writes every kind of input into one list of strings, so a test can compare the order across
// keys, axes and buttons in a single check.
class RecordingDevice : public DeviceInput {
 public:
  void OnKey(std::string_view key, bool down) override {
    events.push_back(std::string(key) + (down ? " down" : " up"));
  }
  void OnGamepadAxis(std::string_view axis, float v) override {
    // Scaled by 100 and cut towards zero, so 1.0 reads as 100 and 0.999 would read as 99.
    events.push_back(std::string(axis) + " " + std::to_string(static_cast<int>(v * 100)));
  }
  void OnGamepadButton(std::string_view b, bool down) override {
    events.push_back("pad " + std::string(b) + (down ? " down" : " up"));
  }
  void ReleaseAll() override { events.push_back("release all"); }
  void Poll(InputState&) override {}
  std::vector<std::string> events;
};

TEST(BackendChoiceTest, NoDisplayGivesTheHeadlessBackendAndTheReasonInOneLine) {
  struct Case {
    const char* driver;  // SDL_VIDEODRIVER
    const char* reason;
  };
  const Case cases[] = {
      {nullptr, "no display"},  // SDL would draw nowhere: not a window for a player
      {"no-such-driver", "SDL video did not start"},
  };
  for (const Case& c : cases) {
    // These must be in place before the backend is created. They are declared first in the loop
    // body, so they also outlast the engine and the backend of this case.
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", c.driver);
    Engine engine;
    std::string why;
    auto backend = Backend::Create(BackendKind::Window, engine, BackendOptions{}, &why);
    EXPECT_EQ(backend->kind(), BackendKind::Headless) << c.reason;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    engine.RunFrames(2);  // and it runs
  }
  Engine engine;
  // Starts with text in it to show that Create empties the reason when headless is what the caller
  // asked for.
  std::string why = "stale";
  EXPECT_EQ(Backend::Create(BackendKind::Headless, engine, BackendOptions{}, &why)->kind(), BackendKind::Headless);
  EXPECT_TRUE(why.empty());
}

class WindowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WS_REQUIRE_GL();
    engine = std::make_unique<Engine>();
    engine->log().SetCapture(true);
    engine->CreateObject("Cam").AddComponent<Camera>();
  }
  // Opens the small test window. A width of 1280 or a height of 720 is taken as not chosen and
  // becomes 320 or 180, so a test cannot open a window with those values. Open may be called again
  // after the backend is gone, and it then renews both backend and window.
  void Open(BackendOptions o = {}) {
    o.width = o.width == 1280 ? 320 : o.width;
    o.height = o.height == 720 ? 180 : o.height;
    backend = MakeOffscreenBackend(*engine, o);
    ASSERT_EQ(backend->kind(), BackendKind::Window);
    // The window is found through the GL context that the backend has just made current; the event
    // helpers need its id, so they work only after Open.
    window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
  }
  // SDL copies the event into its queue, so the local one may go out of scope. A result of 0 would
  // mean that a filter dropped it, hence the check for exactly 1.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Fills in the scancode and leaves the key symbol at zero, so these tests see keys by their
  // place on the keyboard and not by layout.
  void Key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    Push(e);
  }
  // Motion and button data are separate members of the SDL event union, so the type decides which
  // one is filled. Coordinates are window pixels with y counting down.
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(window);
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = SDL_GetWindowID(window);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }
  // Finger positions are fractions of the window, not pixels: x 260 in a window 320 wide is
  // 0.8125. Down, motion and up must carry the same id to count as one finger.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  void WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = what;
    Push(e);
  }
  // Both anchors sit in the canvas corner at zero, so the position is a plain offset from the
  // bottom left with y counting up, the opposite of the mouse and finger events.
  GameObject& Element(GameObject& canvas, const char* name, Vec2 center, Vec2 size) {
    GameObject& o = engine->CreateObject(name, &canvas.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = Vec2(0.0f);
    rt.anchoredPosition = center;
    rt.sizeDelta = size;
    o.AddComponent<Image>();
    return o;
  }
  // At constant pixel size a canvas unit is one window pixel, so element positions can be turned
  // straight into event positions.
  GameObject& PixelCanvas() {
    GameObject& c = engine->CreateObject("Canvas");
    c.AddComponent<Canvas>().scaleMode = CanvasScaleMode::ConstantPixelSize;
    return c;
  }

  // The engine is declared before the backend, so the backend is destroyed first unless a test
  // resets them itself.
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Backend> backend;
  SDL_Window* window = nullptr;
};

TEST_F(WindowBackendTest, TheScreenshotIsTakenAtItsTimeAndNotBefore) {
  TempDir dir("shots");
  BackendOptions o;
  o.screenshotPath = (dir / "at-half-a-second.png").string();
  o.screenshotAtSeconds = {0.5};
  o.quitAfterScreenshot = true;
  Open(o);
  engine->RunFor(0.45, kFrame);
  EXPECT_FALSE(std::filesystem::exists(*o.screenshotPath)) << "not yet";
  EXPECT_EQ(backend->timedScreenshot(), Backend::TimedScreenshot::Pending);
  EXPECT_FALSE(engine->application().quitRequested());
  // 0.45 s and 0.1 s lie on either side of the 0.5 s the picture was asked for.
  engine->RunFor(0.1, kFrame);
  ASSERT_TRUE(std::filesystem::exists(*o.screenshotPath));
  EXPECT_EQ(backend->timedScreenshot(), Backend::TimedScreenshot::Written);
  int w = 0, h = 0, n = 0;
  ASSERT_TRUE(stbi_info(o.screenshotPath->c_str(), &w, &h, &n));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  EXPECT_TRUE(engine->log().Contains("Screenshot: " + *o.screenshotPath));
  EXPECT_TRUE(engine->application().quitRequested());
  EXPECT_EQ(engine->application().exitCode(), 0);
}

TEST_F(WindowBackendTest, F12SavesATimestampedPictureAndKeysReachTheDevice) {
  TempDir dir("f12");
  BackendOptions o;
  o.screenshotDir = dir.path().string();
  Open(o);
  RecordingDevice device;
  backend->SetDeviceInput(&device);
  Key(SDL_SCANCODE_F12, true);
  Key(SDL_SCANCODE_F12, false);
  Key(SDL_SCANCODE_A, true);
  Key(SDL_SCANCODE_A, true, /*repeat=*/true);
  Key(SDL_SCANCODE_7, true);
  Key(SDL_SCANCODE_A, false);
  engine->RunFrames(1, kFrame);
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_TRUE(entry.path().filename().string().starts_with("worksite-"));
    EXPECT_EQ(entry.path().extension(), ".png");
    ++pictures;
  }
  EXPECT_EQ(pictures, 1);
  // Six events went in and five come out: the repeated A is dropped. F12 both saves the picture
  // and reaches the device like any other key.
  EXPECT_EQ(device.events, (std::vector<std::string>{"F12 down", "F12 up", "A down", "Alpha7 down", "A up"}))
      << "repeats are not new presses";

  // Losing focus lets go of everything held.
  device.events.clear();
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  engine->RunFrames(1, kFrame);
  // Key 7 is still down at this point; the device gets one call for everything and no separate key
  // up.
  EXPECT_EQ(device.events, (std::vector<std::string>{"release all"}));

  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // The largest value of an SDL axis, which must arrive as 1.0 and so be recorded as 100.
  axis.caxis.value = 32767;
  Push(axis);
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Push(button);
  // The pushed events are still waiting in the queue, so this clears just the entry left by the
  // focus loss.
  device.events.clear();
  engine->RunFrames(1, kFrame);
  EXPECT_EQ(device.events, (std::vector<std::string>{"LeftY 100", "pad A down"}));
}

TEST_F(WindowBackendTest, ClosingTheWindowEndsTheRun) {
  Open();
  WindowEvent(SDL_WINDOWEVENT_CLOSE);
  engine->RunFrames(1, kFrame);
  EXPECT_TRUE(backend->quitRequested());
  EXPECT_TRUE(engine->application().quitRequested());
}

TEST_F(WindowBackendTest, MouseAndFingersPressTheUiThroughTheWindow) {
  GameObject& canvas = PixelCanvas();
  int clicks = 0;
  GameObject& play = Element(canvas, "Play", Vec2(60, 120), Vec2(80, 40));  // window y 40..80
  play.AddComponent<Button>().AddListener([&] { ++clicks; });
  auto& arm = Element(canvas, "ArmUp", Vec2(260, 40), Vec2(60)).AddComponent<HoldButton>();
  arm.axis = "ExcvatorArm";
  Open();
  // The button's centre at canvas y 120 is window y 180 - 120 = 60. The release is 5 by 2 pixels
  // away and still on the button, so it counts as a click; x 200 lies outside its range of 20 to
  // 100.
  Mouse(SDL_MOUSEBUTTONDOWN, 60, 60);
  Mouse(SDL_MOUSEMOTION, 65, 62);
  Mouse(SDL_MOUSEBUTTONUP, 65, 62);
  Mouse(SDL_MOUSEBUTTONDOWN, 200, 60);  // beside it
  Mouse(SDL_MOUSEBUTTONUP, 200, 60);
  engine->RunFrames(1, kFrame);
  EXPECT_EQ(clicks, 1);

  auto& controls = TouchControls::Of(*engine);
  // The arm button's centre, canvas y 40, is window y 140, given here as a fraction of the height.
  Finger(SDL_FINGERDOWN, 5, 260.0f / 320.0f, 140.0f / 180.0f);
  engine->RunFrames(1, kFrame);
  EXPECT_EQ(controls.GetAxis("ExcvatorArm"), 1.0f);
  // A small drag within the button must not let go of the axis.
  Finger(SDL_FINGERMOTION, 5, 262.0f / 320.0f, 141.0f / 180.0f);
  engine->RunFrames(1, kFrame);
  EXPECT_EQ(controls.GetAxis("ExcvatorArm"), 1.0f);
  Finger(SDL_FINGERUP, 5, 262.0f / 320.0f, 141.0f / 180.0f);
  engine->RunFrames(1, kFrame);
  EXPECT_EQ(controls.GetAxis("ExcvatorArm"), 0.0f);
}

TEST_F(WindowBackendTest, AResizedWindowLaysTheUiOutAgain) {
  GameObject& canvas = engine->CreateObject("Canvas");
  canvas.AddComponent<Canvas>().referenceResolution = Vec2(320, 180);
  GameObject& bar = engine->CreateObject("Bar", &canvas.transform());
  auto& rt = bar.AddComponent<RectTransform>();
  // Anchored to both ends of the top edge with no extra width, so the bar is as wide as the
  // canvas, whatever the window size.
  rt.anchorMin = Vec2(0, 1);
  rt.anchorMax = Vec2(1, 1);
  rt.pivot = Vec2(0.5f, 1);
  rt.sizeDelta = Vec2(0, 20);
  Open();
  engine->RunFrames(1, kFrame);
  SDL_SetWindowSize(window, 640, 360);
  engine->RunFrames(1, kFrame);
  EXPECT_EQ(backend->width(), 640);
  EXPECT_EQ(UiSystem::Of(*engine).screenSize(), Vec2(640, 360));
  const auto r = UiSystem::Of(*engine).RectOf(bar);
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->width, 640.0f);
  // The canvas scale is 640 / 320 = 2, so a height of 20 becomes 40.
  EXPECT_FLOAT_EQ(r->height, 40.0f) << "twice the reference size: twice as tall";
  Picture p = Capture(*backend);
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 360);
}

TEST_F(WindowBackendTest, SizeRequestsFromTheSettingsAndF3ReachTheWindow) {
  Open();
  engine->RunFrames(1, kFrame);
  DisplaySettings& display = DisplaySettings::Of(*engine);
  EXPECT_EQ(display.windowWidth(), 320) << "the settings hold the window as opened";
  EXPECT_EQ(display.windowHeight(), 180);
  // A settings screen asks for another shape: portrait.
  display.SetWindowSize(180, 320);
  engine->RunFrames(1, kFrame);
  EXPECT_EQ(backend->width(), 180);
  EXPECT_EQ(backend->height(), 320);
  EXPECT_EQ(UiSystem::Of(*engine).screenSize(), Vec2(180, 320));
  // Kept as the picture without figures; the later comparisons need the window size and the scene
  // to stay as they are here.
  Picture p = Capture(*backend);
  EXPECT_EQ(p.width, 180);
  EXPECT_EQ(p.height, 320);
  // F3 shows the frame figures and hides them again.
  EXPECT_FALSE(display.showStats());
  Key(SDL_SCANCODE_F3, true);
  Key(SDL_SCANCODE_F3, false);
  engine->RunFrames(1, kFrame);
  EXPECT_TRUE(display.showStats());
  Picture withStats = Capture(*backend);
  EXPECT_NE(withStats.rgba, p.rgba) << "the overlay is drawn";
  // No key up follows: the press alone switches the figures.
  Key(SDL_SCANCODE_F3, true);
  engine->RunFrames(1, kFrame);
  EXPECT_FALSE(display.showStats());
  EXPECT_EQ(Capture(*backend).rgba, p.rgba) << "and gone again";
}

TEST_F(WindowBackendTest, EngineAndBackendMayGoInEitherOrder) {
  Open();
  engine->RunFrames(1, kFrame);
  backend.reset();
  engine->RunFrames(2, kFrame);  // the engine runs on without drawing
  Open();
  engine->RunFrames(1, kFrame);
  // The backend now outlives its engine, so capturing and saving must work from what it holds
  // itself.
  engine.reset();
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  EXPECT_TRUE(backend->CaptureFrame(rgba, w, h)) << "the last frame is still there";
  TempDir dir("late");
  EXPECT_TRUE(backend->SaveScreenshot((dir / "late.png").string())) << "with no engine left to log to";
}

}  // namespace
}  // namespace ws::test
