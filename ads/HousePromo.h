#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdServers.h"
#include "platform/core/Component.h"
#include "platform/xml/XmlDocument.h"

namespace ws {

class RawImage;

// What the house interstitial, the promo banner and the promo icon share:
// the promo feed's addresses, the walk over its games that picks one per
// fetch by a counter each class keeps for all its components, the skip of
// this app's own game and the feed routine that fetches and walks.
class HousePromo : public Component {
 public:
  int id = 0;
  std::string promoText;
  std::string thumbURL;
  std::string link;
  std::string crossPromoXMLUrlIOS = AdServers::Join(AdServers::kDefaultPromoServer, AdServers::kPromoApplePath);
  std::string crossPromoXMLUrlWeb = AdServers::Join(AdServers::kDefaultPromoServer, AdServers::kPromoGooglePath);
  std::string crossPromoXMLUrlAndroid = crossPromoXMLUrlWeb;
  int countAds = 3;

  // A feed that lists only this app would make each fetch start the next at
  // once; after this many such fetches in a row the component waits for the
  // player (a tap or a close) or a request before it fetches again.
  static constexpr int kMaxOwnAppRefetches = 16;

  void Start() override;

  // Each returns false when an element ended the processing (no valid "id",
  // a taken game without one of its children).
  bool ProcessGamesCount(const std::vector<XmlNode>& nodes);
  bool ProcessGames(const std::vector<XmlNode>& nodes);

  virtual void goPromoGame() = 0;

  // Back-to-back fetches made because the pick was this app.
  int ownAppRefetches() const { return ownAppRefetches_; }

 protected:
  struct Lines {
    std::string_view downloadError;  // followed by the error text
    std::string_view ownApp;
  };
  virtual double& PickGame() = 0;
  virtual Lines lines() const = 0;
  // Before the download: hide, and for the interstitial find and raise its canvas.
  virtual void BeforeFetch() = 0;
  // A game other than this app was taken from the feed.
  virtual void TakeGame() = 0;
  virtual void AfterProcessing() {}

  // A fresh fetch asked for by the player or the mediation.
  void RequestFeed();
  Routine FeedRoutine();
  // The long side, in window pixels, at which `image` is drawn on a window
  // twice the canvas's reference size: the picture is kept no larger.
  static int DrawnSide(const RawImage* image);

 private:
  int ownAppRefetches_ = 0;
};

}  // namespace ws
