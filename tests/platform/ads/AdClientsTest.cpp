/*
 * Runs the ad clients against the engine's AdService, which plays the part of the networks with
 * timed loads and a test ad screen. A client asks for a load, the answer comes about half a second
 * later on unscaled time, and showing a loaded full-screen ad uses it up and opens a screen. Loads
 * and closes are reported in later frames, so the tests run frames between an action and its
 * event. Listen writes the events to heard, which is compared as a whole sequence and cleared when
 * earlier events no longer matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/ads/AdService.h"
#include "platform/ads/AppLovin.h"
#include "platform/ads/GoogleMobileAds.h"
#include "platform/ads/StartApp.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/ads/VideoAdService.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiSystem.h"

namespace ws {
namespace {

using namespace googleads;

// The component that subscribes to the ads' events in these tests.
class Probe : public Component {};

class AdClientsTest : public test::EngineTest {
 protected:
  AdClientsTest() : probe(engine.CreateObject("Probe").AddComponent<Probe>()) {}

  AdService& service() { return AdService::Of(engine); }
  // Copies the current options, lets the caller change some and sets them again, so the rest keep
  // their values.
  void Options(std::function<void(AdServiceOptions&)> change) {
    AdServiceOptions o = service().options();
    change(o);
    service().SetOptions(o);
  }
  // Records each event of an ad's standard set as a word.
  void Listen(AdEvents& e) {
    // The probe owns these subscriptions: once its object is destroyed they are no longer called,
    // even if the ad is still on screen.
    e.OnAdLoaded.Add(probe, [this] { heard.push_back("loaded"); });
    e.OnAdFailedToLoad.Add(probe,
                           [this](const AdFailedToLoadEventArgs& a) { heard.push_back("failed: " + a.Message); });
    e.OnAdOpening.Add(probe, [this] { heard.push_back("opening"); });
    e.OnAdClosed.Add(probe, [this] { heard.push_back("closed"); });
    e.OnAdLeavingApplication.Add(probe, [this] { heard.push_back("left"); });
  }
  std::string TextOf(const char* name) {
    GameObject* o = engine.Find(name);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  // False covers three cases: no close button found, an object without a Button, and a button that
  // refuses the click. That lets a test press a button that may not be ready.
  bool PressClose() {
    GameObject* o = engine.Find(TestAdScreen::kCloseButtonName);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    return b && b->Click();
  }

  Probe& probe;
  std::vector<std::string> heard;
};

TEST_F(AdClientsTest, ALoadCompletesAfterItsLatencyInALaterFrame) {
  InterstitialAd ad(engine, "unit-1");
  Listen(ad.events());
  ad.LoadAd(AdRequest::Builder().Build());
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_TRUE(heard.empty());
  // The two waits come to 0.48 and 0.52 s, on either side of a latency of about 0.5 s. Elsewhere
  // 0.6 s is the usual wait to be past it.
  Seconds(0.48);
  EXPECT_FALSE(ad.IsLoaded()) << "not yet at 0.48 s";
  EXPECT_TRUE(heard.empty());
  Seconds(0.04);
  EXPECT_TRUE(ad.IsLoaded());
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded"}));
}

TEST_F(AdClientsTest, ALoadCompletesWhileTheGameIsPaused) {
  engine.time().timeScale = 0.0f;
  InterstitialAd ad(engine, "unit-1");
  ad.LoadAd(AdRequest::Builder().Build());
  Seconds(0.6);
  EXPECT_TRUE(ad.IsLoaded());
}

struct FailureCase {
  const char* name;
  // The share of loads that get an ad, from 0 to 1.
  double fill;
  bool network;
  const char* message;
};

class AdLoadFailureTest : public AdClientsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AdLoadFailureTest, EveryFormatReportsTheFailureAndShowsNothing) {
  const FailureCase& c = GetParam();
  Options([&](AdServiceOptions& o) {
    o.fill = c.fill;
    o.networkAvailable = c.network;
  });
  const std::string failed = std::string("failed: ") + c.message;
  InterstitialAd interstitial(engine, "i");
  BannerView banner(engine, "b", AdSize::SmartBanner(), AdPosition::Top);
  RewardBasedVideoAd& video = RewardBasedVideoAd::Instance(engine);
  Listen(interstitial.events());
  Listen(banner.events());
  Listen(video.events());
  auto loader = AdLoader::Builder("n").ForCustomNativeAd("10085730").Build(engine);
  // The loader has its own failure event, hooked up here in the same words that Listen uses, so
  // the four reports compare alike.
  loader->OnAdFailedToLoad().Add(probe,
                                 [&](const AdFailedToLoadEventArgs& a) { heard.push_back("failed: " + a.Message); });
  interstitial.LoadAd(AdRequest::Builder().Build());
  banner.LoadAd(AdRequest::Builder().Build());
  video.LoadAd(AdRequest::Builder().Build(), "v");
  loader->LoadAd(AdRequest::Builder().Build());
  Seconds(0.6);
  // Exactly four equal entries: one report per format, with no repeat and no other event.
  EXPECT_EQ(heard, (std::vector<std::string>(4, failed)));
  interstitial.Show();
  video.Show();
  EXPECT_EQ(service().screensShowing(), 0);
  EXPECT_FALSE(banner.isShowing());
  EXPECT_EQ(banner.view(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdLoadFailureTest,
                         ::testing::Values(FailureCase{"NoFill", 0.0, true, "No fill"},
                                           FailureCase{"NoNetwork", 1.0, false, "Network Error"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdClientsTest, FillDecidesAShareOfLoads) {
  Options([](AdServiceOptions& o) { o.fill = 0.5; });
  int filled = 0;
  // The callbacks write to a local variable, so the loads have to finish before the test ends; the
  // 0.6 s below see to that.
  for (int i = 0; i < 200; ++i) service().Load([&](AdLoadError e) { filled += e == AdLoadError::None ? 1 : 0; });
  Seconds(0.6);
  // With 200 loads at 0.5 the mean is 100 and the standard deviation about 7, so 70 and 130 lie
  // more than four deviations out and chance will hardly fail the test.
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
}

TEST_F(AdClientsTest, AShowOfAnUnloadedAdDoesNothing) {
  InterstitialAd ad(engine, "i");
  Listen(ad.events());
  ad.Show();
  ad.LoadAd(AdRequest::Builder().Build());
  // Tried before a load and again during one. Two frames are too short for the load to end, so
  // even "loaded" is absent from heard.
  ad.Show();
  Frames(2);
  EXPECT_EQ(service().screensShowing(), 0);
  EXPECT_TRUE(heard.empty());
}

TEST_F(AdClientsTest, AnInterstitialShowsATestAdAndClosesAsAnEventAtTimeScaleZero) {
  InterstitialAd ad(engine, "unit-42");
  Listen(ad.events());
  ad.LoadAd(AdRequest::Builder().Build());
  Seconds(0.6);
  heard.clear();
  engine.time().timeScale = 0.0f;  // shown from the pause menu
  ad.Show();
  EXPECT_FALSE(ad.IsLoaded()) << "an interstitial is shown once";
  Frames(1);
  ASSERT_EQ(service().screensShowing(), 1);
  EXPECT_EQ(TextOf("TestAdLabel"), "Test Ad");
  EXPECT_EQ(TextOf("AdNetworkName"), "Google AdMob");
  EXPECT_EQ(TextOf("AdUnit"), "unit-42");
  EXPECT_EQ(heard, (std::vector<std::string>{"opening"}));

  // Drawn above every canvas of the game.
  GameObject* screen = engine.Find(TestAdScreen::kObjectName);
  ASSERT_TRUE(screen);
  EXPECT_GE(screen->GetComponent<Canvas>()->sortingOrder, AdService::kFullScreenSortingOrder);
  EXPECT_EQ(&screen->scene(), &engine.keptScene()) << "the ad stays up across a scene load";

  ASSERT_TRUE(PressClose());
  EXPECT_EQ(heard.size(), 1u) << "the close arrives in a later frame, not inside the click";
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"opening", "closed"}));
  EXPECT_EQ(service().screensShowing(), 0);
  EXPECT_EQ(engine.Find(TestAdScreen::kObjectName), nullptr);
}

TEST_F(AdClientsTest, ACloseAfterTheListenerWentCallsNothing) {
  InterstitialAd ad(engine, "i");
  Listen(ad.events());
  ad.LoadAd(AdRequest::Builder().Build());
  Seconds(0.6);
  ad.Show();
  Frames(1);
  heard.clear();
  // Takes the listeners away while the ad is up: the close button has to work with nobody left to
  // tell.
  engine.Destroy(probe.gameObject());
  Frames(1);
  ASSERT_TRUE(PressClose());
  Frames(2);
  EXPECT_TRUE(heard.empty());
}

TEST_F(AdClientsTest, ACloseAfterTheAdObjectWasReplacedStillCloses) {
  auto ad = std::make_unique<InterstitialAd>(engine, "i");
  Listen(ad->events());
  ad->LoadAd(AdRequest::Builder().Build());
  Seconds(0.6);
  ad->Show();
  // The old ad object is destroyed here while its screen is up. The new one has no listeners, so
  // the "closed" recorded below can come only through the old ad's events, which have to outlive
  // the object.
  ad = std::make_unique<InterstitialAd>(engine, "i");  // as the mediation re-requests at once
  Frames(1);
  heard.clear();
  ASSERT_TRUE(PressClose());
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"closed"}));
}

TEST_F(AdClientsTest, ALoadForAnAdObjectThatWentIsDropped) {
  auto ad = std::make_unique<InterstitialAd>(engine, "i");
  Listen(ad->events());
  ad->LoadAd(AdRequest::Builder().Build());
  // The load is still pending when the ad goes. Its answer falls due within the 0.6 s below and
  // must not reach the destroyed object or its listeners.
  ad.reset();
  Seconds(0.6);
  EXPECT_TRUE(heard.empty());
}

TEST_F(AdClientsTest, ARewardedVideoCountsDownOnUnscaledTimeThenRewardsAndCloses) {
  RewardBasedVideoAd& video = RewardBasedVideoAd::Instance(engine);
  Listen(video.events());
  video.OnAdStarted().Add(probe, [this] { heard.push_back("started"); });
  video.OnAdRewarded().Add(probe, [this](const Reward& r) {
    heard.push_back("rewarded " + std::to_string(static_cast<int>(r.Amount)) + " " + r.Type);
  });
  video.LoadAd(AdRequest::Builder().Build(), "rv");
  Seconds(0.6);
  heard.clear();
  engine.time().timeScale = 0.0f;
  video.Show();
  Frames(1);
  TestAdScreen* screen = service().topScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(TextOf("AdFormat"), "Rewarded video");
  EXPECT_FALSE(screen->closeable());
  EXPECT_FALSE(PressClose()) << "the close button waits for the countdown";
  EXPECT_EQ(TextOf("AdCountdown"), "Ends in 5 s");
  // With the frame above and the 0.3 s below this makes just over 5.1 s, so the countdown of 5 s
  // ends between the two looks at closeable().
  Seconds(4.8);
  EXPECT_FALSE(screen->closeable()) << "not yet at 4.8 s";
  EXPECT_EQ(heard, (std::vector<std::string>{"opening", "started"}));
  Seconds(0.3);
  EXPECT_TRUE(screen->closeable());
  EXPECT_EQ(heard, (std::vector<std::string>{"opening", "started", "rewarded 10 coins"}));
  ASSERT_TRUE(PressClose());
  Frames(1);
  EXPECT_EQ(heard.back(), "closed");
}

TEST_F(AdClientsTest, TappingAnAdIsAClickThatLeavesTheApplication) {
  InterstitialAd ad(engine, "i");
  Listen(ad.events());
  ad.LoadAd(AdRequest::Builder().Build());
  Seconds(0.6);
  ad.Show();
  Frames(1);
  heard.clear();
  // The backdrop takes the tap. It reports "left" but no "closed", and the screen stays up.
  engine.Find("AdBackdrop")->GetComponent<Button>()->Click();
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"left"}));
  EXPECT_TRUE(engine.application().openedUrls().empty()) << "the local network opens no page";
  EXPECT_EQ(service().screensShowing(), 1);
}

TEST_F(AdClientsTest, ASecondFullScreenAdGoesOnTopAndTheFirstComesBackAfterIt) {
  InterstitialAd first(engine, "first");
  InterstitialAd second(engine, "second");
  first.LoadAd(AdRequest::Builder().Build());
  second.LoadAd(AdRequest::Builder().Build());
  Seconds(0.6);
  first.Show();
  second.Show();
  Frames(1);
  EXPECT_EQ(service().screensShowing(), 2);
  EXPECT_EQ(engine.FindAll(TestAdScreen::kCloseButtonName).size(), 1u) << "only the top one is on screen";
  EXPECT_EQ(TextOf("AdUnit"), "second");
  // One close button is found, that of the top ad, so this press closes "second" and the next one
  // closes "first".
  ASSERT_TRUE(PressClose());
  Frames(1);
  EXPECT_EQ(TextOf("AdUnit"), "first");
  ASSERT_TRUE(PressClose());
  Frames(1);
  EXPECT_EQ(service().screensShowing(), 0);
}

TEST_F(AdClientsTest, ABannerShowsItselfAtItsPositionOnceLoadedAndHides) {
  BannerView banner(engine, "b", AdSize::SmartBanner(), AdPosition::Top);
  Listen(banner.events());
  banner.LoadAd(AdRequest::Builder().Build());
  Frames(1);
  EXPECT_EQ(banner.view(), nullptr) << "nothing to show before it loads";
  Seconds(0.6);
  ASSERT_TRUE(banner.view());
  EXPECT_TRUE(banner.isShowing());
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded"}));
  const auto rect = UiSystem::Of(engine).RectOf(*engine.Find("AdBannerView"));
  ASSERT_TRUE(rect);
  EXPECT_FLOAT_EQ(rect->y, 0.0f) << "at the top";
  EXPECT_FLOAT_EQ(rect->width, 1280.0f) << "a smart banner is as wide as the screen";
  // Hide keeps the view and switches it off, so Show can bring it back without another load.
  banner.Hide();
  EXPECT_FALSE(banner.view()->activeSelf());
  banner.Show();
  EXPECT_TRUE(banner.view()->activeSelf());
}

TEST_F(AdClientsTest, AHiddenBannerStaysHiddenWhenItLoads) {
  BannerView banner(engine, "b", AdSize::Banner(), AdPosition::Bottom);
  banner.LoadAd(AdRequest::Builder().Build());
  // Hide comes before there is a view to switch off, so the banner has to remember it; the view is
  // there after the load, but inactive.
  banner.Hide();
  Seconds(0.6);
  ASSERT_TRUE(banner.isLoaded());
  EXPECT_FALSE(banner.isShowing());
  EXPECT_FALSE(banner.view()->activeSelf());
}

TEST_F(AdClientsTest, ANativeLoaderServesTheTemplateItAskedFor) {
  auto loader = AdLoader::Builder("/6499/example/native").ForCustomNativeAd("10085730").Build(engine);
  std::shared_ptr<CustomNativeTemplateAd> got;
  loader->OnCustomNativeTemplateAdLoaded().Add(probe, [&](const CustomNativeEventArgs& a) { got = a.nativeAd; });
  loader->LoadAd(AdRequest::Builder().Build());
  Seconds(0.6);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->GetCustomTemplateId(), "10085730");
  EXPECT_EQ(got->GetAvailableAssetNames(),
            (std::vector<std::string>{"Headline", "MainImage", "Image2", "Calltoaction"}));
  EXPECT_FALSE(got->GetText("Headline").empty());
  ASSERT_TRUE(got->GetTexture2D("Image2"));
  EXPECT_GT(got->GetTexture2D("Image2")->width, 0);
  // An unknown asset name gives null, so callers have to check before use.
  EXPECT_EQ(got->GetTexture2D("Nothing"), nullptr);
}

TEST_F(AdClientsTest, WithAdsOffNothingLoadsOrShowsAndEveryShowCountsAsDone) {
  Options([](AdServiceOptions& o) { o.enabled = false; });
  InterstitialAd ad(engine, "i");
  BannerView banner(engine, "b", AdSize::SmartBanner(), AdPosition::Top);
  Listen(ad.events());
  Listen(banner.events());
  ad.LoadAd(AdRequest::Builder().Build());
  banner.LoadAd(AdRequest::Builder().Build());
  AppLovin::Of(engine).SetSdkKey("k");
  AppLovin::Of(engine).InitializeSdk();
  VideoAdService::Of(engine).Initialize("g");
  StartApp::Of(engine).SetApplicationIdSource([] { return std::string("s"); });
  StartApp::Of(engine).ShowSplash();
  // Longer than an SDK start followed by a load, about 1 s in all, so a client that ignored the
  // switch would have had time to act.
  Seconds(2.0);
  EXPECT_TRUE(heard.empty());
  // Ready although nothing was loaded, so a caller that waits for an ad before going on is not
  // held up.
  EXPECT_TRUE(ad.IsLoaded());
  EXPECT_TRUE(AppLovin::Of(engine).HasPreloadedInterstitial());
  EXPECT_TRUE(VideoAdService::Of(engine).IsReady("video"));
  ad.Show();
  AppLovin::Of(engine).ShowInterstitial();
  VideoAdService::Of(engine).Show("video");
  Frames(2);
  EXPECT_EQ(service().screensShowing(), 0);
  EXPECT_EQ(banner.view(), nullptr);
  EXPECT_EQ(service().pendingTimers(), 0);
}

TEST_F(AdClientsTest, AppLovinNeedsAKeyStartsAfterALoadTimeAndPreloadsOneInterstitial) {
  AppLovin& applovin = AppLovin::Of(engine);
  applovin.InitializeSdk();
  EXPECT_TRUE(engine.log().Contains("AppLovin: no SDK key set; the SDK is not initialised"));
  applovin.SetSdkKey("key");
  applovin.InitializeSdk();
  applovin.PreloadInterstitial();  // waits for the SDK
  EXPECT_FALSE(applovin.HasPreloadedInterstitial());
  // The SDK start takes about 0.5 s and the waiting preload another 0.5 s after it. At 0.6 s the
  // first is done and the second is not; at 1.1 s both are.
  Seconds(0.6);
  EXPECT_TRUE(applovin.initialized());
  EXPECT_FALSE(applovin.HasPreloadedInterstitial()) << "the preload starts once the SDK is up";
  Seconds(0.5);
  ASSERT_TRUE(applovin.HasPreloadedInterstitial());
  applovin.ShowInterstitial();
  EXPECT_FALSE(applovin.HasPreloadedInterstitial());
  Frames(1);
  EXPECT_EQ(TextOf("AdNetworkName"), "AppLovin");
  ASSERT_TRUE(PressClose());
}

TEST_F(AdClientsTest, TheStartAppSplashNeedsAnApplicationIdAndClosesItself) {
  StartApp& startApp = StartApp::Of(engine);
  std::string id;
  // Captured by reference, so the id assigned further down is seen by the next ShowSplash without
  // setting the source again.
  startApp.SetApplicationIdSource([&] { return id; });
  startApp.ShowSplash();
  EXPECT_TRUE(engine.log().Contains("StartApp: no application id; the SDK cannot initialise"));
  Seconds(0.6);
  EXPECT_EQ(service().screensShowing(), 0);
  id = "123";
  startApp.ShowSplash();
  startApp.ShowSplash();  // one splash at a time
  // The splash opens once its load of about 0.5 s is over. After the two calls above, a count of 1
  // shows that the second was ignored.
  Seconds(0.52);
  ASSERT_EQ(service().screensShowing(), 1);
  EXPECT_EQ(TextOf("AdNetworkName"), "StartApp");
  // Counted from the opening at about 0.5 s, the looks fall at about 2.9 and 3.1 s, so the splash
  // closes itself after some 3 s without a press.
  Seconds(2.9);
  EXPECT_EQ(service().screensShowing(), 1) << "not yet at 2.9 s";
  Seconds(0.2);
  EXPECT_EQ(service().screensShowing(), 0);
  EXPECT_FALSE(startApp.splashPending());
}

TEST_F(AdClientsTest, TheVideoServiceNeedsSupportAndAGameIdAndLoadsAgainAfterAShow) {
  VideoAdService& video = VideoAdService::Of(engine);
  video.isSupported = false;
  video.Initialize("game");
  // Long enough for start-up and a load together, so the false results are due to isSupported and
  // not to waiting too little.
  Seconds(1.2);
  EXPECT_FALSE(video.isInitialized());
  EXPECT_FALSE(video.IsReady("video"));
  video.isSupported = true;
  video.Initialize("game");
  Seconds(0.6);
  EXPECT_TRUE(video.isInitialized());
  EXPECT_FALSE(video.IsReady("video")) << "the placement loads after start-up";
  Seconds(0.5);
  ASSERT_TRUE(video.IsReady("video"));
  EXPECT_FALSE(video.IsReady("rewardedVideo"));
  std::vector<std::string> finished;
  video.OnFinish().Add(probe, [&](const std::string& p, VideoAdService::ShowResult) { finished.push_back(p); });
  video.Show("video");
  EXPECT_FALSE(video.IsReady("video"));
  // Gets past a countdown of 5 s, the length seen with the rewarded video, so that the close
  // button takes the click.
  Seconds(5.1);
  ASSERT_TRUE(PressClose());
  Frames(1);
  EXPECT_EQ(finished, (std::vector<std::string>{"video"}));
  // No new Initialize or load call is made: the service itself fetches the next ad after a show.
  Seconds(0.6);
  EXPECT_TRUE(video.IsReady("video"));
}

}  // namespace
}  // namespace ws
