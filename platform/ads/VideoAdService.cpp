/*
 * Keeps one video placement filled: Initialize waits out the start-up latency, LoadPlacement
 * fetches an ad or tries again after kRetrySeconds, and Show spends it and loads the next once it
 * closes.
 */
#include "platform/ads/VideoAdService.h"

#include "platform/ads/AdService.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/core/Engine.h"

namespace ws {

VideoAdService& VideoAdService::Of(Engine& engine) { return engine.GetSubsystem<VideoAdService>(); }

void VideoAdService::Initialize(std::string gameId) {
  // Refused calls count too: on a supported device with ads on, calls with "", "a" and "a" give
  // initializeCalls_ 3 but starts_ 1.
  ++initializeCalls_;
  if (!isSupported || initializing_ || initialized_) return;
  if (gameId.empty()) {
    engine_.log().Write("Video ads: no game id; the service is not initialised");
    return;
  }
  AdService& service = AdService::Of(engine_);
  if (!service.enabled()) return;
  initializing_ = true;
  ++starts_;
  service.After(service.options().latency, [this] {
    initializing_ = false;
    initialized_ = true;
    LoadPlacement();
  });
}

void VideoAdService::LoadPlacement() {
  if (loading_ || ready_) return;
  loading_ = true;
  AdService::Of(engine_).Load([this](AdLoadError error) {
    loading_ = false;
    ready_ = error == AdLoadError::None;
    if (!ready_) AdService::Of(engine_).After(kRetrySeconds, [this] { LoadPlacement(); });
  });
}

bool VideoAdService::IsReady(std::string_view placement) const {
  if (!isSupported || placement != kPlacement) return false;
  // With ads off the placement counts as ready even if nothing was loaded.
  return ready_ || !AdService::Of(engine_).enabled();
}

void VideoAdService::Show(std::string_view placement) {
  AdService& service = AdService::Of(engine_);
  if (!service.enabled() || !isSupported || placement != kPlacement || !ready_) return;
  // Spent before the ad goes up, so another Show does nothing until the load begun after the close
  // has filled the placement again.
  ready_ = false;
  FullScreenAd ad;
  ad.network = kNetworkName;
  ad.format = "Video";
  ad.adUnit = std::string("placement ") + kPlacement;
  ad.countdownSeconds = service.options().videoSeconds;
  ad.onClosed = [this] {
    finished_.Raise(engine_, std::string(kPlacement), ShowResult::Finished);
    LoadPlacement();
  };
  service.ShowFullScreen(std::move(ad));
}

}  // namespace ws
