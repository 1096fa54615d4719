/*
 * Drives the ad wrappers AdMob and AdMobNativeAdvance against the ad service inside a test engine,
 * and reads the results from their public ad objects and the engine's log. A load takes engine
 * time, so a test makes its request, runs about 0.6 seconds and only then shows or inspects the
 * ad. The service's options decide beforehand whether a load succeeds, fails or is not served.
 * Several tests compare the whole log, so an added, doubled or reordered line fails them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "ads/AdMob.h"
#include "ads/AdMobNativeAdvance.h"
#include "platform/ads/AdService.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

using namespace googleads;

// Has no behaviour; it gives the wrapper a live component to belong to, which a test can destroy.
class Owner : public Component {};

class AdMobTest : public test::EngineTest {
 protected:
  AdMobTest() : owner(engine.CreateObject("Owner").AddComponent<Owner>()), adMob(owner) {}
  // Starts from the current options so that the other settings survive. A fill of 0.0 makes loads
  // fail with "No fill"; set it before the request that should fail.
  void Fill(double fill) {
    AdServiceOptions o = AdService::Of(engine).options();
    o.fill = fill;
    AdService::Of(engine).SetOptions(o);
  }
  // Lets the ad play first and then presses its close button; the rewarded video test relies on
  // this to see the reward logged ahead of the close. With no screen showing, it only lets time
  // pass. The last frame gives the closing events a chance to arrive.
  void CloseAd() {
    Seconds(5.2);
    if (TestAdScreen* s = AdService::Of(engine).topScreen()) s->closeButton()->Click();
    Frames(1);
  }
  // Must stay declared before adMob: members are initialised in declaration order, and adMob is
  // built from this reference.
  Owner& owner;
  AdMob adMob;
};

// One request under one build type. The strings are plain pointers that the case does not own, so
// they must outlive the test run.
struct UnitCase {
  const char* name;
  bool debug;
  std::function<std::string(AdMob&)> request;  // makes the request, returns the unit asked for
  const char* expected;
};

class AdUnitChoiceTest : public AdMobTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(AdUnitChoiceTest, DebugBuildsAskForThePublicTestUnit) {
  // The wrapper already exists at this point, so the build type has to be read when a request is
  // made, not when the wrapper is constructed.
  engine.application().isDebugBuild = GetParam().debug;
  // The left side is a std::string, so this compares the characters and not the two pointers.
  EXPECT_EQ(GetParam().request(adMob), GetParam().expected);
}

// Lives at namespace scope because the cases below keep c_str() pointers into its strings; a
// temporary would leave them dangling.
const AdMobSettings kTestUnits;
// Debug cases pass "mine" and expect the test unit instead, while release cases expect "mine" back
// unchanged. The house slot shares its test unit with the ordinary interstitial. The function at
// the end turns each case's name into the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, AdUnitChoiceTest,
                         ::testing::Values(UnitCase{"BannerDebug", true,
                                                    [](AdMob& a) {
                                                      // No time needs to pass before reading the unit: the
                                                      // view exists and knows its id as soon as the
                                                      // request returns, long before an ad has loaded.
                                                      a.RequestBanner("mine", AdSize::Banner(), AdPosition::Top);
                                                      return a.bannerView->adUnitId();
                                                    },
                                                    kTestUnits.testBannerUnit.c_str()},
                                           UnitCase{"BannerRelease", false,
                                                    [](AdMob& a) {
                                                      a.RequestBanner("mine", AdSize::Banner(), AdPosition::Top);
                                                      return a.bannerView->adUnitId();
                                                    },
                                                    "mine"},
                                           UnitCase{"InterstitialDebug", true,
                                                    [](AdMob& a) {
                                                      a.RequestInterstitial("mine");
                                                      return a.interstitial->adUnitId();
                                                    },
                                                    kTestUnits.testInterstitialUnit.c_str()},
                                           UnitCase{"InterstitialRelease", false,
                                                    [](AdMob& a) {
                                                      a.RequestInterstitial("mine");
                                                      return a.interstitial->adUnitId();
                                                    },
                                                    "mine"},
                                           UnitCase{"HouseInterstitialDebug", true,
                                                    [](AdMob& a) {
                                                      a.RequestHouseInterstitial("mine");
                                                      return a.houseInterstitial->adUnitId();
                                                    },
                                                    kTestUnits.testInterstitialUnit.c_str()},
                                           UnitCase{"RewardedDebug", true,
                                                    [](AdMob& a) {
                                                      a.RequestRewardBasedVideo("mine");
                                                      return a.rewardBasedVideo->adUnitId();
                                                    },
                                                    kTestUnits.testRewardedVideoUnit.c_str()},
                                           UnitCase{"RewardedRelease", false,
                                                    [](AdMob& a) {
                                                      a.RequestRewardBasedVideo("mine");
                                                      return a.rewardBasedVideo->adUnitId();
                                                    },
                                                    "mine"},
                                           UnitCase{"NativeExpressDebug", true,
                                                    [](AdMob& a) {
                                                      a.RequestNativeExpressAdView("mine", AdPosition::Center);
                                                      return a.nativeExpressAdView->adUnitId();
                                                    },
                                                    kTestUnits.testNativeExpressUnit.c_str()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdMobTest, ANewInterstitialReplacesTheOldAndShowsOnlyOnceLoaded) {
  adMob.RequestInterstitial("a");
  // Lets "a" finish loading, so the refusal below shows that the second request really discarded a
  // ready ad.
  Seconds(0.6);
  adMob.RequestInterstitial("b");
  EXPECT_EQ(adMob.interstitial->adUnitId(), "b");
  EXPECT_FALSE(adMob.ShowInterstitial()) << "the new one is still loading";
  EXPECT_EQ(AdService::Of(engine).screensShowing(), 0);
  Seconds(0.6);
  EXPECT_TRUE(adMob.ShowInterstitial());
  // A shown interstitial is used up, even while it is still on the screen; showing another takes a
  // new request.
  EXPECT_FALSE(adMob.ShowInterstitial()) << "shown once";
  // The screen is counted after one more frame, not straight after the show call.
  Frames(1);
  EXPECT_EQ(AdService::Of(engine).screensShowing(), 1);
}

TEST_F(AdMobTest, TheHouseSlotIsASecondInterstitial) {
  adMob.RequestHouseInterstitial("h");
  // Refused because the load has only just begun; the same call succeeds 0.6 seconds later.
  EXPECT_FALSE(adMob.ShowHouseInterstitial());
  Seconds(0.6);
  EXPECT_TRUE(adMob.ShowHouseInterstitial());
  // The ordinary slot is still empty, so filling and showing the house slot does not touch it.
  EXPECT_EQ(adMob.interstitial, nullptr);
}

TEST_F(AdMobTest, BannerEventsBecomeLogLines) {
  adMob.RequestBanner("b", AdSize::SmartBanner(), AdPosition::Bottom);
  Seconds(0.6);
  EXPECT_TRUE(engine.log().Contains("OnAdLoaded event received."));
  // One click on the banner has to produce the opened, left and closed events together.
  engine.Find("AdBannerView")->GetComponent<Button>()->Click();
  Frames(1);
  const int from = engine.log().IndexOf("HandleAdOpened event received");
  // Ends the test if the line is missing, because the searches below start from this index.
  ASSERT_GE(from, 0);
  EXPECT_EQ(engine.log().IndexOf("HandleAdLeftApplication event received", from), from + 1);
  EXPECT_EQ(engine.log().IndexOf("HandleAdClosed event received", from), from + 2);
  // Hiding keeps the loaded view, so showing it again needs no new request.
  adMob.HideAdmobBanner();
  EXPECT_FALSE(adMob.bannerView->isShowing());
  adMob.ShowAdmobBanner();
  EXPECT_TRUE(adMob.bannerView->isShowing());
}

TEST_F(AdMobTest, AFailedBannerLogsTheClientsMessage) {
  Fill(0.0);
  adMob.RequestBanner("b", AdSize::Banner(), AdPosition::Top);
  Seconds(0.6);
  EXPECT_EQ(engine.log().lines().back(), "Interstitial Failed to load: No fill");
}

TEST_F(AdMobTest, RewardedVideoEventsAreLoggedOnceEachInOrder) {
  adMob.RequestRewardBasedVideo("r");
  // Were the handlers added on each request, every event would be logged twice and the exact
  // comparison at the end would fail.
  adMob.RequestRewardBasedVideo("r");  // handlers are not added twice
  Seconds(0.6);
  adMob.rewardBasedVideo->Show();
  CloseAd();
  const std::vector<std::string> expected{
      "HandleRewardBasedVideoLoaded event received",  "HandleRewardBasedVideoOpened event received",
      "HandleRewardBasedVideoStarted event received", "HandleRewardBasedVideoRewarded event received for 10 coins",
      "HandleRewardBasedVideoClosed event received",
  };
  // Compares the whole log: five events, one line each, and nothing else from either request.
  EXPECT_EQ(engine.log().lines(), expected);
}

TEST_F(AdMobTest, ARewardedVideoThatFailsLogsTheMessage) {
  Fill(0.0);
  adMob.RequestRewardBasedVideo("r");
  Seconds(0.6);
  // The failure is the only line: no loaded, opened or closed event goes with it.
  EXPECT_EQ(engine.log().lines(),
            (std::vector<std::string>{"HandleRewardBasedVideoFailedToLoad event received with message: No fill"}));
}

TEST_F(AdMobTest, TheNativeExpressViewIsATemplateWithHeadlineAndImage) {
  adMob.RequestNativeExpressAdView("n", AdPosition::Center);
  // The size is fixed by the request and can be read before anything has loaded.
  EXPECT_EQ(adMob.nativeExpressAdView->size().width, 360);
  EXPECT_EQ(adMob.nativeExpressAdView->size().height, 320);
  Seconds(0.6);
  EXPECT_TRUE(adMob.nativeExpressAdView->isShowing());
  // Stops before the dereference on the next line if the template made no headline object.
  ASSERT_TRUE(engine.Find("AdHeadline"));
  EXPECT_FALSE(engine.Find("AdHeadline")->GetComponent<Text>()->text.empty());
  ASSERT_TRUE(engine.Find("AdMainImage"));
  EXPECT_TRUE(engine.Find("AdMainImage")->GetComponent<RawImage>()->texture);
  adMob.HideAdmobNative();
  EXPECT_FALSE(adMob.nativeExpressAdView->isShowing());
}

TEST_F(AdMobTest, HideNativeHidesTheViewAsSoonAsItLoads) {
  // The flag is set before the request; the load still completes and is logged, but the view does
  // not stay visible.
  adMob.hideNative = true;
  adMob.RequestNativeExpressAdView("n", AdPosition::Bottom);
  Seconds(0.6);
  EXPECT_TRUE(engine.log().Contains("OnAdLoaded event received."));
  EXPECT_FALSE(adMob.nativeExpressAdView->isShowing());
}

TEST_F(AdMobTest, EventsForAGoneOwnerAreDropped) {
  adMob.RequestRewardBasedVideo("r");
  // The owner goes while the load is under way. The wrapper itself lives on as a member of the
  // fixture, so its handlers still exist when the result comes in and must stay silent on their
  // own.
  engine.Destroy(owner.gameObject());
  Seconds(0.6);
  EXPECT_TRUE(engine.log().lines().empty());
}

// ---------------------------------------------------------------- native

class NativeAdvanceTest : public test::EngineTest {
 protected:
  // Adding the component does not start it yet; that happens in the first frame. A test can
  // therefore still change the service's options here and have them apply to the component's own
  // request.
  NativeAdvanceTest() {
    GameObject& object = engine.CreateObject("NativeAd");
    image = &object.AddComponent<RawImage>();
    native = &object.AddComponent<AdMobNativeAdvance>();
    native->imgMain = image;
  }
  RawImage* image;
  AdMobNativeAdvance* native;
};

// Narrows down the arrival: after the starting frame there is no ad at 0.48 s, but there is one at
// 0.52 s. Receiving and displaying are separate steps, so the picture and headline are checked one
// frame later.
TEST_F(NativeAdvanceTest, TheAdArrivesInALaterFrameAndIsDisplayedTheFrameAfter) {
  Frames(1);  // starts
  EXPECT_EQ(engine.log().lines(), (std::vector<std::string>{"Ad ID : /6499/example/native"}));
  EXPECT_EQ(MobileAds::Of(engine).appId(), native->applicationId);
  Seconds(0.48);
  EXPECT_FALSE(native->customNativeTemplateAd) << "not yet at 0.48 s";
  Seconds(0.04);
  ASSERT_TRUE(native->customNativeTemplateAd);
  Frames(1);
  // Displaying the ad lowers the flag again, which keeps it from being displayed in every
  // following frame.
  EXPECT_FALSE(native->adLoaded);
  // This template takes its picture from the asset "Image2", and the component must hand that same
  // texture to the image.
  EXPECT_EQ(image->texture, native->customNativeTemplateAd->GetTexture2D("Image2"));
  EXPECT_EQ(native->headline, native->customNativeTemplateAd->GetText("Headline"));
  EXPECT_TRUE(engine.log().Contains("temlate id : 10085730"));
  EXPECT_TRUE(engine.log().Contains("template 2 displayed"));
}

// A template id and the log line its display should produce.
struct TemplateCase {
  const char* id;
  const char* displayed;  // empty: nothing shown
};

class NativeTemplateTest : public NativeAdvanceTest, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(NativeTemplateTest, OnlyTheTwoKnownTemplatesAreShown) {
  AdServiceOptions off;
  off.enabled = false;  // no ad of its own arrives
  AdService::Of(engine).SetOptions(off);
  // Starts the component while the service is off, so its own request brings nothing that could
  // mix with the ad handed over below.
  Frames(1);
  // Calls the handler directly, in place of the service, which lets the test choose the template
  // id.
  native->HandleCustomNativeAdLoaded({CustomNativeTemplateAd::MakeTestAd(GetParam().id)});
  Frames(1);
  std::vector<std::string> expected{std::string("temlate id : ") + GetParam().id};
  // After the id, the handler logs the names of the assets in this fixed order, also for a
  // template that is not displayed.
  for (const char* asset : {"Headline", "MainImage", "Image2", "Calltoaction"})
    expected.push_back(std::string("available assets name : ") + asset);
  const bool shown = *GetParam().displayed;
  if (shown) expected.emplace_back(GetParam().displayed);
  std::vector<std::string> got;
  // Leaves out the line the component logs when it starts, since it does not depend on the
  // template.
  for (const std::string& l : engine.log().lines())
    if (!l.starts_with("Ad ID : ")) got.push_back(l);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(image->texture != nullptr, shown);
  Frames(1);
  // The log is one line longer than the filtered list because of the start line. A known template
  // gives 1 + 4 + 1 = 6 lines against 7 in the log; a second display in the extra frame would make
  // it 8.
  EXPECT_EQ(got.size(), engine.log().lines().size() - 1) << "each arrived ad is displayed once";
}

// The prefix makes the test names readable, as the ids are bare numbers.
INSTANTIATE_TEST_SUITE_P(Cases, NativeTemplateTest,
                         ::testing::Values(TemplateCase{"10063170", "template 1 displayed"},
                                           TemplateCase{"10085730", "template 2 displayed"}, TemplateCase{"12345", ""}),
                         [](const auto& info) { return "Template" + std::string(info.param.id); });

TEST_F(NativeAdvanceTest, AFailedLoadIsLoggedAndNotRetried) {
  AdServiceOptions o;
  o.fill = 0.0;
  AdService::Of(engine).SetOptions(o);
  // Several times longer than a load takes, so a retry would have added lines to the log by now.
  Seconds(2.0);
  EXPECT_EQ(engine.log().lines(), (std::vector<std::string>{"Ad ID : /6499/example/native",
                                                            "Ad Loader fail event received with message: No fill"}));
  EXPECT_EQ(image->texture, nullptr);
}

TEST_F(NativeAdvanceTest, AClickGoesToTheMainImageAndRecordsTheImpression) {
  native->AdClicked();  // nothing has arrived: nothing to click
  EXPECT_FALSE(engine.log().Contains("Clicking on native MainImage"));
  // Covers the start, the arrival and the display of the ad, after which the same call has
  // something to click.
  Seconds(0.6);
  native->AdClicked();
  EXPECT_TRUE(engine.log().Contains("Clicking on native MainImage"));
  EXPECT_EQ(native->customNativeTemplateAd->clicks(), 1);
  EXPECT_EQ(native->customNativeTemplateAd->lastClickedAsset(), "MainImage");
  // The click above counts exactly one impression as well, although the test never records one
  // itself.
  EXPECT_EQ(native->customNativeTemplateAd->impressions(), 1);
  // Reports a click on another asset straight to the handler: the logged name has to come from the
  // argument and not be fixed to the main image.
  native->HandleCustomNativeAdClicked(*native->customNativeTemplateAd, "Headline");
  EXPECT_EQ(engine.log().lines().back(), "Native ad asset with name Headline was clicked.");
}

}  // namespace
}  // namespace ws
