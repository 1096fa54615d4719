/*
 * Imitates Google's mobile ads client on top of AdService: banner and native views, interstitials,
 * rewarded video and custom native ads. Views, full-screen ads and loaders hold a shared State.
 * Load callbacks keep only a weak pointer to it, so dropping the object silences them, while a
 * full-screen ad on display holds a strong one so that its closing event still arrives. Callers
 * load first and show after a fill; results and taps come back as queued AdEvents. With ads off,
 * full-screen ads report themselves loaded, yet Show does nothing.
 */
#include "platform/ads/GoogleMobileAds.h"

#include <algorithm>

#include "platform/ads/AdService.h"
#include "platform/ads/AdUi.h"
#include "platform/ads/TestAdArt.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace ws::googleads {

namespace {

// Sizes and colours shared by the banner views and the generated native test ad.
struct ViewLook {
  // Reference pixels per density-independent pixel: a landscape phone is about
  // 360 units high, the UI 720 reference pixels.
  float pixelsPerUnit = 1.6f;
  Vec4 ground{0.97f, 0.97f, 0.98f, 1.0f};
  Vec4 ink{0.1f, 0.12f, 0.16f, 1.0f};
  Vec4 muted{0.38f, 0.42f, 0.48f, 1.0f};
  Vec4 badge{0.98f, 0.76f, 0.1f, 1.0f};
  Vec4 stripe{0.98f, 0.72f, 0.08f, 1.0f};
  Vec4 stripeGround{0.16f, 0.2f, 0.26f, 1.0f};
};
const ViewLook kLook;

// Gives the parent point for a position, with y running upwards: Top is (0.5, 1), BottomLeft is
// (0, 0). Place::At uses the same point as the pivot, so the view lies against that edge or corner
// instead of straddling it.
Vec2 AnchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return {0.5f, 1.0f};
    case AdPosition::Bottom:
      return {0.5f, 0.0f};
    case AdPosition::TopLeft:
      return {0.0f, 1.0f};
    case AdPosition::TopRight:
      return {1.0f, 1.0f};
    case AdPosition::BottomLeft:
      return {0.0f, 0.0f};
    case AdPosition::BottomRight:
      return {1.0f, 0.0f};
    case AdPosition::Center:
      return {0.5f, 0.5f};
  }
  return {0.5f, 0.0f};
}

bool AdsOff(Engine& engine) { return !AdService::Of(engine).enabled(); }

// A full-screen ad's load (interstitial, rewarded video): the network answers in
// a later frame; an ad dropped meanwhile hears nothing.
template <class State>
void LoadFullScreen(const std::shared_ptr<State>& state) {
  // Callers must already have turned away a request while one is pending or an ad is ready;
  // nothing here checks again.
  state->loading = true;
  // A shared pointer in the callback would keep a dropped ad alive until the latency had passed
  // and then report to its handlers.
  std::weak_ptr<State> weak = state;
  AdService::Of(state->engine).Load([weak](AdLoadError error) {
    auto s = weak.lock();
    if (!s) return;
    s->loading = false;
    // loaded stays false after a failure and loading is already down, so the owner may simply call
    // LoadAd again.
    if (error != AdLoadError::None) {
      s->events.OnAdFailedToLoad.Raise(s->engine, AdFailedToLoadEventArgs{std::string(AdLoadErrorMessage(error))});
      return;
    }
    // Set before the event goes out, so a handler can call Show straight away.
    s->loaded = true;
    s->events.OnAdLoaded.Raise(s->engine);
  });
}

}  // namespace

std::string_view AdPositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "Top";
    case AdPosition::Bottom:
      return "Bottom";
    case AdPosition::TopLeft:
      return "TopLeft";
    case AdPosition::TopRight:
      return "TopRight";
    case AdPosition::BottomLeft:
      return "BottomLeft";
    case AdPosition::BottomRight:
      return "BottomRight";
    case AdPosition::Center:
      return "Center";
  }
  return "Bottom";
}

// Custom sizes have no fixed name and are described by their measurements, for example "300x100".
std::string AdSize::name() const {
  switch (type) {
    case Type::Banner:
      return "Banner";
    case Type::MediumRectangle:
      return "MediumRectangle";
    case Type::IABBanner:
      return "IABBanner";
    case Type::Leaderboard:
      return "Leaderboard";
    case Type::SmartBanner:
      return "SmartBanner";
    case Type::Custom:
      return std::to_string(width) + "x" + std::to_string(height);
  }
  return "Banner";
}

