#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/GoogleMobileAds.h"

namespace ws {

class Component;

// The Google ad network's public test ad units, used by every request of a debug
// build, and the test devices of the team. Settings, not secrets.
struct AdMobSettings {
  std::string testBannerUnit = "ca-app-pub-3940256099942544/6300978111";
  std::string testNativeExpressUnit = "ca-app-pub-3940256099942544/1072772517";
  std::string testInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
  std::string testRewardedVideoUnit = "ca-app-pub-3940256099942544/5224354917";
  // Device hashes of the team's phones; no request passes them on.
  std::vector<std::string> testDevices;
};

// The adapter over the Google ad network's client, kept by the mediation for the
// whole run. It requests banners, interstitials, the rewarded video and the
// native express view, shows an interstitial once it has loaded, and turns every
// ad event into a developer log line. Events reach it through its owner's
// completion queue, so none arrives after the owner has gone.
class AdMob {
 public:
  explicit AdMob(const Component& owner, AdMobSettings settings = {});
  ~AdMob();
  AdMob(const AdMob&) = delete;
  AdMob& operator=(const AdMob&) = delete;

  std::unique_ptr<googleads::BannerView> bannerView;
  std::unique_ptr<googleads::NativeExpressAdView> nativeExpressAdView;
  std::unique_ptr<googleads::InterstitialAd> interstitial;
  std::unique_ptr<googleads::InterstitialAd> houseInterstitial;
  googleads::RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the client's shared one
  bool hideNative = false;
  std::string note5, lgg2, s6, tab, lgg3, lgg3b;
  AdMobSettings settings;

  void RequestBanner(const std::string& adID, googleads::AdSize size, googleads::AdPosition position);
  void ShowAdmobBanner();
  void HideAdmobBanner();
  void RequestNativeExpressAdView(const std::string& adID, googleads::AdPosition position);
  void ShowAdmobNative();
  void HideAdmobNative();
  void RequestInterstitial(const std::string& adUnitId);
  bool ShowInterstitial();
  void RequestHouseInterstitial(const std::string& adUnitId);
  bool ShowHouseInterstitial();
  void RequestRewardBasedVideo(const std::string& adUnitId);

  void HandleOnAdLoaded();
  void HandleOnAdLoadedNative();
  void HandleOnAdFailedToLoad(const googleads::AdFailedToLoadEventArgs& args);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnAdLeavingApplication();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const googleads::AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded(const googleads::Reward& args);
  void HandleRewardBasedVideoLeftApplication();

  // The 360 x 320 template of the native express view.
  static constexpr int kNativeWidth = 360;
  static constexpr int kNativeHeight = 320;

 private:
  enum class Format { Banner, NativeExpress, Interstitial, RewardedVideo };
  // A debug build always asks for the public test unit of the format.
  std::string ChooseAdUnit(Format format, const std::string& passed) const;
  void SubscribeView(googleads::AdView& view, bool native);
  void Log(const std::string& line) const;

  const Component& owner_;
  bool rewardedSubscribed_ = false;
};

}  // namespace ws
