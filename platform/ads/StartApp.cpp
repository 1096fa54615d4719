/*
 * Runs one splash ad at a time: ShowSplash starts the SDK if needed, loads through AdService and
 * hands it a self-closing ad, with pending_ set from before the load until it fails or the ad
 * closes.
 */
#include "platform/ads/StartApp.h"

#include "platform/ads/AdService.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/core/Engine.h"

namespace ws {

StartApp& StartApp::Of(Engine& engine) { return engine.GetSubsystem<StartApp>(); }

bool StartApp::Initialize() {
  if (initialized_) return true;
  const std::string id = idSource_ ? idSource_() : std::string();
  // An empty id leaves initialized_ false, so the next ShowSplash asks the source again.
  if (id.empty()) {
    engine_.log().Write("StartApp: no application id; the SDK cannot initialise");
    return false;
  }
  initialized_ = true;
  return true;
}

void StartApp::ShowSplash() {
  AdService& service = AdService::Of(engine_);
  if (!service.enabled() || pending_) return;
  if (!Initialize()) return;
  pending_ = true;
  service.Load([this](AdLoadError error) {
    AdService& s = AdService::Of(engine_);
    if (error != AdLoadError::None) {
      pending_ = false;
      return;
    }
    FullScreenAd ad;
    ad.network = kNetworkName;
    ad.format = "Splash ad";
    ad.adUnit = "splash";
    ad.countdownSeconds = s.options().splashSeconds;
    ad.closesItself = true;
    ad.onClosed = [this] { pending_ = false; };
    s.ShowFullScreen(std::move(ad));
  });
}

}  // namespace ws