// ------------------------------------------------------------------ views

struct AdView::State {
  // Held by reference and used in the destructor, so the engine must outlive every State.
  Engine& engine;
  std::string adUnitId;
  AdSize size;
  AdPosition position;
  // Chooses between the plain banner with one line of text and the larger layout with headline and
  // picture.
  bool native;
  bool loading = false;
  bool loaded = false;
  // What the owner last asked for, kept apart from loaded so that Hide before the first fill still
  // counts when the ad arrives.
  bool hidden = false;
  Ref<GameObject> canvas;
  AdEvents events;

  State(Engine& e, std::string unit, AdSize s, AdPosition p, bool n)
      : engine(e), adUnitId(std::move(unit)), size(s), position(p), native(n) {}
  // The canvas survives scene loads, so it has to be destroyed here or it would stay on screen
  // after its view has gone. Before the first fill there is none.
  ~State() {
    if (GameObject* c = canvas.get()) engine.Destroy(*c);
  }
  // The one place where visibility is decided: the canvas is active only when an ad has loaded and
  // the owner has not hidden it. Call it after changing either flag; without a canvas it does
  // nothing.
  void Refresh() {
    if (GameObject* c = canvas.get()) c->SetActive(loaded && !hidden);
  }
  void Build(const std::weak_ptr<State>& self);
};

// Creates the canvas, the tappable panel, the test badge and the content. It runs on the first
// fill only; later fills reuse the same objects.
void AdView::State::Build(const std::weak_ptr<State>& self) {
  using adui::Place;
  const ViewLook& l = kLook;
  GameObject& root = adui::MakeCanvas(engine, native ? "AdNativeExpress" : "AdBanner", AdService::kBannerSortingOrder);
  canvas = root;
  const Vec2 anchor = AnchorOf(position);
  // Ad sizes are in density-independent units: a 320 x 50 banner becomes 512 x 80 reference
  // pixels.
  const float height = static_cast<float>(size.height) * l.pixelsPerUnit;
  Place place = Place::At(anchor, Vec2(0.0f), Vec2(static_cast<float>(size.width) * l.pixelsPerUnit, height));
  if (size.type == AdSize::Type::SmartBanner) {
    // As wide as the screen.
    place.anchorMin.x = 0.0f;
    place.anchorMax.x = 1.0f;
    // With the anchors on both sides of the screen the width is an addition to the parent's, so
    // zero means exactly the full width.
    place.size.x = 0.0f;
  }
  GameObject& panel = adui::MakePanel(root.transform(), native ? "AdNativeView" : "AdBannerView", l.ground, place);
  // The listener holds a weak pointer because State destroys this panel's canvas. A shared one
  // would make each keep the other alive.
  panel.AddComponent<Button>().AddListener([self] {
    // A tap opens the advertiser's page; the player comes back at once here.
    if (auto s = self.lock()) {
      // The three events are queued in this order, so handlers that pause on opening and resume on
      // closing see a complete pair.
      s->events.OnAdOpening.Raise(s->engine);
      s->events.OnAdLeavingApplication.Raise(s->engine);
      s->events.OnAdClosed.Raise(s->engine);
    }
  });
  // Low views shrink the badge to leave 4 pixels above and below: a height of 40 gives 32, while a
  // height of 80 is capped at 40.
  const float badgeHeight = std::min(height - 8.0f, 40.0f);
  GameObject& badge = adui::MakePanel(panel.transform(), "TestAdBadge", l.badge,
                                      Place::At(Vec2(0.0f, 1.0f), Vec2(6.0f, -4.0f), Vec2(120.0f, badgeHeight)));
  adui::MakeText(badge.transform(), "TestAdLabel", adui::kTestAdLabel, Place::Full(), 22, l.ink, true);
  if (!native) {
    adui::MakeText(panel.transform(), "AdBannerText", std::string(kNetworkName) + " test banner", Place::Full(), 24,
                   l.ink, true);
    return;
  }
  // Needed only while building; the image component takes its own share of the texture.
  auto ad = CustomNativeTemplateAd::MakeTestAd("native-express");
  adui::MakeText(panel.transform(), "AdHeadline", ad->GetText("Headline"),
                 Place::At(Vec2(0.5f, 1.0f), Vec2(0.0f, -badgeHeight - 30.0f), Vec2(place.size.x - 24.0f, 44.0f)), 26,
                 l.ink, true);
  // Anchored to the bottom and sized to stop short of the headline. At height 400 with a 40 badge
  // the picture is 270 high, so its top is 118 below the panel's top, while the headline ends at
  // 114.
  adui::MakeRawImage(
      panel.transform(), "AdMainImage", ad->GetTexture2D("MainImage"),
      Place::At(Vec2(0.5f, 0.0f), Vec2(0.0f, 12.0f), Vec2(place.size.x - 24.0f, height - badgeHeight - 90.0f)));
}

