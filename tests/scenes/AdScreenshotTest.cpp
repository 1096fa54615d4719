// Test ads as a player sees them, rendered offscreen with real OpenGL.
#include <gtest/gtest.h>

#include "SceneTestFixture.h"
#include "platform/ads/AdService.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/backend/sdl_gl/Png.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/render/OffscreenGl.h"

namespace ws {
namespace {

using test::GameScenesTest;

// Channels run from 0 to 1. Something like (1.0, 0.8, 0.1) passes, while white fails on its blue
// channel and the dark backdrop on its red one.
bool IsBadgeYellow(Vec3 c) { return c.r > 0.85f && c.g > 0.6f && c.b < 0.3f; }

// Runs the game's scenes against an offscreen GL backend, so a test can compare the laid-out
// rectangles with the pixels drawn there.
class AdScreenshotTest : public GameScenesTest {
 protected:
  void SetUp() override {
    // Skipping in SetUp also skips the test body, so no test goes on to use a null backend.
    if (test::GlTestsDisabled()) GTEST_SKIP() << "WS_NO_GL=1";
    backend = test::MakeOffscreenBackend(engine);
    ASSERT_EQ(backend->kind(), BackendKind::Window);
  }
  // Both checks are non-fatal, and a missing name or layout gives an empty rectangle, so the later
  // checks still run and report.
  ScreenRect RectOf(const char* name) {
    GameObject* o = engine.Find(name);
    EXPECT_TRUE(o) << name;
    auto r = o ? UiSystem::Of(engine).RectOf(*o) : std::nullopt;
    EXPECT_TRUE(r) << name << " is not laid out";
    return r.value_or(ScreenRect{});
  }
  // Belongs to the derived fixture, so it is destroyed before the base fixture and the engine it
  // was made for.
  std::unique_ptr<Backend> backend;
};

TEST_F(AdScreenshotTest, AnInterstitialCoversTheResultPanel) {
  Load("Consent");  // places the mediation, which requests its ads
  Seconds(0.6);
  prefs().SetLevelUnlock(1);
  prefs().SetLevel(1);
  Load("GamePlay");
  ASSERT_TRUE(Press("CloseBriefingButton"));
  GameManager::Instance()->LevelComplete();
  // The extra 0.1 s gets past the 2 s delay, so the ad is up before the screens are counted.
  Seconds(2.1);  // the result panel's ad comes 2 s later
  ASSERT_EQ(AdService::Of(engine).screensShowing(), 1);
  ASSERT_TRUE(Obj("pnLevelComplete").activeInHierarchy()) << "the panel is underneath";
  Frames(1);
  const test::Picture pic = test::Capture(*backend);
  ASSERT_TRUE(WritePng(test::TestOutput("ad_interstitial_over_result.png").string(), pic.rgba, pic.width, pic.height));

  const ScreenRect badge = RectOf("TestAdBadge");
  // Over half of the badge's pixels must be yellow, and the lettering may take the rest: a 100 x
  // 40 badge would need more than 2000.
  EXPECT_GT(pic.Count(badge, IsBadgeYellow), static_cast<int>(badge.width * badge.height * 0.5f))
      << "the Test Ad label";
  const ScreenRect close = RectOf(TestAdScreen::kCloseButtonName);
  EXPECT_GT(close.x, 1000.0f);
  EXPECT_LT(close.y, 100.0f) << "top right, as the networks put it";
  // The backdrop hides the game in the corners.
  EXPECT_TRUE(test::Near(pic.At(4, 700), Vec3(0.05f, 0.06f, 0.08f), 0.05f));
  // A player's tap on the close button closes it.
  EXPECT_TRUE(UiSystem::Of(engine).Click(close.center()));
  // The click is taken at once, and a frame is run before checking that the screen has gone.
  Frames(1);
  EXPECT_EQ(AdService::Of(engine).screensShowing(), 0);
}

TEST_F(AdScreenshotTest, TheBannerSitsAcrossTheTopOfTheMainMenu) {
  Load("Consent");
  Seconds(0.6);
  Load("MainMenu");
  Seconds(0.6);  // the splash ad arrives; a player skips it
  ASSERT_TRUE(AdService::Of(engine).topScreen());
  // The splash has to be closed before the capture, or it would cover the banner. It also leaves
  // the banner's badge as the one to find, since full-screen ads use the name TestAdBadge too.
  ASSERT_TRUE(UiSystem::Of(engine).Click(RectOf(TestAdScreen::kCloseButtonName).center()));
  Frames(2);
  ASSERT_EQ(AdService::Of(engine).screensShowing(), 0);
  const test::Picture pic = test::Capture(*backend);
  ASSERT_TRUE(WritePng(test::TestOutput("ad_banner_over_main_menu.png").string(), pic.rgba, pic.width, pic.height));

  const ScreenRect banner = RectOf("AdBannerView");
  EXPECT_FLOAT_EQ(banner.y, 0.0f);
  EXPECT_FLOAT_EQ(banner.width, 1280.0f);
  // Near-white must fill more than half of the strip, which leaves room for its text and badge.
  EXPECT_GT(pic.Count(banner, [](Vec3 c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }),
            static_cast<int>(banner.width * banner.height * 0.5f))
      << "a light strip";
  const ScreenRect badge = RectOf("TestAdBadge");
  EXPECT_GT(pic.Count(badge, IsBadgeYellow), static_cast<int>(badge.width * badge.height * 0.5f));
  // Below the strip the menu is as it was: its title is not covered.
  EXPECT_GT(RectOf("Title").y, banner.y + banner.height);
}

// Pausing sets timeScale to 0, so a countdown on game time would stand still; the ad has to run on
// unscaled time. Closing it must leave the game paused.
TEST_F(AdScreenshotTest, AVideoFromThePauseMenuCountsDownWhileTheGameIsPaused) {
  Load("Consent");
  Seconds(0.6);
  prefs().SetLevelUnlock(1);
  prefs().SetLevel(1);
  Load("GamePlay");
  ASSERT_TRUE(Press("CloseBriefingButton"));
  TarvexSdk* sdk = TarvexSdk::Instance();
  ASSERT_TRUE(sdk);
  // Set before the pause button is pressed, because the ad that follows the press depends on this
  // count.
  sdk->adSequences[2].count = 1;  // the rewarded video's turn
  ASSERT_TRUE(Press("PauseButton"));
  ASSERT_EQ(engine.time().timeScale, 0.0f);
  Seconds(2.0);
  TestAdScreen* video = AdService::Of(engine).topScreen();
  ASSERT_TRUE(video);
  EXPECT_EQ(engine.Find("AdCountdown")->GetComponent<Text>()->text, "Ends in 3 s");
  const test::Picture pic = test::Capture(*backend);
  ASSERT_TRUE(WritePng(test::TestOutput("ad_video_over_pause.png").string(), pic.rgba, pic.width, pic.height));
  // 2 s in, with 3 s left, the click is refused and the ad stays up.
  EXPECT_FALSE(UiSystem::Of(engine).Click(RectOf(TestAdScreen::kCloseButtonName).center()))
      << "the close button waits for the end of the video";
  // Together with the first 2.0 s this makes 5.1 s, just past the 3 s that were still shown.
  Seconds(3.1);
  EXPECT_TRUE(UiSystem::Of(engine).Click(RectOf(TestAdScreen::kCloseButtonName).center()));
  Frames(1);
  EXPECT_EQ(AdService::Of(engine).screensShowing(), 0);
  EXPECT_TRUE(Obj("pnPause").activeInHierarchy()) << "back on the pause panel";
  // Time must still be stopped: closing the ad returns to the pause panel and does not resume
  // play.
  EXPECT_EQ(engine.time().timeScale, 0.0f);
}

}  // namespace
}  // namespace ws
