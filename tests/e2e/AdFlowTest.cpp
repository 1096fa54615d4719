// The ads of a whole run: from the consent screen through mission 1 and back to
// the main menu, played by the autoplay, which closes every ad with its close
// button as a player does.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GameStoreFixture.h"
#include "ads/TarvexSdk.h"
#include "autoplay/AutoplayRunner.h"
#include "platform/ads/AdService.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/ui/Button.h"
#include "scenes/Scenes.h"

namespace ws {
namespace {

class AdFlowTest : public ::testing::Test, protected test::GameStoreFixture {
 protected:
  void Ads(bool on, double fill) {
    AdServiceOptions o;
    o.enabled = on;
    o.fill = fill;
    AdService::Of(engine).SetOptions(o);
  }
  // Mission 1 by the autoplay, then the result panel's main-menu button.
  void PlayMissionOneAndGoBack() {
    RegisterScenes(engine);
    AutoplayOptions options;
    options.missions = {1};
    options.missionTimeLimit = 400.0;
    std::ostringstream out;
    ASSERT_EQ(RunAutoplay(engine, options, out), 0) << out.str();
    const int closedInMission = Count("autoplay: closed an ad");
    for (int i = 0; i < 600 && engine.activeScene().name != "MainMenu"; ++i) {
      // A player closes the result panel's ad before pressing Main Menu.
      if (TestAdScreen* ad = AdService::Of(engine).topScreen()) {
        if (ad->closeable() && ad->closeButton()) ad->closeButton()->Click();
      } else if (GameObject* b = engine.Find("CompleteMainMenuButton")) {
        b->GetComponent<Button>()->Click();
      }
      engine.RunFrame(1.0 / 60.0);
    }
    ASSERT_EQ(engine.activeScene().name, "MainMenu");
    engine.RunFor(1.0);
    closedByAutoplay = closedInMission;
  }
  int Count(const std::string& line) { return engine.log().Count(line); }
  // True when `lines` appear in the log in this order (others may come between).
  ::testing::AssertionResult InOrder(const std::vector<std::string>& lines) {
    int at = 0;
    for (const std::string& line : lines) {
      const int found = engine.log().IndexOf(line, at);
      if (found < 0) return ::testing::AssertionFailure() << "'" << line << "' missing after line " << at;
      at = found + 1;
    }
    return ::testing::AssertionSuccess();
  }
  // Two lines right after each other, after `from`.
  int Pair(const std::string& a, const std::string& b, int from = 0) {
    for (int i = engine.log().IndexOf(a, from); i >= 0; i = engine.log().IndexOf(a, i + 1))
      if (i + 1 < static_cast<int>(engine.log().lines().size()) &&
          engine.log().lines()[static_cast<size_t>(i + 1)] == b)
        return i;
    return -1;
  }
  int closedByAutoplay = 0;
};

TEST_F(AdFlowTest, WithAdsOnTheFlowsAdsComeInOrderAndAreClosed) {
  Ads(true, 1.0);
  PlayMissionOneAndGoBack();
  const TarvexSdk* sdk = TarvexSdk::Instance();
  ASSERT_TRUE(sdk);
  EXPECT_EQ(sdk->requests(), (std::vector<std::string>{
                                 "ShowSplashAd", "ShowBanner",    // main menu
                                 "ShowSequence 0",                // level selection (skipped: first)
                                 "ShowSequence 1", "HideBanner",  // mission start (skipped: first)
                                 "ShowSequence 2",                // 2 s after the mission is completed
                                 "ShowSequence 0",                // main-menu button
                                 "ShowSplashAd", "ShowBanner",    // main menu again
                             }));
  EXPECT_TRUE(InOrder({"OnAdLoaded event received.", "level 1", "Level Complete"}));
  const int result = Pair("1", "ADMOBINTERSTITIAL", engine.log().IndexOf("Level Complete"));
  ASSERT_GE(result, 0) << "the result panel's interstitial";
  EXPECT_GE(Pair("1", "ADMOBINTERSTITIAL", result + 2), 0) << "the main-menu button's interstitial";
  EXPECT_FALSE(engine.log().ContainsPrefix("Failed: "));
  EXPECT_GE(closedByAutoplay, 2) << "the splash ad and the result panel's interstitial";
  EXPECT_TRUE(sdk->adMob->bannerView->isShowing()) << "the banner is back on the main menu";
}

TEST_F(AdFlowTest, WithNoFillEveryRequestFallsOverAndTheGameGoesOn) {
  Ads(true, 0.0);
  PlayMissionOneAndGoBack();
  EXPECT_TRUE(InOrder({"Interstitial Failed to load: No fill", "Level Complete", "1", "ADMOBINTERSTITIAL",
                       "Failed: ADMOBINTERSTITIAL", "fail over result False"}));
  EXPECT_EQ(closedByAutoplay, 0);
  EXPECT_EQ(AdService::Of(engine).screensShowing(), 0);
}

TEST_F(AdFlowTest, WithAdsOffNothingIsLoadedOrShownAndNoRequestFails) {
  Ads(false, 1.0);
  PlayMissionOneAndGoBack();
  EXPECT_GE(Pair("1", "ADMOBINTERSTITIAL", engine.log().IndexOf("Level Complete")), 0);
  EXPECT_FALSE(engine.log().ContainsPrefix("Failed: "));
  EXPECT_FALSE(engine.log().Contains("OnAdLoaded event received."));
  EXPECT_EQ(AdService::Of(engine).loadsStarted(), 0);
  EXPECT_EQ(closedByAutoplay, 0);
}

}  // namespace
}  // namespace ws