AdView::AdView(Engine& engine, std::string adUnitId, AdSize size, AdPosition position, bool native)
    : state_(std::make_shared<State>(engine, std::move(adUnitId), size, position, native)) {}

AdView::~AdView() = default;

// Unlike the full-screen ads, a view may load again while it is showing. A failed reload leaves
// loaded and the canvas alone, so the previous ad stays up.
void AdView::LoadAd(const AdRequest&) {
  if (state_->loading) return;
  state_->loading = true;
  std::weak_ptr<State> weak = state_;
  AdService::Of(state_->engine).Load([weak](AdLoadError error) {
    auto s = weak.lock();
    if (!s) return;
    s->loading = false;
    if (error != AdLoadError::None) {
      s->events.OnAdFailedToLoad.Raise(s->engine, AdFailedToLoadEventArgs{std::string(AdLoadErrorMessage(error))});
      return;
    }
    // Built only once an ad has filled, so a view that never fills creates no objects.
    if (!s->canvas) s->Build(weak);
    s->loaded = true;
    // Must follow both the build and the flag: it applies a Hide that came while the ad was
    // loading.
    s->Refresh();
    s->events.OnAdLoaded.Raise(s->engine);
  });
}

// May be called before the ad has loaded; the wish is stored and takes effect with the first fill.
void AdView::Show() {
  state_->hidden = false;
  state_->Refresh();
}

void AdView::Hide() {
  state_->hidden = true;
  state_->Refresh();
}

// Stays true from the first fill on, also during a reload and while hidden.
bool AdView::isLoaded() const { return state_->loaded; }
bool AdView::isShowing() const { return state_->loaded && !state_->hidden; }
const std::string& AdView::adUnitId() const { return state_->adUnitId; }
AdSize AdView::size() const { return state_->size; }
AdPosition AdView::position() const { return state_->position; }
// Null until the first fill has built the canvas.
GameObject* AdView::view() const { return state_->canvas.get(); }
AdEvents& AdView::events() { return state_->events; }

// ------------------------------------------------------------ interstitial

struct InterstitialAd::State {
  Engine& engine;
  std::string adUnitId;
  bool loading = false;
  bool loaded = false;
  AdEvents events;
  State(Engine& e, std::string unit) : engine(e), adUnitId(std::move(unit)) {}
};

InterstitialAd::InterstitialAd(Engine& engine, std::string adUnitId)
    : state_(std::make_shared<State>(engine, std::move(adUnitId))) {}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::LoadAd(const AdRequest&) {
  // A ready ad is kept instead of being replaced, so a new request is accepted only after Show has
  // used it up or a load has failed.
  if (state_->loading || state_->loaded) return;
  LoadFullScreen(state_);
}

// True with ads off, so a caller that waits for an ad before moving on is not held up.
bool InterstitialAd::IsLoaded() const { return state_->loaded || AdsOff(state_->engine); }

void InterstitialAd::Show() {
  if (AdsOff(state_->engine) || !state_->loaded) return;
  state_->loaded = false;             // an interstitial is shown once
  std::shared_ptr<State> s = state_;  // kept while the ad is up, even if replaced
  // Queued before the screen is created, so it comes ahead of any click or close event from that
  // screen.
  s->events.OnAdOpening.Raise(s->engine);
  FullScreenAd ad;
  ad.network = kNetworkName;
  ad.format = "Interstitial";
  ad.adUnit = s->adUnitId;
  ad.onClicked = [s] { s->events.OnAdLeavingApplication.Raise(s->engine); };
  ad.onClosed = [s] { s->events.OnAdClosed.Raise(s->engine); };
  AdService::Of(s->engine).ShowFullScreen(std::move(ad));
}

