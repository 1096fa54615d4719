#include "ads/AdServers.h"
#include "ads/TarvexSdk.h"
#include "ads/TarvexServerAds.h"
#include "game/flow/DontDestroyOnLoad.h"
#include "game/flow/KeyPressPaused.h"
#include "game/flow/PrivacyPolicyController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlsHelp.h"
#include "scenes/Scenes.h"
#include "scenes/ui/HouseAdScreens.h"
#include "scenes/ui/UiKit.h"

namespace ws {

namespace {

struct ConsentLayout {
  const char* title = "Before you start";
  const char* body =
      "Worksite is free to play because it shows ads. To choose and measure those ads, "
      "we and our advertising partners use your device's advertising identifier and basic "
      "information about how you play.\n\n"
      "Your saved missions stay on this device. You can read what we collect, why, and how "
      "to opt out in our privacy policy.\n\n"
      "By tapping Continue you agree to the privacy policy.";
  Vec2 windowSize{900.0f, 560.0f};
  ui::Rect bodyRect{Vec2(0.0f), Vec2(1.0f), Vec2(0.0f, 10.0f), Vec2(-80.0f, -220.0f)};
  Vec2 buttonSize{260.0f, 70.0f};
  float buttonsFromBottom = 70.0f;
  float buttonSpacing = 290.0f;
};
const ConsentLayout kLayout;

// The ad mediation as the game ships it (docs/ads.md). The ad unit ids, the
// video ad service's game id, the StartApp application id and the AppLovin SDK
// key are the published game's settings; the local ad networks accept any
// value that is not empty, and a debug build asks the Google network for its
// public test units instead.
struct AdConfiguration {
  AndroidStore store = AndroidStore::Google;
  // Sequence 0: menus; 1: start of a mission; 2: pause and the result panels.
  std::vector<AdSequence> sequences{
      {.adSequence = {AdNetwork::ADMOBINTERSTITIAL, AdNetwork::TARVEXINTERSTITIAL},
       .failOver = AdNetwork::APPLOVIN,
       .skipFirst = true},
      {.adSequence = {AdNetwork::ADMOBINTERSTITIAL, AdNetwork::VIDEOADS},
       .failOver = AdNetwork::APPLOVIN,
       .skipFirst = true},
      {.adSequence = {AdNetwork::ADMOBINTERSTITIAL, AdNetwork::ADMOBREWARDEDVIDEO, AdNetwork::APPLOVIN},
       .failOver = AdNetwork::VIDEOADS,
       .skipFirst = false},
  };
  BannerSize bannerSize = BannerSize::SmartBanner;
  // Where the main menu wants it: the banner is placed once, when it is requested.
  BannerPosition bannerPosition = BannerPosition::Top;
  const char* moreFunURL = "https://play.google.com/store/apps/developer?id=Worksite+Games";
  const char* bannerID = "ca-app-pub-0000000000000000/1000000001";
  const char* interstitialID = "ca-app-pub-0000000000000000/1000000002";
  const char* rewardedID = "ca-app-pub-0000000000000000/1000000003";
  const char* videoAdsID = "1000004";
  const char* startAppApplicationID = "200000005";
  const char* applovinSdkKey = "worksite-local-applovin-key";
};
const AdConfiguration kAds;

TarvexSdkSettings AdSettings(Engine& engine) {
  const AdConfiguration& a = kAds;
  TarvexSdkSettings s;
  s.StoreName = a.store;
  s.adSequences = a.sequences;
  s.admobBannerSize = a.bannerSize;
  s.admobBannerPosition = a.bannerPosition;
  s.gpMoreFunURL = a.moreFunURL;
  s.gpAdmobBannerID = a.bannerID;
  s.gpAdmobInterstitialID = a.interstitialID;
  s.gpAdmobRewardedID = a.rewardedID;
  s.gpVideoAdsID = a.videoAdsID;
  s.gpStartAppApplicationID = a.startAppApplicationID;
  s.gpApplovinSdkKey = a.applovinSdkKey;
  s.CrossPromo = ui::MakeCrossPromoTemplate(engine);
  return s;
}

}  // namespace

void BuildConsentScene(Engine& engine, Scene&) {
  const ConsentLayout& l = kLayout;

  // The ad layer lives from the first scene to the end of the process.
  engine.CreateObject("TarvexSdk").AddComponent<TarvexSdk>().Configure(AdSettings(engine));
  // The ad switch: a second singleton of the same lifetime.
  auto& adSwitch = engine.CreateObject("TarvexServerAds").AddComponent<TarvexServerAds>();
  const std::string switchFeed = AdServers::Of(engine).AdSwitchFeed();
  adSwitch.crossPromoXMLUrlIOS = switchFeed;
  adSwitch.crossPromoXMLUrlWeb = switchFeed;
  adSwitch.crossPromoXMLUrlAndroid = switchFeed;

  // Time-scale keys are for developers; a player pressing 7 would freeze the game.
  if (engine.application().isDebugBuild) {
    GameObject& keys = engine.CreateObject("DeveloperKeys");
    keys.AddComponent<DontDestroyOnLoad>();
    keys.AddComponent<KeyPressPaused>();
  }

  // F1 lists the controls on every screen from here on.
  GameObject& help = engine.CreateObject("ControlsHelp");
  help.AddComponent<ControlsHelp>().SetGroups({});
  engine.DontDestroyOnLoad(help);

  GameObject& canvas = ui::MakeCanvas(engine, "ConsentCanvas");
  ui::MakePanel(canvas.transform(), "Backdrop", ui::kTheme.backdrop);
  GameObject& panel =
      ui::MakePanel(canvas.transform(), "ConsentPanel", ui::kTheme.panel, ui::Rect::Centered(Vec2(0.0f), l.windowSize));
  auto& controller = panel.AddComponent<PrivacyPolicyController>();
  Ref<PrivacyPolicyController> ref(controller);

  ui::MakeTitle(panel.transform(), l.title, 60.0f);
  ui::MakeText(panel.transform(), "ConsentText", l.body, l.bodyRect, ui::kTheme.bodySize, TextAnchor::UpperLeft);

  const auto bottom = [&](float x) {
    return ui::Rect::Anchored(Vec2(0.5f, 0.0f), Vec2(x, l.buttonsFromBottom), l.buttonSize);
  };
  ui::MakeButton(
      panel.transform(), "PrivacyPolicyButton", "Privacy Policy", bottom(-l.buttonSpacing),
      [ref] {
        if (ref) ref->OnClickPrivayButton();
      },
      ui::kTheme.secondaryButton);
  ui::MakeButton(
      panel.transform(), "QuitButton", "Quit", bottom(0.0f),
      [ref] {
        if (ref) ref->OnClickQuitButton();
      },
      ui::kTheme.secondaryButton);
  ui::MakeButton(panel.transform(), ButtonNames::kConsentContinue, "Continue", bottom(l.buttonSpacing), [ref] {
    if (ref) ref->OnClickContinueButton();
  });
}

}  // namespace ws
