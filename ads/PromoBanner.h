#pragma once
#include <memory>

#include "ads/PromoTile.h"

namespace ws {

// A banner with one of the maker's other games: its picture and its text.
class PromoBanner : public PromoTile {
 public:
  Ref<Text> bannerText;
  static double pickGame;
  static void ResetCounter() { pickGame = 0.0; }

  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  void RemapReferences(const CloneMap& map) override;

 protected:
  double& PickGame() override { return pickGame; }
  Lines lines() const override { return {"Morvi icon ERROR: ", "morvi icon name matched"}; }
  Text* caption() const override { return bannerText.get(); }
};

}  // namespace ws
