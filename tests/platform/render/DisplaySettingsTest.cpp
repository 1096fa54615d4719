#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/FramePacer.h"
#include "platform/render/FrameStatistics.h"
#include "platform/render/RenderScaleController.h"

namespace ws::test {
namespace {

constexpr double kBudget = 16.7;

// Feeds `frames` frames of `ms` each; returns the scale after them.
float Feed(RenderScaleController& c, int frames, double ms) {
  for (int i = 0; i < frames; ++i) c.Update(ms, kBudget);
  return c.scale();
}

TEST(RenderScaleControllerTest, HoldsFullScaleWhileFramesAreWithinBudget) {
  RenderScaleController c;
  EXPECT_FLOAT_EQ(Feed(c, 100, 12.0), 1.0f);
  EXPECT_FLOAT_EQ(Feed(c, 100, 16.5), 1.0f);
}

TEST(RenderScaleControllerTest, StepsDownOnlyOnceAWindowOfFramesIsOverBudget) {
  RenderScaleController c;
  // Not yet: one frame short of a full window of slow frames.
  EXPECT_FLOAT_EQ(Feed(c, RenderScaleController::kWindow - 1, 30.0), 1.0f);
  // Then straight to the scale that fits: 1 * sqrt(16.7 * 0.85 / 30) = 0.688, in whole steps.
  EXPECT_FLOAT_EQ(Feed(c, 1, 30.0), 0.65f);
  // The new scale is judged on its own frames: not yet after one more slow one.
  EXPECT_FLOAT_EQ(Feed(c, 1, 30.0), 0.65f);
}

TEST(RenderScaleControllerTest, OneSlowFrameAmongQuickOnesChangesNothing) {
  RenderScaleController c;
  for (int i = 0; i < 10; ++i) {
    Feed(c, RenderScaleController::kWindow - 1, 12.0);
    Feed(c, 1, 45.0);
  }
  EXPECT_FLOAT_EQ(c.scale(), 1.0f);
}

TEST(RenderScaleControllerTest, NeverGoesBelowItsFloorOrAboveFullScale) {
  RenderScaleController c(0.5f);
  EXPECT_FLOAT_EQ(Feed(c, 200, 200.0), 0.5f);
  RenderScaleController quick(0.5f);
  EXPECT_FLOAT_EQ(Feed(quick, 200, 1.0), 1.0f);
}

TEST(RenderScaleControllerTest, CreepsBackUpWhenWellUnderBudgetAndHoldsInBetween) {
  RenderScaleController c(0.5f);
  Feed(c, 200, 200.0);
  ASSERT_FLOAT_EQ(c.scale(), 0.5f);
  // Between 70 % and 100 % of the budget: hold (hysteresis).
  EXPECT_FLOAT_EQ(Feed(c, 200, 14.0), 0.5f);
  // Under 70 %: one step per window of frames, not yet before the window is full.
  EXPECT_FLOAT_EQ(Feed(c, RenderScaleController::kWindow - 1, 9.0), 0.5f);
  EXPECT_FLOAT_EQ(Feed(c, 1, 9.0), 0.55f);
  EXPECT_FLOAT_EQ(Feed(c, RenderScaleController::kWindow, 9.0), 0.6f);
}

TEST(RenderScaleControllerTest, ResetStartsAgainAtFullScaleAndIgnoresNonsense) {
  RenderScaleController c;
  Feed(c, 50, 60.0);
  ASSERT_LT(c.scale(), 1.0f);
  c.Reset();
  EXPECT_FLOAT_EQ(c.scale(), 1.0f);
  EXPECT_FLOAT_EQ(Feed(c, 50, std::numeric_limits<double>::quiet_NaN()), 1.0f);
  EXPECT_FLOAT_EQ(Feed(c, 50, -5.0), 1.0f);
}

// Frames whose cost is split as the backend measures it: a fixed part, the 3D
// view (its cost goes with the square of the scale) and the stretch below full scale.
struct Machine {
  double fixedMs, viewAtFullMs, stretchMs;
  FrameCost At(float scale) const {
    const double view = viewAtFullMs * scale * scale;
    return {fixedMs + view + (scale < 1.0f ? stretchMs : 0.0), view, scale < 1.0f ? stretchMs : 0.0};
  }
};

float Settle(RenderScaleController& c, const Machine& m, int frames = 600) {
  for (int i = 0; i < frames; ++i) c.Update(m.At(c.scale()), kBudget);
  return c.scale();
}

TEST(RenderScaleControllerTest, ScalesOnlyTheViewAndOnlyWhereItPaysForTheStretch) {
  struct Case {
    const char* what;
    Machine machine;
    float expect;
  };
  const Case cases[] = {
      // 6 + 20 s^2 + 2 <= 14.2 at s = 0.55 -> floor 0.6 gives 15.2: the quickest the floor allows.
      {"a large fixed part: to the floor, since lower is still quicker", {6.0, 20.0, 2.0}, 0.6f},
      // Aiming at 14.2 ms with the stretch not yet seen: 4 + 14 s^2 -> 0.85,
      // where 4 + 10.1 + 1 = 15.1 ms is within budget, so it holds.
      {"mostly view: the largest scale that fits", {4.0, 14.0, 1.0}, 0.85f},
      // 12 + 6 s^2 + 4: at 0.6 that is 18.2, worse than 18 at full scale.
      {"the stretch costs more than scaling saves: full scale", {12.0, 6.0, 4.0}, 1.0f},
      {"within budget: full scale", {5.0, 8.0, 3.0}, 1.0f},
  };
  for (const Case& c : cases) {
    RenderScaleController controller(0.6f);
    EXPECT_FLOAT_EQ(Settle(controller, c.machine), c.expect) << c.what;
  }
}

TEST(RenderScaleControllerTest, GoesBackToFullScaleOnceTheStretchIsMeasuredToCostMore) {
  // Before the stretch has been seen it is taken as free, so the first step
  // down is tried; measured at 5 ms it costs more than the 3 ms the view saves.
  RenderScaleController c(0.6f);
  const Machine m{14.0, 5.0, 5.0};
  float lowest = 1.0f;
  for (int i = 0; i < 200; ++i) {
    c.Update(m.At(c.scale()), kBudget);
    lowest = std::min(lowest, c.scale());
  }
  EXPECT_LT(lowest, 1.0f);
  EXPECT_FLOAT_EQ(c.scale(), 1.0f);
  // And it stays there.
  EXPECT_FLOAT_EQ(Settle(c, m), 1.0f);
}

TEST(FrameStatisticsTest, MedianAndP95OverTheLastFramesOnly) {
  FrameStatistics s;
  EXPECT_EQ(s.Median(), 0.0);
  for (int i = 1; i <= 100; ++i) s.Add(i);
  EXPECT_NEAR(s.Median(), 50.5, 0.6);
  EXPECT_NEAR(s.P95(), 95.0, 1.0);
  // A full window of newer frames pushes the old ones out.
  for (int i = 0; i < FrameStatistics::kWindow; ++i) s.Add(7.0);
  EXPECT_EQ(s.count(), FrameStatistics::kWindow);
  EXPECT_EQ(s.Median(), 7.0);
  EXPECT_EQ(s.P95(), 7.0);
}

TEST(DisplaySettingsTest, RenderScaleIsFixedWithinRangeOrAutomatic) {
  Engine engine;
  DisplaySettings& d = DisplaySettings::Of(engine);
  EXPECT_TRUE(d.automaticRenderScale());
  struct Case {
    float asked;
    float got;  // 0: automatic
  } cases[] = {{0.75f, 0.75f}, {1.0f, 1.0f},  {3.0f, 1.0f},         {0.1f, 0.25f},
               {0.0f, 0.0f},   {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
  for (const Case& c : cases) {
    d.SetRenderScale(c.asked);
    EXPECT_FLOAT_EQ(d.renderScale(), c.got) << c.asked;
    EXPECT_EQ(d.automaticRenderScale(), c.got == 0.0f) << c.asked;
  }
}

TEST(DisplaySettingsTest, WindowRequestsBumpTheVersionAndReportsDoNot) {
  Engine engine;
  DisplaySettings& d = DisplaySettings::Of(engine);
  const auto v0 = d.windowVersion();
  d.SetWindowSize(1920, 1080);
  EXPECT_EQ(d.windowVersion(), v0 + 1);
  EXPECT_EQ(d.windowWidth(), 1920);
  d.SetWindowSize(0, 500);  // nonsense: ignored
  EXPECT_EQ(d.windowVersion(), v0 + 1);
  EXPECT_EQ(d.windowWidth(), 1920);
  d.SetFullscreen(true);
  EXPECT_EQ(d.windowVersion(), v0 + 2);
  d.NoteWindow(800, 600, false);
  EXPECT_EQ(d.windowVersion(), v0 + 2);
  EXPECT_EQ(d.windowWidth(), 800);
  EXPECT_FALSE(d.fullscreen());
}

TEST(DisplaySettingsTest, QualityNamesAndPresets) {
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
    EXPECT_EQ(ParseRenderQuality(RenderQualityName(q)), q);
  EXPECT_FALSE(ParseRenderQuality("ultra"));
  EXPECT_FALSE(ParseRenderQuality("Low"));
  const QualityPreset low = QualityPreset::For(RenderQuality::Low);
  const QualityPreset medium = QualityPreset::For(RenderQuality::Medium);
  const QualityPreset high = QualityPreset::For(RenderQuality::High);
  EXPECT_EQ(low.cascades, 1);
  EXPECT_EQ(medium.cascades, 2);
  EXPECT_GT(high.shadowMapSize, medium.shadowMapSize);
  EXPECT_GT(high.shadowTaps, medium.shadowTaps);
  EXPECT_EQ(DisplaySettings::kDefaultQuality, RenderQuality::Medium);
}

}  // namespace
}  // namespace ws::test

namespace ws::test {
namespace {

using std::chrono::milliseconds;

TEST(FramePacerTest, SleepsTheRestOfThePeriodAndNeverCatchesUp) {
  FramePacer pacer;
  const FramePacer::Clock::time_point t0{};
  const auto period = std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(0.02));
  EXPECT_EQ(pacer.AfterPresent(t0, 50), FramePacer::Clock::duration::zero()) << "the first frame starts the count";
  // A quick frame (5 ms) waits out the rest of its 20 ms.
  EXPECT_EQ(pacer.AfterPresent(t0 + milliseconds(5), 50), period - milliseconds(5));
  // The next one is due 20 ms after the last was due, not after it woke.
  EXPECT_EQ(pacer.AfterPresent(t0 + period + milliseconds(1), 50), period - milliseconds(1));
  // A late frame (50 ms) does not sleep, and the one after it counts from then.
  const auto late = t0 + 2 * period + milliseconds(50);
  EXPECT_EQ(pacer.AfterPresent(late, 50), FramePacer::Clock::duration::zero());
  EXPECT_EQ(pacer.AfterPresent(late + milliseconds(2), 50), period - milliseconds(2));
}

TEST(FramePacerTest, NoCapNeverSleeps) {
  FramePacer pacer;
  const FramePacer::Clock::time_point t0{};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(pacer.AfterPresent(t0 + milliseconds(i), 0), FramePacer::Clock::duration::zero());
  // Turning the cap on counts from the first capped frame.
  EXPECT_EQ(pacer.AfterPresent(t0 + milliseconds(10), 60), FramePacer::Clock::duration::zero());
  EXPECT_GT(pacer.AfterPresent(t0 + milliseconds(11), 60), milliseconds(15));
}

}  // namespace
}  // namespace ws::test
