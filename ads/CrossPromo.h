#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace ws {

// The house interstitial. Until the feed-driven version is in, it never has a
// game to show, as when its first feed download failed.
class CrossPromo : public Component {
 public:
  void showMorviAds() {}
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
