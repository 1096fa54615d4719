/*
 * Shows a promoted game as a tappable tile. Each fetch first makes it transparent; the picture is
 * then downloaded and put up together with its text, and a tap opens the game's link and starts
 * the next fetch.
 */
#include "ads/PromoTile.h"

#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"

namespace ws {

void PromoTile::Awake() {
  // The tap button is the tile itself.
  if (auto* button = gameObject().GetComponent<Button>()) {
    Ref<PromoTile> self(this);
    button->AddListener([self] {
      if (self) self->goPromoGame();
    });
  }
}

void PromoTile::SetAlpha(float alpha) {
  if (auto* group = gameObject().GetComponent<CanvasGroup>()) group->alpha = alpha;
}

bool PromoTile::visible() const {
  const auto* group = gameObject().GetComponent<CanvasGroup>();
  // The alpha alone is not enough: a tile under an inactive parent keeps its alpha but is not
  // drawn.
  return group && group->alpha > 0.0f && gameObject().activeInHierarchy();
}

void PromoTile::BeforeFetch() { SetAlpha(0.0f); }

void PromoTile::TakeGame() {
  Log("starting thumb setting : " + thumbURL);
  StartCoroutine(setThumb());
}

Routine PromoTile::setThumb() {
  std::shared_ptr<Download> www =
      HttpClient::Of(engine()).Get(*this, thumbURL, DownloadKind::Image, DrawnSide(promoImage.get()));
  while (!www->isDone()) co_await WaitUnscaled(0.0f);
  // The wait also ends for a failed download; only a progress of exactly 1 counts as a whole
  // picture. Otherwise the tile stays transparent.
  if (www->progress() != 1.0f) {
    Log(typeName() + " image not shown: " + www->error());
    co_return;
  }
  if (RawImage* image = promoImage.get()) image->texture = www->texture();
  if (Text* text = caption()) text->text = promoText;
  SetAlpha(1.0f);
}

void PromoTile::goPromoGame() {
  // Opened before the request, whose fetch can replace link.
  engine().application().OpenURL(link);
  RequestFeed();
}

}  // namespace ws
