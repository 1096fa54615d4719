#pragma once
#include <string>
#include <string_view>

#include "platform/core/EngineSubsystem.h"

namespace ws {

class Engine;

// Where the two feeds of the ad layer live: the ad server (the ad switch) and
// the promo feed server (the house ads). The app sets them from its command
// line and environment; scene builders copy them into the feed components'
// address fields.
class AdServers : public EngineSubsystem {
 public:
  static constexpr std::string_view kDefaultAdServer = "https://ads.worksite.example";
  static constexpr std::string_view kDefaultPromoServer = "https://promo.worksite.example";
  static constexpr std::string_view kAdSwitchPath = "/Ads_iOS.xml";
  static constexpr std::string_view kPromoApplePath = "/Int_Quil_Apple.xml";
  static constexpr std::string_view kPromoGooglePath = "/Int_Quil_Google.xml";

  explicit AdServers(Engine&) {}
  static AdServers& Of(Engine& engine);

  std::string adServer{kDefaultAdServer};
  std::string promoServer{kDefaultPromoServer};

  std::string AdSwitchFeed() const { return Join(adServer, kAdSwitchPath); }
  std::string PromoFeedApple() const { return Join(promoServer, kPromoApplePath); }
  std::string PromoFeedGoogle() const { return Join(promoServer, kPromoGooglePath); }

  // `base` without a trailing slash, then `path`.
  static std::string Join(std::string_view base, std::string_view path);
};

}  // namespace ws
