#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/AdServers.h"
#include "platform/core/Component.h"
#include "platform/xml/XmlDocument.h"

namespace ws {

class Download;

// The server switch: once, when it starts, reads the ad server's list of the
// maker's games and sets `adsEnabling` from this game's "adsEnabled" entry.
// Ads stay enabled when the list cannot be fetched or does not name the game.
class TarvexServerAds : public Component {
 public:
  static TarvexServerAds* Instance();
  // Forgets the singleton and sets the shared game position back to 0 (tests,
  // a new run in the same process).
  static void ResetInstance();
  ~TarvexServerAds() override;

  bool adsEnabling = true;
  int id = 0;
  std::string promoText;
  std::string adsValue;
  std::string crossPromoXMLUrlIOS = AdServers::Join(AdServers::kDefaultAdServer, AdServers::kAdSwitchPath);
  std::string crossPromoXMLUrlWeb = crossPromoXMLUrlIOS;
  std::string crossPromoXMLUrlAndroid = crossPromoXMLUrlIOS;
  int countAds = 3;
  static double pickGame;

  void Awake() override;
  void Start() override;

  // False when an element ended the processing (no valid "id", a missing child).
  bool ProcessGamesCount(const std::vector<XmlNode>& nodes);
  bool ProcessGames(const std::vector<XmlNode>& nodes);

  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  Routine FetchSwitch();
  static TarvexServerAds* _instance;
};

}  // namespace ws
