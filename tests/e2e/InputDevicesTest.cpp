#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "game/common/ControlAxes.h"
#include "game/common/GameControls.h"
#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"
#include "platform/input/ControlRegistry.h"
#include "platform/input/DeviceBindingsSource.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/OnScreenControls.h"
#include "tests/platform/render/OffscreenGl.h"

namespace ws {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The real window backend (offscreen) with the game's own bindings: devices
// go in through SDL's event queue, and the test reads the touch-control axes
// the game's drivers and arm controllers read.
class InputDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WS_REQUIRE_GL();
    engine.log().SetCapture(true);
    engine.CreateObject("Cam").AddComponent<Camera>();
    RegisterGameControls(engine);
  }
  void Open() {
    BackendOptions o;
    o.width = 320;
    o.height = 180;
    o.gamepadsWhenInvisible = true;
    backend = test::MakeOffscreenBackend(engine, o);
    ASSERT_EQ(backend->kind(), BackendKind::Window);
    device = &TouchControls::Of(engine).AddSource<DeviceBindingsSource>(ControlRegistry::Of(engine).defaults());
    backend->SetDeviceInput(device);
  }
  float Axis(const char* name) { return TouchControls::Of(engine).GetAxis(name); }
  void Frames(int n) { engine.RunFrames(n, kFrame); }

  Engine engine;
  std::unique_ptr<Backend> backend;
  DeviceBindingsSource* device = nullptr;
};

TEST_F(InputDevicesTest, AVirtualGamepadDrivesTheAxesTheGameReads) {
  // SDL drops pad events while no window has focus, and an offscreen window never has it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  Open();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // SDL maps a virtual pad of this type itself, from the controls the masks list.
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
  desc.name = "Worksite test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(index));
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  Frames(2);  // the backend opens it on its "added" event
  ASSERT_NE(SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(pad)), nullptr) << "opened by the backend";

  struct Case {
    SDL_GameControllerAxis axis;
    Sint16 value;
    const char* gameAxis;
    float expected;
  };
  // Devices report y down as +1; the game's forward is up. The arm sticks snap
  // to exactly +-1 near full, which is what moves a joint.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, DriveAxis::kThrottle, 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTY, 32767, DriveAxis::kThrottle, -1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, DriveAxis::kSteering, 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, 3000, DriveAxis::kSteering, 0.0f},  // inside the dead zone
      {SDL_CONTROLLER_AXIS_RIGHTY, -31000, ArmAxis::kArm, 1.0f},
      {SDL_CONTROLLER_AXIS_RIGHTX, -32768, ArmAxis::kBody, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameAxis + std::string(" ") + std::to_string(c.value));
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, c.axis, c.value), 0) << SDL_GetError();
    Frames(1);
    EXPECT_FLOAT_EQ(Axis(c.gameAxis), c.expected);
    SDL_JoystickSetVirtualAxis(pad, c.axis, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(Axis(c.gameAxis), 0.0f);
  }
  const float half = Axis(DriveAxis::kSteering);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 16384);
  Frames(1);
  EXPECT_GT(Axis(DriveAxis::kSteering), half);
  EXPECT_LT(Axis(DriveAxis::kSteering), 0.7f) << "half a push is less than full, past the dead zone";

  ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1), 0);
  Frames(1);
  EXPECT_FLOAT_EQ(Axis(DriveAxis::kHandbrake), 1.0f);
  // Unplugged while held: nothing stays held.
  SDL_JoystickClose(pad);
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  Frames(2);
  EXPECT_FLOAT_EQ(Axis(DriveAxis::kHandbrake), 0.0f);
  EXPECT_FLOAT_EQ(Axis(DriveAxis::kSteering), 0.0f);
}

TEST_F(InputDevicesTest, FingersOnTheOnScreenStickAndButtonsDriveTheAxes) {
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>().scaleMode = CanvasScaleMode::ConstantPixelSize;
  const auto element = [&](const char* name, Vec2 center, Vec2 size) -> GameObject& {
    GameObject& o = engine.CreateObject(name, &canvas.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = Vec2(0.0f);
    rt.anchoredPosition = center;
    rt.sizeDelta = size;
    o.AddComponent<Image>();
    return o;
  };
  auto& stick = element("DriveStick", Vec2(60.0f, 60.0f), Vec2(100.0f)).AddComponent<Joystick>();
  stick.horizontalAxis = DriveAxis::kSteering;
  stick.verticalAxis = DriveAxis::kThrottle;
  auto& boom = element("BoomUp", Vec2(280.0f, 40.0f), Vec2(60.0f)).AddComponent<HoldButton>();
  boom.axis = ArmAxis::kArm;
  Open();

  // SDL's finger positions are fractions of the window; y runs down the screen.
  const auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / 320.0f;
    e.tfinger.y = y / 180.0f;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  finger(SDL_FINGERDOWN, 1, 60.0f, 120.0f);  // the stick's centre
  Frames(1);
  EXPECT_FLOAT_EQ(Axis(DriveAxis::kSteering), 0.0f);
  finger(SDL_FINGERMOTION, 1, 110.0f, 70.0f);  // up and right, to the rim
  finger(SDL_FINGERDOWN, 2, 280.0f, 140.0f);   // a second finger on the boom button
  Frames(1);
  EXPECT_GT(Axis(DriveAxis::kSteering), 0.6f);
  EXPECT_GT(Axis(DriveAxis::kThrottle), 0.6f);
  EXPECT_FLOAT_EQ(Axis(ArmAxis::kArm), 1.0f);
  finger(SDL_FINGERUP, 2, 280.0f, 140.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(Axis(ArmAxis::kArm), 0.0f);
  EXPECT_GT(Axis(DriveAxis::kThrottle), 0.6f) << "the other finger still holds the stick";
  finger(SDL_FINGERUP, 1, 110.0f, 70.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(Axis(DriveAxis::kSteering), 0.0f);
  EXPECT_FLOAT_EQ(Axis(DriveAxis::kThrottle), 0.0f);
}

}  // namespace
}  // namespace ws