const std::string& InterstitialAd::adUnitId() const { return state_->adUnitId; }
AdEvents& InterstitialAd::events() { return state_->events; }

// --------------------------------------------------------- rewarded video

struct RewardBasedVideoAd::State {
  Engine& engine;
  std::string adUnitId;
  bool loading = false;
  bool loaded = false;
  AdEvents events;
  AdEvent<> started;
  AdEvent<Reward> rewarded;
  explicit State(Engine& e) : engine(e) {}
};

// The object belongs to MobileAds, so every caller with the same engine shares one video and its
// handlers.
RewardBasedVideoAd& RewardBasedVideoAd::Instance(Engine& engine) { return MobileAds::Of(engine).rewardBasedVideo(); }

RewardBasedVideoAd::RewardBasedVideoAd(Engine& engine) : state_(std::make_shared<State>(engine)) {}

RewardBasedVideoAd::~RewardBasedVideoAd() = default;

void RewardBasedVideoAd::LoadAd(const AdRequest&, std::string adUnitId) {
  if (state_->loading || state_->loaded) return;
  // Stored only for an accepted request. A call ignored because a video is loading or ready leaves
  // the old unit in place, and before the first one the id is empty.
  state_->adUnitId = std::move(adUnitId);
  LoadFullScreen(state_);
}

bool RewardBasedVideoAd::IsLoaded() const { return state_->loaded || AdsOff(state_->engine); }

void RewardBasedVideoAd::Show() {
  if (AdsOff(state_->engine) || !state_->loaded) return;
  // Used up on display, so a second Show needs a new load, which may already run while this video
  // plays.
  state_->loaded = false;
  std::shared_ptr<State> s = state_;
  s->events.OnAdOpening.Raise(s->engine);
  s->started.Raise(s->engine);
  AdService& service = AdService::Of(s->engine);
  FullScreenAd ad;
  ad.network = kNetworkName;
  ad.format = "Rewarded video";
  ad.adUnit = s->adUnitId;
  // Read when the video is shown, so a length changed after the load still applies.
  ad.countdownSeconds = service.options().videoSeconds;
  // The reward hangs on the countdown reaching its end, separately from closing, so handlers
  // should grant it on this event and not on OnAdClosed.
  ad.onCountdownEnded = [s] { s->rewarded.Raise(s->engine, Reward{kTestRewardType, kTestRewardAmount}); };
  ad.onClicked = [s] { s->events.OnAdLeavingApplication.Raise(s->engine); };
  ad.onClosed = [s] { s->events.OnAdClosed.Raise(s->engine); };
  service.ShowFullScreen(std::move(ad));
}

const std::string& RewardBasedVideoAd::adUnitId() const { return state_->adUnitId; }
AdEvents& RewardBasedVideoAd::events() { return state_->events; }
AdEvent<>& RewardBasedVideoAd::OnAdStarted() { return state_->started; }
AdEvent<Reward>& RewardBasedVideoAd::OnAdRewarded() { return state_->rewarded; }

// --------------------------------------------------------- custom native

CustomNativeTemplateAd::CustomNativeTemplateAd(std::string templateId, std::vector<Asset> assets)
    : templateId_(std::move(templateId)), assets_(std::move(assets)) {}

std::vector<std::string> CustomNativeTemplateAd::GetAvailableAssetNames() const {
  std::vector<std::string> names;
  for (const Asset& a : assets_) names.push_back(a.name);
  return names;
}

// Compares names exactly, including case, and returns the first match. The pointer leads into
// assets_ and must not outlive the ad.
const CustomNativeTemplateAd::Asset* CustomNativeTemplateAd::Find(std::string_view name) const {
  for (const Asset& a : assets_)
    if (a.name == name) return &a;
  return nullptr;
}

// Null both for an unknown name and for an asset that holds only text, so callers must check the
// result.
std::shared_ptr<Texture> CustomNativeTemplateAd::GetTexture2D(std::string_view name) const {
  const Asset* a = Find(name);
  return a ? a->texture : nullptr;
}

