/*
 * Carries the game's ad requests to the ad networks through one surviving component. The first
 * object to wake becomes the singleton, copies the scene's ids into working fields, and prepares
 * the banner and the networks its sequences name. ShowSequence picks the network whose turn it is,
 * showAdNetwork tries it and reports whether it counts as shown, and a false result goes on to
 * ShowFailover. Configure must come before Awake, since the ids are copied only once.
 */
#include "ads/TarvexSdk.h"

#include <chrono>
#include <optional>

#include "ads/CrossPromo.h"
#include "platform/ads/AdService.h"
#include "platform/ads/AppLovin.h"
#include "platform/ads/StartApp.h"
#include "platform/ads/VideoAdService.h"
#include "platform/core/Engine.h"

namespace ws {

TarvexSdk* TarvexSdk::_instance = nullptr;

namespace {

// A value outside the enum, such as 7 cast from a number, falls past the switch to nullopt, and
// then no banner is requested.
std::optional<googleads::AdSize> ClientSize(BannerSize size) {
  switch (size) {
    case BannerSize::Banner:
      return googleads::AdSize::Banner();
    case BannerSize::MediumRectangle:
      return googleads::AdSize::MediumRectangle();
    case BannerSize::IABBanner:
      return googleads::AdSize::IABBanner();
    case BannerSize::Leaderboard:
      return googleads::AdSize::Leaderboard();
    case BannerSize::SmartBanner:
      return googleads::AdSize::SmartBanner();
  }
  return std::nullopt;
}

// floor drops the time of day, because year_month_day is built from whole days. The date is in
// UTC.
int CurrentYear() {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return static_cast<int>(std::chrono::year_month_day(today).year());
}

}  // namespace

std::string_view BannerPositionName(BannerPosition position) { return googleads::AdPositionName(position); }

// adMob exists from construction on, so Awake can hand it the settings and the interstitial
// methods use it without a null test.
TarvexSdk::TarvexSdk() : adMob(std::make_unique<AdMob>(*this)) {}

TarvexSdk::~TarvexSdk() {
  // A pointer to a gone object would crash the next caller; none is safe.
  if (_instance == this) _instance = nullptr;
}

TarvexSdk* TarvexSdk::Instance() {
  if (_instance) _instance->initialize();
  return _instance;
}

void TarvexSdk::ResetInstance() { _instance = nullptr; }

void TarvexSdk::Note(std::string request) {
  // The oldest entry goes first, so the list never passes 256: request 257 pushes out request 1.
  if (requests_.size() >= kKeptRequests) requests_.erase(requests_.begin());
  requests_.push_back(std::move(request));
}

void TarvexSdk::Awake() {
  Application& app = engine().application();
  app.sleepTimeout = -1;
  bundleIdentifier = app.bundleIdentifier;
  ProductName = app.productName;
  BundleID = bundleIdentifier;
  if (!_instance) {
    _instance = this;
    // The settings go in before initialize(), which already requests the banner and perhaps other
    // AdMob ads.
    adMob->settings = admob;
    // The StartApp SDK reads its id from here when it first starts.
    Ref<TarvexSdk> self(this);
    // The id is read through a Ref at the moment it is asked for, so a component destroyed by then
    // gives an empty string instead of a dangling read.
    StartApp::Of(engine()).SetApplicationIdSource(
        [self] { return self ? self->gpStartAppApplicationID : std::string(); });
    initialize();
    engine().DontDestroyOnLoad(gameObject());
  } else if (_instance != this) {
    // A copy placed in a later scene goes; the first one keeps its state.
    Destroy(gameObject());
  }
}

void TarvexSdk::initialize() {
  // Instance() comes through here at each call, so the set-up below must run for the first one
  // only.
  if (initialized) return;
  store = "google";
  // The init methods read these copies, not the gp fields, so the copying has to come before any
  // of them is called.
  applovinSdkKey = gpApplovinSdkKey;
  moreFunURL = gpMoreFunURL;
  admobBannerID = gpAdmobBannerID;
  admobInterstitialID = gpAdmobInterstitialID;
  admobRewardedID = gpAdmobRewardedID;
  videoAdsID = gpVideoAdsID;

  // With ads off the house ad is not even set up: it would fetch its feed.
  if (GameObject* tpl = CrossPromo.get(); tpl && AdService::Of(engine()).enabled()) {
    // The copy is placed and given its parent while still inactive, and switched on only after
    // that.
    GameObject& copy = engine().Instantiate(*tpl);
    copy.transform().SetPosition(Vec3(0.0f));
    copy.transform().SetRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    copy.transform().SetParent(&transform(), true);
    copy.SetActive(true);
    crossPromo = copy.GetComponentInChildren<ws::CrossPromo>(true);
  }

  initializeAdmobBanner();
  // A network named by several sequences is passed on each time. The flags in the AdMob methods
  // and the isInitialized test for video ads turn those repeats into no-ops.
  for (const AdSequence& s : adSequences) {
    for (AdNetwork n : s.adSequence) initAdNetwork(n);
    initAdNetwork(s.failOver);
  }
  initialized = true;
}

void TarvexSdk::initAdNetwork(AdNetwork adNetwork) {
  switch (adNetwork) {
    case AdNetwork::ADMOBINTERSTITIAL:
      initializeAdmobInterstitial();
      break;
    case AdNetwork::ADMOBREWARDEDVIDEO:
      initializeAdmobRewardedVideo();
      break;
    case AdNetwork::APPLOVIN:
      initializeApplovin();
      break;
    case AdNetwork::VIDEOADS:
      initializeVideoAds();
      break;
    case AdNetwork::TARVEXINTERSTITIAL:  // fetches its feed by itself
    case AdNetwork::EMPTY:
      break;
  }
}

void TarvexSdk::initializeAdmobBanner() {
  if (initAdmobBanner) return;
  if (auto size = ClientSize(admobBannerSize)) adMob->RequestBanner(admobBannerID, *size, admobBannerPosition);
  // Set even when ClientSize gave nothing, so an unknown size is not tried again.
  initAdmobBanner = true;
}

void TarvexSdk::initializeAdmobInterstitial() {
  if (initAdmobInterstitial) return;
  adMob->RequestInterstitial(admobInterstitialID);
  initAdmobInterstitial = true;
}

void TarvexSdk::initializeAdmobRewardedVideo() {
  if (initAdmobRewarded) return;
  adMob->RequestRewardBasedVideo(admobRewardedID);
  initAdmobRewarded = true;
}

void TarvexSdk::initializeVideoAds() {
  VideoAdService& video = VideoAdService::Of(engine());
  if (video.isSupported && !video.isInitialized()) video.Initialize(videoAdsID);
}

void TarvexSdk::initializeApplovin() {
  AppLovin& applovin = AppLovin::Of(engine());
  // The key has to be in place before the SDK starts.
  applovin.SetSdkKey(applovinSdkKey);
  applovin.InitializeSdk();
}

// Shows the next ad of one sequence. The request is noted first, so an id out of range still
// appears in the list.
void TarvexSdk::ShowSequence(int sequenceId) {
  Note("ShowSequence " + std::to_string(sequenceId));
  if (sequenceId < 0 || sequenceId >= static_cast<int>(adSequences.size())) return;
  AdSequence& s = adSequences[static_cast<size_t>(sequenceId)];
  // A sequence configured without networks has nothing to rotate through.
  const int length = static_cast<int>(s.adSequence.size());
  if (length == 0) return;
  // count may come out of range from the scene's settings; it goes back to 0 before it indexes the
  // list.
  if (s.count < 0 || s.count >= length) s.count = 0;
  const AdNetwork current = s.adSequence[static_cast<size_t>(s.count)];
  // A skipped first call returns before the count moves on, so that call does not use up a
  // network's turn.
  if (s.skipFirst && s.IsFirst()) return;
  // The turn passes before the ad is tried, so a failed try uses it up too. With three networks
  // and count 2, the third is current and count wraps to (2 + 1) % 3 = 0. The log then shows the
  // coming index, 0, followed by the current network's name.
  s.count = (s.count + 1) % length;
  Log(std::to_string(s.count));
  Log(AdNetworkName(current));
  if (!showAdNetwork(current)) ShowFailover(current, s.failOver);
}

// Returns whether the request counts as handled; only false leads to the failover.
bool TarvexSdk::showAdNetwork(AdNetwork currNetwork) {
  switch (currNetwork) {
    case AdNetwork::ADMOBINTERSTITIAL:
      return ShowAdmobInterstitial();
    case AdNetwork::TARVEXINTERSTITIAL:
      // Counted as shown whether or not the house ad had a game to show.
      if (ws::CrossPromo* promo = crossPromo.get(); promo && AdService::Of(engine()).enabled()) promo->showMorviAds();
      return true;
    case AdNetwork::ADMOBREWARDEDVIDEO:
      return ShowAdmobRewardedVideo();
    case AdNetwork::APPLOVIN:
      return ShowApplovin();
    case AdNetwork::VIDEOADS:
      return ShowVideoAd();
    // An empty slot reports success, so a gap planned into the rotation starts no failover.
    case AdNetwork::EMPTY:
      break;
  }
  return true;
}

// Gives the failover network two tries at most. A failed AdMob or AppLovin try has already asked
// for a new ad before the second one runs. A failover equal to the failed network is not tried at
// all.
void TarvexSdk::ShowFailover(AdNetwork current, AdNetwork failOver) {
  Log("Failed: " + AdNetworkName(current));
  if (failOver == current) return;
  const bool r = showAdNetwork(failOver);
  Log(std::string("fail over result ") + (r ? "True" : "False"));
  if (!r) showAdNetwork(failOver);
}

bool TarvexSdk::ShowAdmobInterstitial() {
  const bool r = adMob->ShowInterstitial();
  // Asked for after each attempt, shown or not, so that a later call can find an ad loaded. r
  // keeps the result from before this request.
  adMob->RequestInterstitial(admobInterstitialID);
  return r;
}

bool TarvexSdk::ShowAdmobRewardedVideo() {
  bool r = false;
  // No video object and a video still loading both count as not shown, which lets the failover
  // run.
  if (adMob->rewardBasedVideo && adMob->rewardBasedVideo->IsLoaded()) {
    adMob->rewardBasedVideo->Show();
    r = true;
  }
  adMob->RequestRewardBasedVideo(admobRewardedID);
  return r;
}

bool TarvexSdk::showTarvexInterstitial() {
  if (ws::CrossPromo* promo = crossPromo.get(); promo && AdService::Of(engine()).enabled()) promo->showMorviAds();
  return true;
}

bool TarvexSdk::ShowVideoAd() {
  VideoAdService& video = VideoAdService::Of(engine());
  bool r = false;
  if (video.IsReady(VideoAdService::kPlacement)) {
    video.Show(VideoAdService::kPlacement);
    r = true;
  }
  Log("Please use admob mediation");
  return r;
}

bool TarvexSdk::ShowApplovin() {
  AppLovin& applovin = AppLovin::Of(engine());
  // This preload gives the check below a chance when nothing was loaded yet; the one after the
  // show prepares the next ad.
  applovin.PreloadInterstitial();
  bool r = false;
  if (applovin.HasPreloadedInterstitial()) {
    applovin.ShowInterstitial();
    r = true;
  }
  applovin.PreloadInterstitial();
  return r;
}

bool TarvexSdk::ShowVideoRewardedAd() {
  Log("Please use admob mediation");
  return true;
}

void TarvexSdk::ShowBanner() {
  Note("ShowBanner");
  if (!adMob || !adMob->bannerView) return;
  initializeAdmobBanner();
  adMob->bannerView->Show();
}

void TarvexSdk::HideBanner() {
  Note("HideBanner");
  // Without a banner view nothing happens, though the request is already noted.
  if (!adMob || !adMob->bannerView) return;
  adMob->bannerView->Hide();
}

void TarvexSdk::ShowSplashAd() {
  Note("ShowSplashAd");
  StartApp::Of(engine()).ShowSplash();
}

void TarvexSdk::MoreFun() {
  Note("MoreFun");
  if (StoreName == AndroidStore::Google || StoreName == AndroidStore::Amazon)
    engine().application().OpenURL(moreFunURL);
}

void TarvexSdk::RateUs() {
  Note("RateUs");
  const std::string& bundle = engine().application().bundleIdentifier;
  switch (StoreName) {
    case AndroidStore::Google:
      engine().application().OpenURL("https://" + googlePlayHost + "/store/apps/details?id=" + bundle);
      break;
    case AndroidStore::Amazon:
      engine().application().OpenURL("http://" + amazonHost + "/gp/mas/dl/android?p=" + bundle);
      break;
  }
}

void TarvexSdk::LogScreen(const std::string& title) { AnalyticsService::Of(engine()).CustomEvent(title); }

void TarvexSdk::SetGenderAge(AnalyticsService::Gender gender, int age) {
  AnalyticsService& analytics = AnalyticsService::Of(engine());
  analytics.SetUserGender(gender);
  // Only the years count: an age of 30 in 2024 gives 1994.
  const int year = CurrentYear() - age;
  analytics.SetUserBirthYear(year);
  Log("Gender set : " + std::string(AnalyticsService::GenderName(gender)) + " Birth year: " + std::to_string(year));
}

}  // namespace ws
