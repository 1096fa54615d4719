#pragma once
#include "ads/HousePromo.h"
#include "platform/core/Ref.h"

namespace ws {

class RawImage;
class Text;

// A promotion that shows itself: the banner and the icon. Invisible from the
// start of each fetch until its picture has arrived whole, then visible with
// the game's text until the next fetch, which a tap starts.
class PromoTile : public HousePromo {
 public:
  Ref<RawImage> promoImage;

  void Awake() override;
  void goPromoGame() override;
  // Drawn: the picture arrived and no fetch has started since.
  bool visible() const;

 protected:
  // The text that shows "promoText": `bannerText` or `gameName`.
  virtual Text* caption() const = 0;
  void BeforeFetch() override;
  void TakeGame() override;

 private:
  Routine setThumb();
  void SetAlpha(float alpha);
};

}  // namespace ws
