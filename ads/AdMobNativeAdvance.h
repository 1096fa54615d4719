#pragma once
#include <memory>
#include <string>

#include "platform/ads/GoogleMobileAds.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class RawImage;

// Loads one custom native template ad when its object starts and shows the ad's
// image on `imgMain`; the button over the image calls AdClicked. The load result
// is only stored by the handler; the next frame puts it on screen.
class AdMobNativeAdvance : public Component {
 public:
  bool adLoaded = false;
  std::shared_ptr<googleads::CustomNativeTemplateAd> customNativeTemplateAd;
  static constexpr int NATIVE_AD_TEMPLATE_1 = 10063170;
  static constexpr int NATIVE_AD_TEMPLATE_2 = 10085730;
  std::shared_ptr<Texture> mainImageTexture;
  std::string headline;
  // The Google ad network's example custom native ad unit and template.
  std::string AdUnitId = "/6499/example/native";
  std::string TemplateId = "10085730";
  // The client's start-up id: the Google ad network's sample application.
  std::string applicationId = "ca-app-pub-3940256099942544~3347511713";
  Ref<RawImage> imgMain;

  void Start() override;
  void Update() override;
  void RequestNativeAd();
  void HandleCustomNativeAdLoaded(const googleads::CustomNativeEventArgs& args);
  void HandleNativeAdFailedToLoad(const googleads::AdFailedToLoadEventArgs& args);
  void HandleCustomNativeAdClicked(const googleads::CustomNativeTemplateAd& ad, const std::string& assetName);
  void AdClicked();

 private:
  std::unique_ptr<googleads::AdLoader> adLoader_;
};

}  // namespace ws
