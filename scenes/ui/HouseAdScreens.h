#pragma once
#include "scenes/ui/UiKit.h"

namespace ws {

class CrossPromo;
class Engine;
class PromoBanner;
class PromoIcon;

namespace ui {

// The house interstitial's template: an inactive canvas object whose child
// carries the CrossPromo with its canvas group, title, large picture, install
// and close buttons. The mediation copies it under itself.
GameObject& MakeCrossPromoTemplate(Engine& engine);
// A promo banner (picture and text) and a promo icon (picture and name); both
// stay invisible until their picture has arrived, and a tap opens the store.
PromoBanner& MakePromoBanner(Transform& parent, const Rect& rect);
PromoIcon& MakePromoIcon(Transform& parent, std::string name, const Rect& rect);

}  // namespace ui
}  // namespace ws
