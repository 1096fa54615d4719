/*
 * Walks one interstitial at a time through start-up, loading and display, using AdService for
 * delays, fill and the screen. InitializeSdk must finish before anything loads; each result or
 * user action is then raised as a named string event.
 */
#include "platform/ads/AppLovin.h"

#include "platform/ads/AdService.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/core/Engine.h"

namespace ws {

AppLovin& AppLovin::Of(Engine& engine) { return engine.GetSubsystem<AppLovin>(); }

void AppLovin::InitializeSdk() {
  ++initializeCalls_;
  // Repeated calls are counted but start nothing. A call refused for a missing key or disabled ads
  // sets no flag, so a later one can still succeed.
  if (initializing_ || initialized_) return;
  if (sdkKey_.empty()) {
    engine_.log().Write("AppLovin: no SDK key set; the SDK is not initialised");
    return;
  }
  AdService& service = AdService::Of(engine_);
  if (!service.enabled()) return;
  initializing_ = true;
  ++starts_;
  service.After(service.options().latency, [this] {
    initializing_ = false;
    initialized_ = true;
    // The SDK preloads its first interstitial as soon as it is up.
    StartLoad();
  });
}

void AppLovin::PreloadInterstitial() {
  if (!initialized_) {
    preloadWanted_ = true;
    return;
  }
  StartLoad();
}

void AppLovin::StartLoad() {
  preloadWanted_ = false;
  if (loading_ || loaded_) return;
  loading_ = true;
  AdService::Of(engine_).Load([this](AdLoadError error) {
    loading_ = false;
    loaded_ = error == AdLoadError::None;
    // loaded_ is settled before the event is queued, so a handler that asks for it sees the new
    // state.
    events_.Raise(engine_, loaded_ ? "LOADEDINTER" : "LOADINTERFAILED");
  });
}

bool AppLovin::HasPreloadedInterstitial() const { return loaded_ || !AdService::Of(engine_).enabled(); }

void AppLovin::ShowInterstitial() {
  AdService& service = AdService::Of(engine_);
  if (!service.enabled() || !loaded_) return;
  // Cleared before display, so a second call shows nothing and the next preload can start while
  // this ad is still up.
  loaded_ = false;
  events_.Raise(engine_, "DISPLAYEDINTER");
  FullScreenAd ad;
  ad.network = kNetworkName;
  ad.format = "Interstitial";
  ad.adUnit = "default zone";
  ad.onClicked = [this] { events_.Raise(engine_, "CLICKED"); };
  ad.onClosed = [this] { events_.Raise(engine_, "HIDDENINTER"); };
  service.ShowFullScreen(std::move(ad));
}

}  // namespace ws
