#pragma once
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "ads/TarvexSdk.h"
#include "platform/ads/AdService.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"

namespace ws::test {

// One configured sequence.
inline AdSequence Sequence(std::vector<AdNetwork> networks, AdNetwork failOver = AdNetwork::EMPTY,
                           bool skipFirst = false) {
  AdSequence s;
  s.adSequence = std::move(networks);
  s.failOver = failOver;
  s.skipFirst = skipFirst;
  return s;
}

// A headless engine with one mediation object woken from the given settings.
class MediationTest : public EngineTest {
 protected:
  MediationTest() { TarvexSdk::ResetInstance(); }
  ~MediationTest() override { TarvexSdk::ResetInstance(); }

  static TarvexSdkSettings Settings(std::vector<AdSequence> sequences) {
    TarvexSdkSettings s;
    s.adSequences = std::move(sequences);
    s.gpAdmobBannerID = "banner-unit";
    s.gpAdmobInterstitialID = "interstitial-unit";
    s.gpAdmobRewardedID = "rewarded-unit";
    s.gpVideoAdsID = "video-game";
    s.gpStartAppApplicationID = "startapp-app";
    s.gpApplovinSdkKey = "applovin-key";
    s.gpMoreFunURL = "https://example.org/more-games";
    return s;
  }
  void Ads(double fill, bool enabled = true) {
    AdServiceOptions o = AdService::Of(engine).options();
    o.fill = fill;
    o.enabled = enabled;
    AdService::Of(engine).SetOptions(o);
  }

  // Woken as a scene builder places it: the settings are in before Awake.
  TarvexSdk& Wake(const TarvexSdkSettings& settings) {
    GameObject& object = engine.CreateObject("TarvexSdk");
    object.SetActive(false);
    TarvexSdk& sdk = object.AddComponent<TarvexSdk>();
    sdk.Configure(settings);
    object.SetActive(true);
    return sdk;
  }

  // The log lines one request writes, at once.
  std::vector<std::string> Request(int id) {
    const size_t from = engine.log().lines().size();
    TarvexSdk::Instance()->ShowSequence(id);
    return {engine.log().lines().begin() + static_cast<long>(from), engine.log().lines().end()};
  }
  // Closes every ad on screen with its close button, as a player does.
  void CloseAds() {
    for (int guard = 0; guard < 8; ++guard) {
      TestAdScreen* top = AdService::Of(engine).topScreen();
      if (!top) return;
      Seconds(6.0);  // past any countdown
      if (Button* b = top->closeButton()) b->Click();
      Frames(1);
    }
  }
  int screens() { return AdService::Of(engine).screensShowing(); }
};

}  // namespace ws::test
