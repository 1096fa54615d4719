#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdEvent.h"
#include "platform/core/EngineSubsystem.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"

namespace ws {

class Engine;
class GameObject;

// The Google ad network's client, local: the same objects and operations as the
// mobile SDK (banner view, native express view, interstitial, the shared rewarded
// video, the custom native ad loader), served with test ads drawn by our UI.
namespace googleads {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
std::string_view AdPositionName(AdPosition position);

// A banner size in the client's units (density-independent pixels).
struct AdSize {
  enum class Type { Banner, MediumRectangle, IABBanner, Leaderboard, SmartBanner, Custom };
  Type type = Type::Banner;
  int width = 320;
  int height = 50;  // a smart banner is as wide as the screen

  static AdSize Banner() { return {Type::Banner, 320, 50}; }
  static AdSize MediumRectangle() { return {Type::MediumRectangle, 300, 250}; }
  static AdSize IABBanner() { return {Type::IABBanner, 468, 60}; }
  static AdSize Leaderboard() { return {Type::Leaderboard, 728, 90}; }
  static AdSize SmartBanner() { return {Type::SmartBanner, 0, 32}; }
  static AdSize Custom(int width, int height) { return {Type::Custom, width, height}; }
  std::string name() const;
};

// A request carries nothing here: no keywords, no test devices.
class AdRequest {
 public:
  class Builder {
   public:
    AdRequest Build() const { return {}; }
  };
};

struct AdFailedToLoadEventArgs {
  std::string Message;
};

struct Reward {
  std::string Type;
  double Amount = 0.0;
};

// What the test rewarded video grants.
inline constexpr const char* kTestRewardType = "coins";
inline constexpr double kTestRewardAmount = 10.0;

// The events every ad format raises.
struct AdEvents {
  AdEvent<> OnAdLoaded;
  AdEvent<AdFailedToLoadEventArgs> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};

// A banner or native express view: loads, then shows itself at its position
// unless hidden. Gone from the screen when the object goes.
class AdView {
 public:
  ~AdView();
  AdView(const AdView&) = delete;
  AdView& operator=(const AdView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();

  bool isLoaded() const;
  // Loaded and not hidden: on the screen now.
  bool isShowing() const;
  const std::string& adUnitId() const;
  AdSize size() const;
  AdPosition position() const;
  // The drawn view, once loaded.
  GameObject* view() const;
  AdEvents& events();

  struct State;

 protected:
  AdView(Engine& engine, std::string adUnitId, AdSize size, AdPosition position, bool native);
  std::shared_ptr<State> state_;
};

class BannerView : public AdView {
 public:
  BannerView(Engine& engine, std::string adUnitId, AdSize size, AdPosition position)
      : AdView(engine, std::move(adUnitId), size, position, false) {}
};

// A native ad in a template of the given size: headline and main image.
class NativeExpressAdView : public AdView {
 public:
  NativeExpressAdView(Engine& engine, std::string adUnitId, AdSize size, AdPosition position)
      : AdView(engine, std::move(adUnitId), size, position, true) {}
};

class InterstitialAd {
 public:
  InterstitialAd(Engine& engine, std::string adUnitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  void LoadAd(const AdRequest& request);
  // True once loaded and until shown. With ads off always true (a show then
  // shows nothing, as if it had).
  bool IsLoaded() const;
  // Shows the loaded ad; without one, nothing happens.
  void Show();
  const std::string& adUnitId() const;
  AdEvents& events();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The client's single rewarded-video object (one per engine).
class RewardBasedVideoAd {
 public:
  static RewardBasedVideoAd& Instance(Engine& engine);
  explicit RewardBasedVideoAd(Engine& engine);
  ~RewardBasedVideoAd();
  RewardBasedVideoAd(const RewardBasedVideoAd&) = delete;
  RewardBasedVideoAd& operator=(const RewardBasedVideoAd&) = delete;

  // A request while one is loading or loaded changes nothing.
  void LoadAd(const AdRequest& request, std::string adUnitId);
  bool IsLoaded() const;
  void Show();
  const std::string& adUnitId() const;

  AdEvents& events();
  AdEvent<>& OnAdStarted();
  AdEvent<Reward>& OnAdRewarded();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// A custom native template ad: named text and image assets.
class CustomNativeTemplateAd {
 public:
  struct Asset {
    std::string name;
    std::string text;                  // text assets
    std::shared_ptr<Texture> texture;  // image assets
  };
  CustomNativeTemplateAd(std::string templateId, std::vector<Asset> assets);

  std::string GetCustomTemplateId() const { return templateId_; }
  std::vector<std::string> GetAvailableAssetNames() const;
  // Null or empty when the ad has no such asset.
  std::shared_ptr<Texture> GetTexture2D(std::string_view name) const;
  std::string GetText(std::string_view name) const;
  void PerformClick(std::string_view assetName);
  void RecordImpression() { ++impressions_; }
  int clicks() const { return clicks_; }
  int impressions() const { return impressions_; }
  const std::string& lastClickedAsset() const { return lastClicked_; }

  // The test ad the local network serves for a template: "Headline", "MainImage",
  // "Image2" and "Calltoaction".
  static std::shared_ptr<CustomNativeTemplateAd> MakeTestAd(std::string templateId);

 private:
  const Asset* Find(std::string_view name) const;
  std::string templateId_;
  std::vector<Asset> assets_;
  int clicks_ = 0;
  int impressions_ = 0;
  std::string lastClicked_;
};

struct CustomNativeEventArgs {
  std::shared_ptr<CustomNativeTemplateAd> nativeAd;
};

// Loads custom native template ads of one template for one ad unit.
class AdLoader {
 public:
  class Builder {
   public:
    explicit Builder(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
    Builder& ForCustomNativeAd(std::string templateId) {
      templateIds_.push_back(std::move(templateId));
      return *this;
    }
    std::unique_ptr<AdLoader> Build(Engine& engine) const;

   private:
    std::string adUnitId_;
    std::vector<std::string> templateIds_;
  };
  ~AdLoader();

  void LoadAd(const AdRequest& request);
  const std::string& AdUnitId() const;
  AdEvent<CustomNativeEventArgs>& OnCustomNativeTemplateAdLoaded();
  AdEvent<AdFailedToLoadEventArgs>& OnAdFailedToLoad();

  struct State;

 private:
  explicit AdLoader(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

// Client start-up with the app's application id (one per engine).
class MobileAds : public EngineSubsystem {
 public:
  explicit MobileAds(Engine& engine) : engine_(engine) {}
  static MobileAds& Of(Engine& engine);
  static void Initialize(Engine& engine, std::string appId);
  bool initialized() const { return !appId_.empty(); }
  const std::string& appId() const { return appId_; }
  RewardBasedVideoAd& rewardBasedVideo();

 private:
  Engine& engine_;
  std::string appId_;
  std::unique_ptr<RewardBasedVideoAd> rewarded_;
};

// The network's name as the test ads show it.
inline constexpr const char* kNetworkName = "Google AdMob";

}  // namespace googleads
}  // namespace ws
