// No heap allocation of ours in steady play: mission 1 driven through the
// offscreen window (3D view with shadows, mini-map, HUD and its texts), every
// C++ allocation counted over a stretch of frames after a warm-up. Mesa and SDL
// allocate with malloc and are not counted. This program has the counting
// operator new to itself, so no other test pays for it.
#include <gtest/gtest.h>

#include "bench/CountingNew.h"
#include "platform/render/DisplaySettings.h"
#include "platform/replay/InputRecorder.h"
#include "tests/platform/render/OffscreenGl.h"
#include "tests/scenes/MissionSceneFixture.h"

namespace ws::test {
namespace {

struct Case {
  const char* name;
  RenderQuality quality;
  float renderScale;  // 0: full scale, as pictures for tests are drawn
};

class SteadyFrameAllocationsTest : public MissionSceneTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Frames measured after the warm-up; the warm-up lets every list, cache and
  // shader reach its working size.
  static constexpr int kWarmup = 90;
  static constexpr int kMeasured = 45;

  // Drives, turns and swings the arm: the camera, shadows and mini-map move.
  // Returns the frames that allocated.
  int Play(int frames, int from, long long* allocations = nullptr) {
    int allocating = 0;
    for (int i = from; i < from + frames; ++i) {
      Hold("Throttle", 1.0f);
      Hold("Steering", (i / 40) % 2 == 0 ? 1.0f : -1.0f);
      Hold("ExcvatorBody", (i / 25) % 2 == 0 ? 1.0f : 0.0f);
      const long long before = bench::Allocations();
      engine.RunFrame(kStep);
      const long long made = bench::Allocations() - before;
      if (made > 0) ++allocating;
      if (allocations) *allocations += made;
    }
    return allocating;
  }
};

TEST_P(SteadyFrameAllocationsTest, DrivingMissionOneAllocatesNothingOnceWarm) {
  WS_REQUIRE_GL();
  const Case c = GetParam();
  BackendOptions options;
  options.width = 1280;
  options.height = 720;
  if (c.renderScale > 0.0f) options.adaptOffscreen = true;  // draw as a window would, below full scale
  auto backend = MakeOffscreenBackend(engine, options);
  ASSERT_EQ(backend->kind(), BackendKind::Window);
  DisplaySettings& display = DisplaySettings::Of(engine);
  display.SetQuality(c.quality);
  if (c.renderScale > 0.0f) display.SetRenderScale(c.renderScale);
  StartMission(1);
  Play(kWarmup, 0);

  long long allocations = 0;
  const int allocating = Play(kMeasured, kWarmup, &allocations);
  backend->Finish();

  // A label or a letter seen for the first time fills a cache once (the
  // distance to the goal coming into view, say); anything that allocates
  // every frame shows up in every frame.
  EXPECT_LE(allocating, kMeasured / 10) << allocations << " C++ heap allocations in " << allocating << " of "
                                        << kMeasured << " steady frames";
  const RenderStats stats = backend->lastFrameStats();
  EXPECT_GT(stats.drawCalls, 10) << "the scene and the HUD were drawn";
  if (c.renderScale > 0.0f) {
    EXPECT_NEAR(stats.renderScale, c.renderScale, 0.01f);
  }
}

// The work view coming in is an event, not a frame of steady play, but a
// player swings the arm every few seconds: choosing the standpoint (rays,
// other machines' drawn bounds) must allocate nothing once it has been done.
class WorkViewAllocationsTest : public MissionSceneTest {
 protected:
  // Swings for `swing` frames, then rests until the view has gone back.
  long long SwingAndRest(int swing) {
    const long long before = bench::Allocations();
    Hold("ExcvatorBody", 1.0f);
    for (int i = 0; i < swing; ++i) engine.RunFrame(kStep);
    Hold("ExcvatorBody", 0.0f);
    for (int i = 0; i < 130; ++i) engine.RunFrame(kStep);  // past the 2 s the view holds
    return bench::Allocations() - before;
  }
};

TEST_F(WorkViewAllocationsTest, TheWorkViewComesAgainWithoutAllocating) {
  WS_REQUIRE_GL();
  BackendOptions options;  // small: what is drawn does not change what is allocated
  options.width = 640;
  options.height = 360;
  auto backend = MakeOffscreenBackend(engine, options);
  ASSERT_EQ(backend->kind(), BackendKind::Window);
  StartMission(1);
  for (int i = 0; i < 60; ++i) engine.RunFrame(kStep);
  SwingAndRest(10);  // the first time fills the lists
  SwingAndRest(10);
  EXPECT_EQ(SwingAndRest(10), 0) << "C++ heap allocations while the work view came in and went";
}

// The shipped game always records the player's input (the pause menu can
// save a replay): holding an axis steady writes nothing and must allocate
// nothing either, frame after frame.
class RecorderAllocationsTest : public MissionSceneTest {};

TEST_F(RecorderAllocationsTest, NothingIsAllocatedWhileAxesAreHeldSteady) {
  InputRecorder::Install(engine);
  StartMission(1);
  Hold("Throttle", 1.0f);
  Hold("Steering", -1.0f);
  for (int i = 0; i < 60; ++i) engine.RunFrame(kStep);
  const long long before = bench::Allocations();
  for (int i = 0; i < 60; ++i) engine.RunFrame(kStep);
  EXPECT_EQ(bench::Allocations() - before, 0) << "C++ heap allocations in 60 frames with two axes held";
  EXPECT_NE(InputRecorder::Find(engine)->Text().find("axis Throttle 1"), std::string::npos) << "and it did record";
}

INSTANTIATE_TEST_SUITE_P(Cases, SteadyFrameAllocationsTest,
                         ::testing::Values(Case{"MediumFullScale", RenderQuality::Medium, 0.0f},
                                           Case{"HighHalfScale", RenderQuality::High, 0.5f},
                                           Case{"LowFullScale", RenderQuality::Low, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ws::test
