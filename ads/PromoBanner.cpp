/*
 * Runs the banner's picture and text references through a clone map; holds its shared counter.
 */
#include "ads/PromoBanner.h"

#include "platform/core/CloneMap.h"
#include "platform/ui/Graphics.h"

namespace ws {

double PromoBanner::pickGame = 0.0;

void PromoBanner::RemapReferences(const CloneMap& map) {
  map.Remap(promoImage);
  map.Remap(bannerText);
}

}  // namespace ws
