/*
 * Loads a custom native ad and puts its picture on a RawImage in two steps. Start initializes the
 * client and sends the request; the load handler only stores the ad and raises adLoaded. The next
 * Update reads the ad's assets, shows the picture and lowers the flag, so the work is not repeated
 * every frame. The ad stays stored afterwards because AdClicked needs it for later taps.
 */
#include "ads/AdMobNativeAdvance.h"

#include "platform/core/Engine.h"
#include "platform/ui/Graphics.h"

namespace ws {

using namespace googleads;

void AdMobNativeAdvance::Start() {
  MobileAds::Initialize(engine(), applicationId);
  // Cleared before the request: done afterwards, it could wipe out a result that had already come
  // in.
  adLoaded = false;
  RequestNativeAd();
}

void AdMobNativeAdvance::RequestNativeAd() {
  // The loader is held in a member because the result may arrive after this method returns; a
  // second request replaces it.
  adLoader_ = AdLoader::Builder(AdUnitId).ForCustomNativeAd(TemplateId).Build(engine());
  adLoader_->OnCustomNativeTemplateAdLoaded().Add(
      *this, [this](const CustomNativeEventArgs& args) { HandleCustomNativeAdLoaded(args); });
  adLoader_->OnAdFailedToLoad().Add(*this,
                                    [this](const AdFailedToLoadEventArgs& args) { HandleNativeAdFailedToLoad(args); });
  adLoader_->LoadAd(AdRequest::Builder().Build());
  Log("Ad ID : " + adLoader_->AdUnitId());
}

void AdMobNativeAdvance::HandleCustomNativeAdLoaded(const CustomNativeEventArgs& args) {
  customNativeTemplateAd = args.nativeAd;
  adLoaded = true;
}

void AdMobNativeAdvance::Update() {
  if (!adLoaded) return;
  if (customNativeTemplateAd) {
    mainImageTexture = customNativeTemplateAd->GetTexture2D("Image2");
    headline = customNativeTemplateAd->GetText("Headline");
    const std::string templateId = customNativeTemplateAd->GetCustomTemplateId();
    Log("temlate id : " + templateId);
    for (const std::string& name : customNativeTemplateAd->GetAvailableAssetNames())
      Log("available assets name : " + name);
    // The template id comes as text, so the integer constants are converted to compare. An ad of
    // any other template updates mainImageTexture and headline but leaves imgMain as it was.
    if (templateId == std::to_string(NATIVE_AD_TEMPLATE_1)) {
      if (imgMain) imgMain->texture = mainImageTexture;
      Log("template 1 displayed");
    } else if (templateId == std::to_string(NATIVE_AD_TEMPLATE_2)) {
      Log("template 2 displayed");
      if (imgMain) imgMain->texture = mainImageTexture;
    }
  }
  adLoaded = false;
}

void AdMobNativeAdvance::HandleNativeAdFailedToLoad(const AdFailedToLoadEventArgs& args) {
  Log("Ad Loader fail event received with message: " + args.Message);
}

void AdMobNativeAdvance::HandleCustomNativeAdClicked(const CustomNativeTemplateAd&, const std::string& assetName) {
  Log("Native ad asset with name " + assetName + " was clicked.");
}

void AdMobNativeAdvance::AdClicked() {
  // A tap before any ad has arrived has nothing to click.
  if (!customNativeTemplateAd) return;
  customNativeTemplateAd->PerformClick("MainImage");
  customNativeTemplateAd->RecordImpression();
  Log("Clicking on native MainImage");
}

}  // namespace ws
