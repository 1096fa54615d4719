/*
 * Drives the ad mediation singleton in a test engine and checks what the game's requests lead to:
 * logged lines, ads on screen, the banner, opened pages and analytics calls. A test builds
 * settings from ad sequences, wakes the singleton with them, lets time pass where networks must
 * load, then asks for a sequence by index and compares the lines it logged. The rotation counter
 * lives in the singleton, so the order of requests within a test decides what is expected. The
 * first line of a request is the counter after it has moved on, the second the network whose turn
 * it was.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "MediationFixture.h"
#include "ads/CrossPromo.h"
#include "platform/ads/AnalyticsService.h"
#include "platform/ads/AppLovin.h"
#include "platform/ads/VideoAdService.h"

namespace ws {
namespace {

using test::MediationTest;
using test::Sequence;
using Lines = std::vector<std::string>;
// EMPTY is an entry in its own right: its turn logs the index and the name, shows nothing and does
// not count as a failure.
constexpr AdNetwork kEmpty = AdNetwork::EMPTY;
constexpr AdNetwork kAdmob = AdNetwork::ADMOBINTERSTITIAL;
constexpr AdNetwork kHouse = AdNetwork::TARVEXINTERSTITIAL;
constexpr AdNetwork kRewarded = AdNetwork::ADMOBREWARDEDVIDEO;
constexpr AdNetwork kAppLovin = AdNetwork::APPLOVIN;
constexpr AdNetwork kVideo = AdNetwork::VIDEOADS;

struct RotationCase {
  const char* name;
  AdSequence sequence;
  std::vector<Lines> requests;  // the lines of each request in turn
};

class RotationTest : public MediationTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationTest, EachRequestTakesTheNextNetworkOfTheSequence) {
  const RotationCase& c = GetParam();
  Wake(Settings({c.sequence}));
  Seconds(1.2);  // every network has loaded
  for (size_t i = 0; i < c.requests.size(); ++i) {
    EXPECT_EQ(Request(0), c.requests[i]) << "request " << i + 1;
    // The ad has to be closed and its network loaded again before the sequence comes round. With
    // two networks the third request asks ADMOBINTERSTITIAL a second time, and without the wait it
    // could fail and log extra lines.
    CloseAds();
    Seconds(1.2);
  }
}

const Lines kSkipped{};
// The index wraps at the length of the sequence: two networks log 1, 0, 1, and the last of four
// logs 0. A skipped first request logs nothing and leaves the index alone, so the request after it
// still takes the first network and logs 1. The EMPTY case names VIDEOADS as its fail-over to show
// that an empty turn does not reach for it. VIDEOADS writes its mediation line even when its ad
// does show.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotationTest,
    ::testing::Values(
        RotationCase{"TwoNetworksTakeTurns",
                     Sequence({kAdmob, kHouse}),
                     {{"1", "ADMOBINTERSTITIAL"}, {"0", "TARVEXINTERSTITIAL"}, {"1", "ADMOBINTERSTITIAL"}}},
        RotationCase{"SkipFirstIsConsumedOnce",
                     Sequence({kHouse, kEmpty}, kEmpty, true),
                     {kSkipped, {"1", "TARVEXINTERSTITIAL"}, {"0", "EMPTY"}, {"1", "TARVEXINTERSTITIAL"}}},
        RotationCase{"WithoutSkipFirstTheFirstRequestShows",
                     Sequence({kHouse, kEmpty}),
                     {{"1", "TARVEXINTERSTITIAL"}, {"0", "EMPTY"}}},
        RotationCase{
            "EmptyShowsNothingAndDoesNotFallOver", Sequence({kEmpty}, kVideo), {{"0", "EMPTY"}, {"0", "EMPTY"}}},
        RotationCase{"EveryNetworkThatHasAnAdShowsIt",
                     Sequence({kAdmob, kRewarded, kAppLovin, kVideo}),
                     {{"1", "ADMOBINTERSTITIAL"},
                      {"2", "ADMOBREWARDEDVIDEO"},
                      {"3", "APPLOVIN"},
                      {"0", "VIDEOADS", "Please use admob mediation"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationTest, ShownAdsAreTheNetworksOwn) {
  Wake(Settings({Sequence({kAdmob, kRewarded, kAppLovin, kVideo})}));
  Seconds(1.2);
  for (const char* network : {"Google AdMob", "Google AdMob", "AppLovin", "Video Ads"}) {
    Request(0);
    Frames(1);
    ASSERT_EQ(screens(), 1) << network;
    EXPECT_EQ(engine.Find("AdNetworkName")->GetComponent<Text>()->text, network);
    CloseAds();
    Seconds(1.2);
  }
}

struct FailOverCase {
  const char* name;
  AdNetwork failOver;
  bool failOverReady;
  Lines lines;
};

class FailOverTest : public MediationTest, public ::testing::WithParamInterface<FailOverCase> {};

// The interstitial is asked for before it has loaded, so it fails.
TEST_P(FailOverTest, AFailingNetworkFallsOverOnceAndTheNextRequestMovesOn) {
  const FailOverCase& c = GetParam();
  Ads(1.0);
  // The fail-over network is set up by its own sequence, so it can be ready.
  Wake(Settings({Sequence({kAdmob, kHouse}, c.failOver), Sequence({c.failOver})}));
  if (c.failOverReady) {
    Seconds(1.2);
    // The wait has loaded the interstitial along with the fail-over network, so it is requested
    // afresh. Otherwise the first network would show its ad and the fail-over would not be
    // reached.
    TarvexSdk::Instance()->adMob->RequestInterstitial("another");  // loading again: not ready
  }
  EXPECT_EQ(Request(0), c.lines);
  CloseAds();
  // The failed turn already moved the counter from 0 to 1, so this one takes the second network
  // and wraps to 0, however the fail-over ended.
  EXPECT_EQ(Request(0), (Lines{"0", "TARVEXINTERSTITIAL"})) << "the rotation moved on";
}

// A fail-over that cannot show is asked again after its result is logged, which is why the
// VIDEOADS line stands on both sides of the False result. One that shows is asked once.
// TARVEXINTERSTITIAL succeeds with no time to load, and a fail-over equal to the network that
// failed is not tried, so no result line follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailOverTest,
    ::testing::Values(FailOverCase{"FailOverNotReadyIsTriedTwice",
                                   kVideo,
                                   false,
                                   {"1", "ADMOBINTERSTITIAL", "Failed: ADMOBINTERSTITIAL", "Please use admob mediation",
                                    "fail over result False", "Please use admob mediation"}},
                      FailOverCase{"FailOverThatShowsIsTriedOnce",
                                   kVideo,
                                   true,
                                   {"1", "ADMOBINTERSTITIAL", "Failed: ADMOBINTERSTITIAL", "Please use admob mediation",
                                    "fail over result True"}},
                      FailOverCase{"TheHouseAdNeverFails",
                                   kHouse,
                                   false,
                                   {"1", "ADMOBINTERSTITIAL", "Failed: ADMOBINTERSTITIAL", "fail over result True"}},
                      FailOverCase{"FailOverEqualToTheFailingNetworkOnlyLogs",
                                   kAdmob,
                                   false,
                                   {"1", "ADMOBINTERSTITIAL", "Failed: ADMOBINTERSTITIAL"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Ids count from 0, so with a single sequence 1 is already out of range. A refused id logs nothing
// and leaves the rotation where it was.
TEST_F(MediationTest, AnIdBeyondTheListIsIgnored) {
  Wake(Settings({Sequence({kHouse, kEmpty})}));
  for (int id : {1, 2, 7, -1}) EXPECT_EQ(Request(id), Lines{}) << id;
  EXPECT_EQ(TarvexSdk::Instance()->adSequences[0].count, 0) << "no sequence moved";
  EXPECT_EQ(Request(0), (Lines{"1", "TARVEXINTERSTITIAL"}));
}

TEST_F(MediationTest, ASequenceWithoutNetworksIsIgnored) {
  Wake(Settings({Sequence({})}));
  EXPECT_EQ(Request(0), Lines{});
}

// Both the lists and the fail-over entries lead to a set-up. AppLovin stands in the first list and
// is the second sequence's fail-over, hence two initialize calls, yet its service starts once.
TEST_F(MediationTest, EveryNamedNetworkIsSetUpOnceWhenTheSingletonWakes) {
  Wake(Settings({Sequence({kAdmob, kAppLovin, kVideo}, kRewarded), Sequence({kAdmob, kVideo, kRewarded}, kAppLovin)}));
  TarvexSdk* sdk = TarvexSdk::Instance();
  ASSERT_TRUE(sdk);
  EXPECT_TRUE(sdk->initialized);
  EXPECT_TRUE(sdk->initAdmobBanner);
  EXPECT_TRUE(sdk->initAdmobInterstitial);
  EXPECT_TRUE(sdk->initAdmobRewarded);
  EXPECT_EQ(sdk->admobInterstitialID, "interstitial-unit");
  EXPECT_EQ(sdk->applovinSdkKey, "applovin-key");
  EXPECT_EQ(AppLovin::Of(engine).initializeCalls(), 2) << "once for every place a sequence names it";
  EXPECT_EQ(AppLovin::Of(engine).starts(), 1);
  EXPECT_EQ(VideoAdService::Of(engine).starts(), 1);
  // Banner, interstitial, rewarded video: one load each.
  EXPECT_EQ(AdService::Of(engine).loadsStarted(), 3);
  const googleads::InterstitialAd* interstitial = sdk->adMob->interstitial.get();
  for (int i = 0; i < 3; ++i) TarvexSdk::Instance();
  EXPECT_EQ(sdk->adMob->interstitial.get(), interstitial);
  EXPECT_EQ(AdService::Of(engine).loadsStarted(), 3) << "Instance does not set anything up again";
  EXPECT_EQ(engine.application().sleepTimeout, -1) << "the screen never sleeps";
}

TEST_F(MediationTest, ALaterCopyRemovesItselfAndTheFirstKeepsItsState) {
  TarvexSdk& first = Wake(Settings({Sequence({kHouse, kEmpty})}));
  Request(0);
  TarvexSdk& second = Wake(Settings({Sequence({kEmpty})}));
  EXPECT_EQ(TarvexSdk::Instance(), &first);
  Frames(1);
  EXPECT_EQ(engine.FindAll("TarvexSdk").size(), 1u);
  (void)second;
  // The first copy's counter stood at 1 after the earlier request, so this one takes its second
  // entry and wraps to 0. A counter set back to the start would log 1 and TARVEXINTERSTITIAL.
  EXPECT_EQ(Request(0), (Lines{"0", "EMPTY"}));
  EXPECT_EQ(&first.gameObject().scene(), &engine.keptScene());
}

// The banner comes with waking, even when there are no sequences, and its place is fixed by that
// first request. ShowBanner then brings back the same view without a new load, so a position set
// later does not move it.
TEST_F(MediationTest, TheBannerIsRequestedOnceWhereItFirstWas) {
  Wake(Settings({}));
  TarvexSdk* sdk = TarvexSdk::Instance();
  Seconds(0.6);
  const googleads::BannerView* banner = sdk->adMob->bannerView.get();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->position(), BannerPosition::Bottom);
  EXPECT_EQ(banner->size().type, googleads::AdSize::Type::SmartBanner);
  const int loads = AdService::Of(engine).loadsStarted();
  sdk->admobBannerPosition = BannerPosition::Top;  // as the main menu does
  sdk->ShowBanner();
  sdk->ShowBanner();
  EXPECT_EQ(sdk->adMob->bannerView.get(), banner);
  EXPECT_EQ(banner->position(), BannerPosition::Bottom);
  EXPECT_EQ(AdService::Of(engine).loadsStarted(), loads);
  EXPECT_TRUE(banner->isShowing());
  sdk->HideBanner();
  EXPECT_FALSE(banner->isShowing());
  sdk->ShowBanner();
  EXPECT_TRUE(banner->isShowing());
  EXPECT_TRUE(engine.log().Contains("OnAdLoaded event received."));
}

// A size that is no member of the enumeration gives no banner view, although the banner still
// counts as set up. ShowBanner and HideBanner must cope with the null view, and no load may start.
TEST_F(MediationTest, ABannerSizeOutsideItsMembersLeavesTheGameWithoutABanner) {
  TarvexSdkSettings s = Settings({});
  s.admobBannerSize = static_cast<BannerSize>(9);
  Wake(s);
  TarvexSdk* sdk = TarvexSdk::Instance();
  EXPECT_TRUE(sdk->initAdmobBanner);
  EXPECT_EQ(sdk->adMob->bannerView, nullptr);
  sdk->ShowBanner();
  sdk->HideBanner();
  EXPECT_EQ(AdService::Of(engine).loadsStarted(), 0);
}

struct StoreCase {
  const char* name;
  AndroidStore store;
  const char* rateUs;  // empty: nothing opens
  bool moreFun;
};

class StorePageTest : public MediationTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StorePageTest, RateUsAndMoreFunOpenTheConfiguredStoresPages) {
  const StoreCase& c = GetParam();
  TarvexSdkSettings s = Settings({});
  s.StoreName = c.store;
  Wake(s);
  TarvexSdk::Instance()->RateUs();
  std::vector<std::string> expected;
  // The engine's list of opened pages keeps growing, so for a known store the second comparison
  // expects the RateUs page followed by the MoreFun page.
  if (*c.rateUs) expected.emplace_back(c.rateUs);
  EXPECT_EQ(engine.application().openedUrls(), expected);
  TarvexSdk::Instance()->MoreFun();
  if (c.moreFun) expected.emplace_back("https://example.org/more-games");
  EXPECT_EQ(engine.application().openedUrls(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StorePageTest,
    ::testing::Values(StoreCase{"Google", AndroidStore::Google,
                                "https://play.google.com/store/apps/details?id=com.worksite.construction", true},
                      StoreCase{"Amazon", AndroidStore::Amazon,
                                "http://www.amazon.com/gp/mas/dl/android?p=com.worksite.construction", true},
                      StoreCase{"Unknown", static_cast<AndroidStore>(7), "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationTest, TheAnalyticsCallsReachTheServiceAndLogTheBirthYear) {
  Wake(Settings({}));
  const int year = static_cast<int>(
      std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())).year());
  TarvexSdk::Instance()->SetGenderAge(AnalyticsService::Gender::Female, 30);
  EXPECT_EQ(engine.log().lines().back(), "Gender set : Female Birth year: " + std::to_string(year - 30));
  EXPECT_EQ(AnalyticsService::Of(engine).gender(), AnalyticsService::Gender::Female);
  EXPECT_EQ(AnalyticsService::Of(engine).birthYear(), year - 30);
  TarvexSdk::Instance()->LogScreen("MainMenu");
  EXPECT_EQ(AnalyticsService::Of(engine).events(), (std::vector<std::string>{"MainMenu"}));
}

// The application id is looked up when the splash is requested, not kept from waking, so a value
// given afterwards serves the next call. The ad then needs time to load before its screen can be
// counted.
TEST_F(MediationTest, TheSplashComesFromStartAppWithTheConfiguredApplicationId) {
  TarvexSdkSettings s = Settings({});
  s.gpStartAppApplicationID = "";
  Wake(s);
  TarvexSdk::Instance()->ShowSplashAd();
  EXPECT_TRUE(engine.log().Contains("StartApp: no application id; the SDK cannot initialise"));
  TarvexSdk::Instance()->gpStartAppApplicationID = "app-1";  // read where it stands
  TarvexSdk::Instance()->ShowSplashAd();
  Seconds(0.6);
  EXPECT_EQ(screens(), 1);
}

// Without fill the counter still goes 1, 2, 3, 0. AppLovin is the fail-over, so its own turn ends
// at the failure line while the other turns report False. A failed try of AppLovin adds no line of
// its own, unlike VIDEOADS, which writes its mediation line first.
TEST_F(MediationTest, WhenEveryNetworkFailsTheRequestsStillRotateAndNothingShows) {
  Ads(0.0);
  Wake(Settings({Sequence({kAdmob, kRewarded, kAppLovin, kVideo}, kAppLovin)}));
  Seconds(1.2);
  EXPECT_EQ(Request(0), (Lines{"1", "ADMOBINTERSTITIAL", "Failed: ADMOBINTERSTITIAL", "fail over result False"}));
  EXPECT_EQ(Request(0), (Lines{"2", "ADMOBREWARDEDVIDEO", "Failed: ADMOBREWARDEDVIDEO", "fail over result False"}));
  EXPECT_EQ(Request(0), (Lines{"3", "APPLOVIN", "Failed: APPLOVIN"}));
  EXPECT_EQ(Request(0),
            (Lines{"0", "VIDEOADS", "Please use admob mediation", "Failed: VIDEOADS", "fail over result False"}));
  Seconds(1.2);
  EXPECT_EQ(screens(), 0);
  EXPECT_TRUE(engine.log().Contains("Interstitial Failed to load: No fill"));
  EXPECT_TRUE(engine.log().Contains("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
}

// With ads off a show reports success without an ad, so no failure line appears and the fail-over
// stays out of it. The banner object still exists, but it has no view.
TEST_F(MediationTest, WithAdsOffEveryShowCountsAsDoneAndNothingIsOnScreen) {
  Ads(1.0, false);
  Wake(Settings({Sequence({kAdmob, kRewarded, kAppLovin, kVideo}, kAppLovin)}));
  EXPECT_EQ(Request(0), (Lines{"1", "ADMOBINTERSTITIAL"}));
  EXPECT_EQ(Request(0), (Lines{"2", "ADMOBREWARDEDVIDEO"}));
  EXPECT_EQ(Request(0), (Lines{"3", "APPLOVIN"}));
  EXPECT_EQ(Request(0), (Lines{"0", "VIDEOADS", "Please use admob mediation"}));
  TarvexSdk::Instance()->ShowBanner();
  TarvexSdk::Instance()->ShowSplashAd();
  Seconds(2.0);
  EXPECT_EQ(screens(), 0);
  EXPECT_EQ(AdService::Of(engine).loadsStarted(), 0);
  EXPECT_EQ(TarvexSdk::Instance()->adMob->bannerView->view(), nullptr);
}

TEST_F(MediationTest, AnInterstitialFromThePauseMenuLoadsShowsAndClosesAtTimeScaleZero) {
  Wake(Settings({Sequence({kAdmob})}));
  // Set before any game time has passed, so a clock still at 0.0 at the end proves that loading,
  // showing and closing do not depend on game time.
  engine.time().timeScale = 0.0f;
  Seconds(0.6);
  EXPECT_EQ(Request(0), (Lines{"0", "ADMOBINTERSTITIAL"}));
  Frames(1);
  ASSERT_EQ(screens(), 1);
  CloseAds();
  EXPECT_EQ(screens(), 0);
  EXPECT_EQ(engine.time().time, 0.0) << "the game stayed paused throughout";
}

TEST_F(MediationTest, TheHouseAdIsMadeFromItsTemplateUnderTheSingleton) {
  TarvexSdkSettings s = Settings({Sequence({kHouse})});
  GameObject& tpl = engine.CreateObject("CrossPromoTemplate");
  tpl.SetActive(false);
  engine.CreateObject("CrossPromo", &tpl.transform()).AddComponent<CrossPromo>();
  // Placed away from the origin so that a copy which took over the template's position would fail
  // the check for the world origin.
  tpl.transform().SetPosition(Vec3(3.0f, 1.0f, 2.0f));
  s.CrossPromo = tpl;
  TarvexSdk& sdk = Wake(s);
  ASSERT_TRUE(sdk.crossPromo);
  EXPECT_NE(&sdk.crossPromo->gameObject(), &tpl.transform().GetChild(0)->gameObject()) << "a copy";
  EXPECT_TRUE(sdk.crossPromo->gameObject().activeInHierarchy());
  const Transform* copy = sdk.crossPromo->transform().parent();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->parent(), &sdk.transform()) << "kept with the singleton";
  EXPECT_EQ(copy->position(), Vec3(0.0f)) << "made at the world origin";
  EXPECT_EQ(Request(0), (Lines{"0", "TARVEXINTERSTITIAL"}));
}

}  // namespace
}  // namespace ws
