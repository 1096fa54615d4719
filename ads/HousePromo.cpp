/*
 * Fetches the promo feed and picks one game from it. FeedRoutine lets the subclass hide itself,
 * downloads and parses the XML, reads the counts, then walks the games and hands the pick to
 * TakeGame. The counts must come first, because countAds is where the rotation wraps. A failed
 * download or parse is logged and leaves the previous game's fields in place, with no retry.
 */
#include "ads/HousePromo.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ads/FeedFields.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Graphics.h"

namespace ws {

void HousePromo::Start() { StartCoroutine(FeedRoutine()); }

void HousePromo::RequestFeed() {
  // A request from outside gets the full allowance of own-app refetches. The refetch in
  // ProcessGames starts the routine directly, because this reset would keep it from ever reaching
  // its bound.
  ownAppRefetches_ = 0;
  StartCoroutine(FeedRoutine());
}

Routine HousePromo::FeedRoutine() {
  BeforeFetch();
  const std::string& url =
      feed::ChooseAddress(engine().application(), crossPromoXMLUrlIOS, crossPromoXMLUrlWeb, crossPromoXMLUrlAndroid);
  std::shared_ptr<Download> www = HttpClient::Of(engine()).Get(*this, url, DownloadKind::Text);
  // Downloads go on while the game is paused, and so does this wait.
  while (!www->isDone()) co_await WaitUnscaled(0.0f);
  if (!www->error().empty()) {
    Log(std::string(lines().downloadError) + www->error());
    co_return;
  }
  std::string why;
  std::optional<XmlDocument> doc = XmlDocument::Parse(www->text(), &why);
  if (!doc) {
    Log(typeName() + " feed not read: " + why);
    co_return;
  }
  if (!ProcessGamesCount(doc->SelectNodes("games/count"))) co_return;
  if (!ProcessGames(doc->SelectNodes("games/game"))) co_return;
  // Also reached when no game matched or the pick was this app, as both return true.
  AfterProcessing();
}

bool HousePromo::ProcessGamesCount(const std::vector<XmlNode>& nodes) {
  for (const XmlNode& node : nodes) {
    const std::optional<int> count = feed::ParseInt16(node.Attribute("id"));
    if (!count) {
      Log(typeName() + " feed: a count without a valid id");
      return false;
    }
    // The last count wins; a feed without one keeps the earlier value, 3 at first.
    countAds = *count;
  }
  return true;
}

bool HousePromo::ProcessGames(const std::vector<XmlNode>& nodes) {
  double& pickGame = PickGame();
  // With countAds 3 the picks run 1, 2, 3, 1; a count of 0 or less gives 1 each time. The counter
  // advances before the walk, so a refused game still uses up its turn.
  pickGame = pickGame < countAds ? pickGame + 1.0 : 1.0;
  const std::string& bundle = engine().application().bundleIdentifier;
  bool found = false;
  for (const XmlNode& node : nodes) {
    const std::optional<int> gameId = feed::ParseInt16(node.Attribute("id"));
    if (!gameId) {
      Log(typeName() + " feed: a game without a valid id");
      return false;
    }
    if (*gameId != pickGame) continue;
    found = true;
    const std::optional<std::string> text = node.ChildInnerText("promoText");
    const std::optional<std::string> thumb = node.ChildInnerText("thumbURL");
    const std::optional<std::string> address = node.ChildInnerText("Link");
    // Checked before the fields are assigned, so an incomplete game leaves the previous one
    // intact.
    if (!text || !thumb || !address) {
      Log(typeName() + " feed: game " + std::to_string(*gameId) + " lacks promoText, thumbURL or Link");
      return false;
    }
    // An address past this could never be opened; refused here, the game is not shown.
    if (address->size() > Application::kMaxUrlBytes) {
      Log(typeName() + " feed: game " + std::to_string(*gameId) + " has a Link of " + std::to_string(address->size()) +
          " bytes, over " + std::to_string(Application::kMaxUrlBytes));
      return false;
    }
    promoText = *text;
    thumbURL = *thumb;
    link = *address;
    if (link.find(bundle) != std::string::npos) {
      Log(std::string(lines().ownApp));
      // One refetch per counted game lets the rotation go round once: countAds 3 allows 3, 40
      // allows 16, 0 allows 1.
      const int bound = std::clamp(countAds, 1, kMaxOwnAppRefetches);
      if (ownAppRefetches_ < bound) {
        ++ownAppRefetches_;
        StartCoroutine(FeedRoutine());
      } else {
        Log(typeName() + ": the promo feed offers no game but this one");
      }
      return true;
    }
    ownAppRefetches_ = 0;
    TakeGame();
  }
  if (!found) Log(typeName() + " feed: no game " + feed::ShortestDecimal(pickGame));
  return true;
}

int HousePromo::DrawnSide(const RawImage* image) {
  if (!image) return 0;
  const auto* rect = image->gameObject().GetComponent<RectTransform>();
  // With differing anchors sizeDelta is relative to the parent's size, so 0 stands for unknown. A
  // fixed 256 x 100 rectangle gives 512.
  if (!rect || rect->anchorMin != rect->anchorMax) return 0;
  return static_cast<int>(std::ceil(2.0f * std::max(rect->sizeDelta.x, rect->sizeDelta.y)));
}

}  // namespace ws
