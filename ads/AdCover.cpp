/*
 * Answers whether an ad hides the whole screen and which button closes it, asking the test ad
 * service first and the scene's house interstitials second.
 */
#include "ads/AdCover.h"

#include "ads/CrossPromo.h"
#include "ads/HouseAdNames.h"
#include "platform/ads/AdService.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace ws {

namespace {

const CrossPromo* ShownHouseAd(const Engine& engine) {
  for (const CrossPromo* promo : engine.FindObjectsOfType<CrossPromo>())
    if (promo->visible()) return promo;
  return nullptr;
}

}  // namespace

// The house ad is tested on its own as well, so this stays true while it is up even if its close
// button cannot be found.
bool AdCoversScreen(const Engine& engine) { return CoveringAdCloseButton(engine) || ShownHouseAd(engine); }

Button* CoveringAdCloseButton(const Engine& engine) {
  if (const AdService* ads = engine.FindSubsystem<AdService>())
    if (TestAdScreen* top = ads->topScreen()) return top->closeButton();
  if (const CrossPromo* promo = ShownHouseAd(engine)) {
    // The house interstitial's close button sits in its own tree.
    for (GameObject* object : engine.FindAll(HouseAdNames::kCloseButton))
      if (object->transform().IsChildOf(promo->transform().root()))
        if (Button* b = object->GetComponent<Button>()) return b;
  }
  return nullptr;
}

}  // namespace ws
