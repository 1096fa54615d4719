#pragma once
#include <memory>

#include "ads/PromoTile.h"

namespace ws {

// An icon with one of the maker's other games: its picture and its name.
class PromoIcon : public PromoTile {
 public:
  Ref<Text> gameName;
  static double pickGame;
  static void ResetCounter() { pickGame = 0.0; }

  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  void RemapReferences(const CloneMap& map) override;

 protected:
  double& PickGame() override { return pickGame; }
  Lines lines() const override { return {"ICON ERROR: ", "ICON name matched"}; }
  Text* caption() const override { return gameName.get(); }
};

}  // namespace ws
