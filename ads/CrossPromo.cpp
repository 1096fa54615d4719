/*
 * Keeps the house interstitial hidden while it is prepared and puts it up on request. The feed
 * routine in HousePromo calls BeforeFetch, then TakeGame, whose coroutine downloads the picture
 * into www, and at the end AfterProcessing, which sets network. showMorviAds needs both that flag
 * and a finished picture. Closing hides the overlay and fetches again for the next showing.
 */
#include "ads/CrossPromo.h"

#include <algorithm>
#include <climits>

#include "ads/HouseAdNames.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"

namespace ws {

double CrossPromo::pickGame = 0.0;

namespace {

template <class T>
T* FindIn(const GameObject& root, const char* name) {
  for (T* c : root.GetComponentsInChildren<T>(true))
    if (c->gameObject().name == name) return c;
  return nullptr;
}

// A template without the named button gets no handler, and nothing is logged.
void Wire(const GameObject& root, const char* name, std::function<void()> handler) {
  if (Button* b = FindIn<Button>(root, name)) b->AddListener(std::move(handler));
}

}  // namespace

void CrossPromo::Awake() {
  // The template's buttons are wired here, so every copy calls its own component.
  Ref<CrossPromo> self(this);
  // The handlers test the Ref on each press, so a press after the component has gone does nothing.
  Wire(gameObject(), HouseAdNames::kInstallButton, [self] {
    if (self) self->goPromoGame();
  });
  Wire(gameObject(), HouseAdNames::kCloseButton, [self] {
    if (self) self->closePromoGame();
  });
}

void CrossPromo::Update() {
  if (visible()) RaiseCanvas();
}

void CrossPromo::RemapReferences(const CloneMap& map) {
  map.Remap(thisCanv);
  map.Remap(txtTitle);
  map.Remap(imgPromo512);
}

void CrossPromo::RaiseCanvas() {
  Canvas* own = thisCanv.get();
  if (!own) return;
  for (Canvas* c : engine().FindObjectsOfType<Canvas>()) {
    // Saturating: a canvas already at the top order cannot push this one past it.
    if (c->sortingOrder >= own->sortingOrder)
      own->sortingOrder = c->sortingOrder == INT_MAX ? INT_MAX : c->sortingOrder + 1;
  }
}

// Canvas and group alpha change together because visible() tests both; without a CanvasGroup it
// reports false even when the canvas is enabled.
void CrossPromo::SetShown(bool shown) {
  if (Canvas* c = thisCanv.get()) c->SetEnabled(shown);
  if (auto* group = gameObject().GetComponent<CanvasGroup>()) group->alpha = shown ? 1.0f : 0.0f;
}

void CrossPromo::BeforeFetch() {
  Transform* parent = transform().parent();
  // Read again on every fetch, so a changed parent is picked up; the title and picture are
  // searched by name only while unset.
  thisCanv = parent ? parent->gameObject().GetComponent<Canvas>() : nullptr;
  if (!txtTitle)
    if (GameObject* o = engine().Find(HouseAdNames::kTitle, true)) txtTitle = o->GetComponent<Text>();
  if (!imgPromo512)
    if (GameObject* o = engine().Find(HouseAdNames::kPromo512, true)) imgPromo512 = o->GetComponent<RawImage>();
  RaiseCanvas();
  SetShown(false);
}

void CrossPromo::TakeGame() { StartCoroutine(setThumb()); }

Routine CrossPromo::setThumb() {
  std::shared_ptr<Download> image =
      HttpClient::Of(engine()).Get(*this, thumbURL, DownloadKind::Image, DrawnSide(imgPromo512.get()));
  www = image;
  if (Text* title = txtTitle.get()) title->text = promoText;
  while (!image->isDone()) co_await WaitUnscaled(0.0f);
  if (!image->succeeded()) Log("CrossPromo image not loaded: " + image->error());
}

void CrossPromo::showMorviAds() {
  if (!network) return;
  // A picture that failed is as good as none: a broken ad is never put up.
  if (!www || !www->isDone() || !www->succeeded()) {
    Log("no ads available");
    return;
  }
  // Canvases made since the last fetch (a new scene) must not cover the ad.
  RaiseCanvas();
  if (RawImage* image = imgPromo512.get()) image->texture = www->texture();
  SetShown(true);
}

void CrossPromo::goPromoGame() {
  // The link is opened first because closing requests a fetch that can overwrite it.
  engine().application().OpenURL(link);
  closePromoGame();
}

void CrossPromo::closePromoGame() {
  SetShown(false);
  RequestFeed();
}

void CrossPromo::requestMorviAds() { RequestFeed(); }

bool CrossPromo::visible() const {
  const auto* group = gameObject().GetComponent<CanvasGroup>();
  return thisCanv && thisCanv->enabled() && group && group->alpha > 0.0f;
}

}  // namespace ws
