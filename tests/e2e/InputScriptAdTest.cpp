// Input scripts under full-screen ads: a press closes the ad first, as a player
// has to, and the ad's close button can be pressed by name.
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "app/lib/InputScript.h"
#include "platform/ads/AdService.h"
#include "platform/ads/GoogleMobileAds.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace ws {
namespace {

class InputScriptAdTest : public test::EngineTest {
 protected:
  InputScriptAdTest() {
    GameObject& object = engine.CreateObject("PlayButton");
    object.AddComponent<Button>().AddListener([this] { ++plays; });
  }
  void Run(const char* text) {
    std::string error;
    auto script = InputScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    InputScript::Attach(engine, std::move(*script));
  }
  // A full-screen ad, up from the next frame on.
  void ShowVideo() {
    video.LoadAd(googleads::AdRequest::Builder().Build(), "v");
    Seconds(0.6);
    video.Show();
  }
  int plays = 0;
  googleads::RewardBasedVideoAd video{engine};
};

TEST_F(InputScriptAdTest, APressUnderAnAdClosesTheAdFirstOnceItCanBeClosed) {
  ShowVideo();
  Run("press PlayButton\n");
  Seconds(4.9);
  EXPECT_EQ(plays, 0) << "a video cannot be closed before its end; the button under it is not reached";
  EXPECT_EQ(AdService::Of(engine).screensShowing(), 1);
  Seconds(0.3);
  EXPECT_EQ(AdService::Of(engine).screensShowing(), 0);
  EXPECT_TRUE(engine.log().Contains("input script line 1: closing an ad first"));
  EXPECT_EQ(plays, 1);
}

TEST_F(InputScriptAdTest, TheCloseButtonCanBePressedByName) {
  ShowVideo();
  Run("wait 5.2\npress AdCloseButton\npress PlayButton\n");
  Seconds(5.4);
  EXPECT_EQ(AdService::Of(engine).screensShowing(), 0);
  EXPECT_FALSE(engine.log().Contains("input script line 3: closing an ad first"));
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(std::string(TestAdScreen::kCloseButtonName), "AdCloseButton");
}

// The ad's own backdrop is part of the ad: pressing it (as a recording of a
// click on the ad does) clicks the ad and leaves it up, instead of closing it
// first and then finding no such button.
TEST_F(InputScriptAdTest, TheAdsOwnBackdropIsPressedWithoutClosingTheAd) {
  int clicks = 0;
  Component& owner = engine.CreateObject("Listener").AddComponent<Component>();
  video.events().OnAdLeavingApplication.Add(owner, [&] { ++clicks; });
  ShowVideo();
  Run("wait 0.5\npress AdBackdrop\nwait 0.2\n");
  Seconds(0.9);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(AdService::Of(engine).screensShowing(), 1);
  EXPECT_FALSE(engine.log().Contains("input script line 2: closing an ad first"));
  EXPECT_FALSE(engine.log().ContainsPrefix("input script line 2: no active, enabled button"));
  EXPECT_FALSE(engine.application().quitRequested());
}

}  // namespace
}  // namespace ws
