/*
 * Runs the icon's picture and name references through a clone map; holds its shared counter.
 */
#include "ads/PromoIcon.h"

#include "platform/core/CloneMap.h"
#include "platform/ui/Graphics.h"

namespace ws {

double PromoIcon::pickGame = 0.0;

void PromoIcon::RemapReferences(const CloneMap& map) {
  map.Remap(promoImage);
  map.Remap(gameName);
}

}  // namespace ws