// An unknown name and an asset that holds only a picture both give an empty string.
std::string CustomNativeTemplateAd::GetText(std::string_view name) const {
  const Asset* a = Find(name);
  return a ? a->text : std::string();
}

void CustomNativeTemplateAd::PerformClick(std::string_view assetName) {
  // The advertiser's page is not opened: the local network makes no request.
  ++clicks_;
  // Recorded as given, without checking that such an asset exists.
  lastClicked_ = std::string(assetName);
}

// Makes the same four assets whatever the template id, which is only stored. AdView takes
// "Headline" and "MainImage" from here by name, so renaming either would leave the native view
// blank there.
std::shared_ptr<CustomNativeTemplateAd> CustomNativeTemplateAd::MakeTestAd(std::string templateId) {
  const ViewLook& l = kLook;
  std::vector<Asset> assets;
  assets.push_back({"Headline", "Test Ad: heavy machines, big jobs", nullptr});
  assets.push_back({"MainImage", {}, MakeTestAdTexture("native-main", 256, 144, l.stripe, l.stripeGround)});
  // The same two colours swapped, so the second picture can be told from the main one.
  assets.push_back({"Image2", {}, MakeTestAdTexture("native-image2", 256, 144, l.stripeGround, l.stripe)});
  assets.push_back({"Calltoaction", "Install", nullptr});
  return std::make_shared<CustomNativeTemplateAd>(std::move(templateId), std::move(assets));
}

struct AdLoader::State {
  Engine& engine;
  std::string adUnitId;
  std::vector<std::string> templateIds;
  bool loading = false;
  AdEvent<CustomNativeEventArgs> loaded;
  AdEvent<AdFailedToLoadEventArgs> failed;
  State(Engine& e, std::string unit, std::vector<std::string> ids)
      : engine(e), adUnitId(std::move(unit)), templateIds(std::move(ids)) {}
};

// Copies the builder's settings, so one builder can make several independent loaders.
std::unique_ptr<AdLoader> AdLoader::Builder::Build(Engine& engine) const {
  return std::unique_ptr<AdLoader>(new AdLoader(std::make_shared<State>(engine, adUnitId_, templateIds_)));
}

AdLoader::~AdLoader() = default;

void AdLoader::LoadAd(const AdRequest&) {
  // Only one request runs at a time, but nothing is kept after a result, so the loader can be used
  // again and each fill makes a new ad.
  if (state_->loading) return;
  state_->loading = true;
  std::weak_ptr<State> weak = state_;
  AdService::Of(state_->engine).Load([weak](AdLoadError error) {
    auto s = weak.lock();
    if (!s) return;
    s->loading = false;
    // A loader without templates has nothing to be served, so a fill is turned into "No fill".
    // This also keeps front() below from reading an empty list.
    if (error == AdLoadError::None && s->templateIds.empty()) error = AdLoadError::NoFill;
    if (error != AdLoadError::None) {
      s->failed.Raise(s->engine, AdFailedToLoadEventArgs{std::string(AdLoadErrorMessage(error))});
      return;
    }
    // The network serves the template the loader asked for.
    s->loaded.Raise(s->engine, CustomNativeEventArgs{CustomNativeTemplateAd::MakeTestAd(s->templateIds.front())});
  });
}

const std::string& AdLoader::AdUnitId() const { return state_->adUnitId; }
AdEvent<CustomNativeEventArgs>& AdLoader::OnCustomNativeTemplateAdLoaded() { return state_->loaded; }
AdEvent<AdFailedToLoadEventArgs>& AdLoader::OnAdFailedToLoad() { return state_->failed; }

// ------------------------------------------------------------ client

MobileAds& MobileAds::Of(Engine& engine) { return engine.GetSubsystem<MobileAds>(); }

void MobileAds::Initialize(Engine& engine, std::string appId) { Of(engine).appId_ = std::move(appId); }

// Created on first use and then kept, so handlers added once stay attached through later loads and
// shows.
RewardBasedVideoAd& MobileAds::rewardBasedVideo() {
  if (!rewarded_) rewarded_ = std::make_unique<RewardBasedVideoAd>(engine_);
  return *rewarded_;
}

}  // namespace ws::googleads
