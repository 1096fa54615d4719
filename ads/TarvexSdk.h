#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdMob.h"
#include "ads/AdSequence.h"
#include "platform/ads/AnalyticsService.h"
#include "platform/ads/GoogleMobileAds.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class CrossPromo;
class GameObject;

// Where the banner sits: the Google ad client's positions.
using BannerPosition = googleads::AdPosition;
std::string_view BannerPositionName(BannerPosition position);

enum class BannerSize { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };
enum class AndroidStore { Google = 0, Amazon = 1 };
// Declared for a choice of banner network; nothing uses it.
enum class BannerAdnetwork { Admob = 0, StartApp = 1 };
enum class StartAppBannerTypes { Automatic, Standard, ThreeD };
enum class StartAppBannerPositions { Bottom, Top };

// Everything the scene sets on the ad mediation; the scene that places it fills
// one of these (see docs/ads.md for the game's values). Defaults: no sequence,
// the Google store, a smart banner at the bottom, and no ids or keys at all, so
// nothing but the banner is requested until the scene says otherwise.
struct TarvexSdkSettings {
  AndroidStore StoreName = AndroidStore::Google;
  // Indexed by sequence id: 0 menus, 1 start of a mission, 2 pause and results.
  std::vector<AdSequence> adSequences;
  BannerSize admobBannerSize = BannerSize::SmartBanner;
  // Read once, when the banner is requested.
  BannerPosition admobBannerPosition = BannerPosition::Bottom;
  std::string gpMoreFunURL;
  std::string gpAdmobBannerID;
  std::string gpAdmobInterstitialID;
  std::string gpAdmobRewardedID;
  std::string gpVideoAdsID;
  // Read by the StartApp SDK where it stands, when it first starts.
  std::string gpStartAppApplicationID;
  std::string gpApplovinSdkKey;
  // The house interstitial's template: an inactive object copied at start-up.
  Ref<GameObject> CrossPromo;
  // Test units and devices of the Google adapter.
  AdMobSettings admob;
  // Hosts of the store pages RateUs opens.
  std::string googlePlayHost = "play.google.com";
  std::string amazonHost = "www.amazon.com";
};

// The one place the game asks for advertising. It rotates through the
// configured ad sequences with skip-first and fail-over, sets up every network
// the sequences name once, requests the banner once, and forwards the splash
// ad, the store pages and two analytics calls. It lives from the first scene to
// the end of the process; a copy placed in a later scene removes itself.
class TarvexSdk : public Component, public TarvexSdkSettings {
 public:
  TarvexSdk();
  ~TarvexSdk() override;

  // The singleton (initialised), or null when none has woken. Callers fetch it
  // at each call.
  static TarvexSdk* Instance();
  // Forgets the singleton (tests running several engines in turn).
  static void ResetInstance();

  // Takes the scene's settings; call before the object wakes.
  void Configure(const TarvexSdkSettings& settings) { static_cast<TarvexSdkSettings&>(*this) = settings; }

  std::string ProductName;
  std::string BundleID;
  bool initialized = false;
  StartAppBannerTypes StartAppBannerType = StartAppBannerTypes::Automatic;
  StartAppBannerPositions StartAppBannerPosition = StartAppBannerPositions::Bottom;
  std::string bundleIdentifier;
  AndroidStore androidStore = AndroidStore::Google;
  std::string moreFunURL;
  std::string rateUsURL;
  std::string admobBannerID;
  std::string admobInterstitialID;
  std::string admobRewardedID;
  std::string videoAdsID;
  std::string applovinSdkKey;
  bool initAdmobBanner = false;
  bool initAdmobInterstitial = false;
  bool initAdmobRewarded = false;
  std::string store;
  Ref<class CrossPromo> crossPromo;
  std::unique_ptr<AdMob> adMob;

  void Awake() override;

  // The screens' requests.
  void ShowSequence(int sequenceId);
  void ShowBanner();
  void HideBanner();
  void ShowSplashAd();
  void MoreFun();
  void RateUs();
  void LogScreen(const std::string& title);
  void SetGenderAge(AnalyticsService::Gender gender, int age);

  void initialize();
  void initAdNetwork(AdNetwork adNetwork);
  void initializeAdmobBanner();
  void initializeAdmobInterstitial();
  void initializeAdmobRewardedVideo();
  void initializeVideoAds();
  void initializeApplovin();
  bool showAdNetwork(AdNetwork currNetwork);
  void ShowFailover(AdNetwork current, AdNetwork failOver);
  bool ShowAdmobInterstitial();
  bool ShowAdmobRewardedVideo();
  bool showTarvexInterstitial();
  bool ShowVideoAd();
  bool ShowApplovin();
  bool isVideoRewardedAvailable() { return true; }
  bool ShowVideoRewardedAd();

  // The screens' requests so far ("ShowSequence 2", "HideBanner", ...), newest
  // last, at most kKeptRequests: what a developer checks the flow against.
  const std::vector<std::string>& requests() const { return requests_; }
  void ClearRequests() { requests_.clear(); }
  static constexpr size_t kKeptRequests = 256;

 private:
  void Note(std::string request);
  static TarvexSdk* _instance;
  std::vector<std::string> requests_;
};

}  // namespace ws
