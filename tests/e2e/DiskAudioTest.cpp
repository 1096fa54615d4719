#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "ads/TarvexSdk.h"
#include "autoplay/AutoplayRunner.h"
#include "game/common/ControlAxes.h"
#include "game/flow/DontDestroyOnLoad.h"
#include "game/flow/GameManager.h"
#include "game/flow/Preferences.h"
#include "game/sound/VehicleSound.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/StaticScenery.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Camera.h"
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
  static constexpr size_t kPerFrame = kRate / 60 * 2;  // floats: two sides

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
  // Left, right pairs.
  std::vector<float> Interleaved() const {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> v(Written());
    in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(float)));
    return v;
  }
  // One side (0 left, 1 right), or both averaged (-1), a sample a frame.
  std::vector<float> Samples(int side = -1) const {
    const std::vector<float> v = Interleaved();
    std::vector<float> out(v.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = side < 0 ? 0.5f * (v[2 * i] + v[2 * i + 1]) : v[2 * i + static_cast<size_t>(side)];
    return out;
  }
  static double Energy(const std::vector<float>& s, size_t from, size_t to) {
    double e = 0.0;
    for (size_t i = from; i < to && i < s.size(); ++i) e += static_cast<double>(s[i]) * s[i];
    return e;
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
  const size_t beforeClick = Written() / 2;
  GameObject* play = engine.Find(ButtonNames::kPlay, true);
  ASSERT_TRUE(play);
  ASSERT_TRUE(UiSystem::Of(engine).ClickObject(*play));
  ASSERT_TRUE(LockstepFrames(6));
  const size_t afterClick = Written() / 2;
  ASSERT_NE(engine.Find("LevelSelection"), nullptr) << "Play left the menu";

  // An excavator on flat ground in the level selection's scene, driven.
  PlaceGround(engine, -2.55f);
  ExcavatorRig rig = BuildExcavator(engine, scene::Pose{Vec3(0.0f), 0.0f}, -2.55f);
  rig.shell.controller->SetDriverControl(true);
  ASSERT_TRUE(LockstepFrames(30));
  const size_t idleEnd = Written() / 2;
  TouchControls::Of(engine).scripted().SetAxis(DriveAxis::kThrottle, 1.0f);
  ASSERT_TRUE(LockstepFrames(45));
  const size_t throttleEnd = Written() / 2;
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

// Placed to the right of the camera that renders, a driven machine sounds
// louder on the right side.
TEST_F(DiskAudioTest, AMachineRightOfTheCameraIsHeardOnTheRight) {
  RegisterScenes(engine);
  engine.LoadSceneNow(SceneNames::kLevelSelection);
  GameObject& eye = engine.CreateObject("Eye");
  eye.AddComponent<Camera>().depth = 100;  // looks along +z from the origin
  eye.transform().SetPosition(Vec3(0.0f, 1.5f, -8.0f));
  PlaceGround(engine, -2.55f);
  ExcavatorRig rig = BuildExcavator(engine, scene::Pose{Vec3(8.0f, 0.0f, 0.0f), 0.0f}, -2.55f);
  rig.shell.controller->SetDriverControl(true);
  AudioSystem& audio = AudioSystem::Of(engine);
  ASSERT_TRUE(audio.OpenDevice());
  ASSERT_TRUE(LockstepFrames(60));
  const std::vector<float> left = Samples(0), right = Samples(1);
  const size_t to = left.size(), from = to - kRate / 2;
  const double l = Energy(left, from, to), r = Energy(right, from, to);
  EXPECT_GT(l, 0.0) << "heard on both sides, never wholly in one ear";
  EXPECT_GT(r, 2.0 * l) << "left " << l << ", right " << r;
}

// The bot plays mission 1 from the first screen through the real device:
// engines start and stop as control passes from machine to machine, the arm
// whine comes and goes, the site bed plays. At every edge of a looping voice
// (where a step would be heard as a click) the output moves by no more than
// 0.02 of full scale from one sample to the next, on either side. Struck
// sounds are sharp by nature: edges while one sounds are not judged.
TEST_F(DiskAudioTest, MissionOneHasNoStepAtAnyVoiceStartOrStop) {
  GameManager::ResetInstance();
  TarvexSdk::ResetInstance();
  DontDestroyOnLoad::ResetCreated();
  RegisterScenes(engine);
  AudioSystem& audio = AudioSystem::Of(engine);
  ASSERT_TRUE(audio.OpenDevice());
  audio.mixer().RecordEvents(true);
  std::ostringstream out;
  AutoplayOptions options;
  options.missions = {1};
  options.missionTimeLimit = 400.0;
  {
    AutoplaySession bot(engine, options, out);
    engine.LoadSceneNow(engine.sceneManager().Get(0)->name);
    for (int frames = 0; !bot.finished() && frames < 60 * 200; frames += 60) ASSERT_TRUE(LockstepFrames(60));
    ASSERT_TRUE(bot.finished());
    EXPECT_EQ(bot.exitCode(), 0) << out.str();
    ASSERT_TRUE(LockstepFrames(30));  // the last fades reach the file
  }
  const std::vector<float> sides[2] = {Samples(0), Samples(1)};
  const std::vector<AudioMixer::VoiceEvent> events = audio.mixer().TakeEvents();

  // Where struck sounds (one-shots) sound, from their start to their end.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> struck;
  for (const auto& e : events)
    if (!e.loop && e.kind == AudioMixer::VoiceEvent::Kind::Start) struck.push_back({e.frame, UINT64_MAX});
  for (const auto& e : events)
    if (!e.loop && e.kind == AudioMixer::VoiceEvent::Kind::Stop)
      for (auto& span : struck)
        if (span.second == UINT64_MAX && span.first <= e.frame) {
          span.second = e.frame;
          break;
        }
  constexpr std::uint64_t kBefore = 4, kAfter = kRate * 8 / 1000;  // the ramp is 5 ms
  int starts = 0, stops = 0, judged = 0;
  float largest = 0.0f;
  for (const auto& e : events) {
    if (!e.loop) continue;
    (e.kind == AudioMixer::VoiceEvent::Kind::Start ? starts : stops)++;
    const std::uint64_t from = e.frame > kBefore ? e.frame - kBefore : 1, to = e.frame + kAfter;
    if (to >= sides[0].size()) continue;
    if (std::any_of(struck.begin(), struck.end(), [&](const auto& s) { return s.first <= to && s.second >= from; }))
      continue;
    ++judged;
    for (const std::vector<float>& s : sides)
      for (std::uint64_t i = from; i < to; ++i) {
        const float step = std::abs(s[i] - s[i - 1]);
        EXPECT_LE(step, 0.02f) << (e.kind == AudioMixer::VoiceEvent::Kind::Start ? "start" : "stop") << " of voice "
                               << e.id << " at output frame " << e.frame << ", sample " << i;
        largest = std::max(largest, step);
        if (step > 0.02f) return;  // one failure tells the story
      }
  }
  std::printf("mission 1: %d loop starts, %d loop stops, %d edges judged, largest step there %.4f\n", starts, stops,
              judged, largest);
  EXPECT_GE(starts, 4) << "engines of the excavator and the bulldozer, the whine, the site bed";
  EXPECT_GE(stops, 2) << "the excavator's engine when the player leaves it, the whine";
  EXPECT_GE(judged, 4);
}

}  // namespace
}  // namespace ws
