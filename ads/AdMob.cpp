/*
 * Turns ad requests into calls on the Google ad client and its events into log lines. Each request
 * picks the ad unit through ChooseAdUnit and starts a load; banners, native views and
 * interstitials get a new object in their own slot, while the rewarded video reuses one shared
 * object. Banner and native views report through SubscribeView; the interstitials get no handlers
 * here and are asked with IsLoaded when they are to be shown. A show call before the matching
 * request does nothing.
 */
#include "ads/AdMob.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace ws {

using namespace googleads;

namespace {

// The reward amount as the client prints a number: "10", "2.5".
std::string Decimal(double v) {
  // Whole amounts below 1e15 print as integers, so 10.0 gives "10". The limit keeps the cast well
  // inside long long, since converting a double beyond that range is undefined behaviour.
  // Everything else goes through %g: 2.5 gives "2.5", and 1234567.5 is cut to six significant
  // digits, "1.23457e+06".
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

AdMob::AdMob(const Component& owner, AdMobSettings s) : settings(std::move(s)), owner_(owner) {
  // Fills the fields in this fixed order, reading the member because s has been moved from. Two
  // configured devices set note5 and lgg2 and leave the rest empty; entries past the sixth are
  // ignored.
  std::string* devices[] = {&note5, &lgg2, &s6, &tab, &lgg3, &lgg3b};
  for (size_t i = 0; i < std::size(devices) && i < settings.testDevices.size(); ++i)
    *devices[i] = settings.testDevices[i];
}

AdMob::~AdMob() = default;

void AdMob::Log(const std::string& line) const { owner_.engine().log().Write(line); }

std::string AdMob::ChooseAdUnit(Format format, const std::string& passed) const {
  // Outside a debug build the caller's unit is used unchanged. In a debug build the format alone
  // decides and the passed id is dropped.
  if (!owner_.engine().application().isDebugBuild) return passed;
  switch (format) {
    case Format::Banner:
      return settings.testBannerUnit;
    case Format::NativeExpress:
      return settings.testNativeExpressUnit;
    case Format::Interstitial:
      return settings.testInterstitialUnit;
    case Format::RewardedVideo:
      return settings.testRewardedVideoUnit;
  }
  return passed;
}

// Call it before LoadAd, as the request methods do, so that no event can come ahead of its
// handler. The lambdas hold a bare this while delivery is tied to owner_, so this object must stay
// alive as long as events can still arrive.
void AdMob::SubscribeView(AdView& view, bool native) {
  AdEvents& e = view.events();
  if (native)
    e.OnAdLoaded.Add(owner_, [this] { HandleOnAdLoadedNative(); });
  else
    e.OnAdLoaded.Add(owner_, [this] { HandleOnAdLoaded(); });
  e.OnAdFailedToLoad.Add(owner_, [this](const AdFailedToLoadEventArgs& a) { HandleOnAdFailedToLoad(a); });
  e.OnAdOpening.Add(owner_, [this] { HandleOnAdOpened(); });
  e.OnAdClosed.Add(owner_, [this] { HandleOnAdClosed(); });
  e.OnAdLeavingApplication.Add(owner_, [this] { HandleOnAdLeavingApplication(); });
}

void AdMob::RequestBanner(const std::string& adID, AdSize size, AdPosition position) {
  // Replaces an earlier banner: the new view is built first, then the assignment destroys the old
  // one.
  bannerView = std::make_unique<BannerView>(owner_.engine(), ChooseAdUnit(Format::Banner, adID), size, position);
  SubscribeView(*bannerView, false);
  bannerView->LoadAd(AdRequest::Builder().Build());
}

void AdMob::ShowAdmobBanner() {
  if (bannerView) bannerView->Show();
}

void AdMob::HideAdmobBanner() {
  if (bannerView) bannerView->Hide();
}

void AdMob::RequestNativeExpressAdView(const std::string& adID, AdPosition position) {
  nativeExpressAdView =
      std::make_unique<NativeExpressAdView>(owner_.engine(), ChooseAdUnit(Format::NativeExpress, adID),
                                            AdSize::Custom(kNativeWidth, kNativeHeight), position);
  SubscribeView(*nativeExpressAdView, true);
  nativeExpressAdView->LoadAd(AdRequest::Builder().Build());
}

void AdMob::ShowAdmobNative() {
  if (nativeExpressAdView) nativeExpressAdView->Show();
}

void AdMob::HideAdmobNative() {
  if (nativeExpressAdView) nativeExpressAdView->Hide();
}

void AdMob::RequestInterstitial(const std::string& adUnitId) {
  interstitial = std::make_unique<InterstitialAd>(owner_.engine(), ChooseAdUnit(Format::Interstitial, adUnitId));
  interstitial->LoadAd(AdRequest::Builder().Build());
}

bool AdMob::ShowInterstitial() {
  // False tells the caller that nothing was shown. No load is started here, so requesting an ad
  // stays with the caller.
  if (!interstitial || !interstitial->IsLoaded()) return false;
  interstitial->Show();
  return true;
}

void AdMob::RequestHouseInterstitial(const std::string& adUnitId) {
  // A second slot beside interstitial, so both can be loaded at once and requesting one leaves the
  // other alone. In a debug build both use the same test unit.
  houseInterstitial = std::make_unique<InterstitialAd>(owner_.engine(), ChooseAdUnit(Format::Interstitial, adUnitId));
  houseInterstitial->LoadAd(AdRequest::Builder().Build());
}

bool AdMob::ShowHouseInterstitial() {
  if (!houseInterstitial || !houseInterstitial->IsLoaded()) return false;
  houseInterstitial->Show();
  return true;
}

void AdMob::RequestRewardBasedVideo(const std::string& adUnitId) {
  const std::string unit = ChooseAdUnit(Format::RewardedVideo, adUnitId);
  rewardBasedVideo = &RewardBasedVideoAd::Instance(owner_.engine());
  // The shared object outlives each request: one set of handlers, or every
  // event would be logged once per request made so far.
  if (!rewardedSubscribed_) {
    rewardedSubscribed_ = true;
    AdEvents& e = rewardBasedVideo->events();
    e.OnAdLoaded.Add(owner_, [this] { HandleRewardBasedVideoLoaded(); });
    e.OnAdFailedToLoad.Add(owner_, [this](const AdFailedToLoadEventArgs& a) { HandleRewardBasedVideoFailedToLoad(a); });
    e.OnAdOpening.Add(owner_, [this] { HandleRewardBasedVideoOpened(); });
    rewardBasedVideo->OnAdStarted().Add(owner_, [this] { HandleRewardBasedVideoStarted(); });
    rewardBasedVideo->OnAdRewarded().Add(owner_, [this](const Reward& r) { HandleRewardBasedVideoRewarded(r); });
    e.OnAdClosed.Add(owner_, [this] { HandleRewardBasedVideoClosed(); });
    e.OnAdLeavingApplication.Add(owner_, [this] { HandleRewardBasedVideoLeftApplication(); });
  }
  // The unit goes in with each load because the shared object, unlike an interstitial, is not
  // built for one unit.
  rewardBasedVideo->LoadAd(AdRequest::Builder().Build(), unit);
}

void AdMob::HandleOnAdLoaded() { Log("OnAdLoaded event received."); }

void AdMob::HandleOnAdLoadedNative() {
  Log("OnAdLoaded event received.");
  // The flag is read when the load arrives, so setting it later does not hide a view already up.
  // ShowAdmobNative and HideAdmobNative leave it untouched.
  if (hideNative && nativeExpressAdView) nativeExpressAdView->Hide();
}

void AdMob::HandleOnAdFailedToLoad(const AdFailedToLoadEventArgs& args) {
  Log("Interstitial Failed to load: " + args.Message);
}

void AdMob::HandleOnAdOpened() { Log("HandleAdOpened event received"); }
void AdMob::HandleOnAdClosed() { Log("HandleAdClosed event received"); }
void AdMob::HandleOnAdLeavingApplication() { Log("HandleAdLeftApplication event received"); }
void AdMob::HandleRewardBasedVideoLoaded() { Log("HandleRewardBasedVideoLoaded event received"); }

void AdMob::HandleRewardBasedVideoFailedToLoad(const AdFailedToLoadEventArgs& args) {
  Log("HandleRewardBasedVideoFailedToLoad event received with message: " + args.Message);
}

void AdMob::HandleRewardBasedVideoOpened() { Log("HandleRewardBasedVideoOpened event received"); }
void AdMob::HandleRewardBasedVideoStarted() { Log("HandleRewardBasedVideoStarted event received"); }
void AdMob::HandleRewardBasedVideoClosed() { Log("HandleRewardBasedVideoClosed event received"); }

void AdMob::HandleRewardBasedVideoRewarded(const Reward& args) {
  // Nothing is granted: the game has no reward.
  Log("HandleRewardBasedVideoRewarded event received for " + Decimal(args.Amount) + " " + args.Type);
}

void AdMob::HandleRewardBasedVideoLeftApplication() { Log("HandleRewardBasedVideoLeftApplication event received"); }

}  // namespace ws
