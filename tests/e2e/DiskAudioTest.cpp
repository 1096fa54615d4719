#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "game/common/ControlAxes.h"
#include "game/flow/Preferences.h"
#include "game/sound/VehicleSound.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/StaticScenery.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Scenes.h"
#include "scenes/gameplay/ExcavatorRig.h"

namespace ws {
namespace {

// The sound card path as a player's run takes it, with SDL's disk driver
// writing every mixed sample to a file. The device thread keeps its own
// clock, so frames go in lockstep with it: each frame waits (bounded) until
// the device has taken that frame's worth of samples.
class DiskAudioTest : public test::EngineTest {
 protected:
  static constexpr int kRate = 44100;
  static constexpr size_t kPerFrame = kRate / 60;

  DiskAudioTest()
      : file(dir / "out.raw"),
        driver("SDL_AUDIODRIVER", "disk"),
        output("SDL_DISKAUDIOFILE", file.c_str()),
        pace("SDL_DISKAUDIODELAY", "5") {  // ms per buffer: faster than a card, same path
    Preferences::Attach(nullptr);
    Preferences::ResetInstance();
  }
  ~DiskAudioTest() override { Preferences::ResetInstance(); }

  size_t Written() const {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    return ec ? 0 : static_cast<size_t>(bytes) / sizeof(float);
  }
  // True when the device kept up; a stuck device fails the test instead of hanging it.
  bool LockstepFrames(int n) {
    for (int i = 0; i < n; ++i) {
      const size_t want = Written() + kPerFrame;
      engine.RunFrame(kFrame);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (Written() < want) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return true;
  }
  std::vector<float> Samples() const {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> v(Written());
    in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(float)));
    return v;
  }
  static float Peak(const std::vector<float>& s, size_t from, size_t to) {
    float m = 0.0f;
    for (size_t i = from; i < to && i < s.size(); ++i) m = std::max(m, std::abs(s[i]));
    return m;
  }
  // Sign changes per second: every partial of the note scales with its pitch.
  static double Crossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return n * static_cast<double>(kRate) / static_cast<double>(to - from);
  }

  test::TempDir dir;
  std::filesystem::path file;
  test::ScopedEnv driver, output, pace;
};

TEST_F(DiskAudioTest, AButtonClickAndAnEngineNoteThatRisesWithThrottleReachTheDevice) {
  RegisterScenes(engine);
  engine.LoadSceneNow(SceneNames::kMainMenu);
  AudioSystem& audio = AudioSystem::Of(engine);
  ASSERT_TRUE(audio.OpenDevice()) << (logLines().empty() ? "" : logLines().back());
  ASSERT_TRUE(engine.log().Contains("audio: disk device open"));
  ASSERT_TRUE(LockstepFrames(10));

  // The menu is silent until Play, whose click must survive the screen it leaves.
  const size_t beforeClick = Written();
  GameObject* play = engine.Find(ButtonNames::kPlay, true);
  ASSERT_TRUE(play);
  ASSERT_TRUE(UiSystem::Of(engine).ClickObject(*play));
  ASSERT_TRUE(LockstepFrames(6));
  const size_t afterClick = Written();
  ASSERT_NE(engine.Find("LevelSelection"), nullptr) << "Play left the menu";

  // An excavator on flat ground in the level selection's scene, driven.
  PlaceGround(engine, -2.55f);
  ExcavatorRig rig = BuildExcavator(engine, scene::Pose{Vec3(0.0f), 0.0f}, -2.55f);
  rig.shell.controller->SetDriverControl(true);
  ASSERT_TRUE(LockstepFrames(30));
  const size_t idleEnd = Written();
  TouchControls::Of(engine).scripted().SetAxis(DriveAxis::kThrottle, 1.0f);
  ASSERT_TRUE(LockstepFrames(45));
  const size_t throttleEnd = Written();
  EXPECT_GT(rig.shell.sound->revs(), 0.7f);

  const std::vector<float> s = Samples();
  EXPECT_EQ(Peak(s, 0, beforeClick), 0.0f) << "nothing sounds on the menu before a click";
  EXPECT_GT(Peak(s, beforeClick, afterClick), 0.2f) << "the click of Play";
  const size_t window = kRate / 4;
  const double idle = Crossings(s, idleEnd - window, idleEnd);
  const double revving = Crossings(s, throttleEnd - window, throttleEnd);
  EXPECT_GT(Peak(s, idleEnd - window, idleEnd), 0.05f) << "the engine idles while driven";
  EXPECT_GT(revving, idle * 1.25) << "idle " << idle << "/s, full throttle " << revving << "/s";
  EXPECT_GT(Peak(s, throttleEnd - window, throttleEnd), Peak(s, idleEnd - window, idleEnd));
}

}  // namespace
}  // namespace ws
