/*
 * Reads the server's game list once and derives one switch, adsEnabling, from it. The first
 * component to wake stays as the singleton, and its Start launches the fetch. Counts are handled
 * before games, because countAds limits the positions ProcessGames walks through. A failed
 * download, unreadable XML or a bad count ends the run early and leaves adsEnabling at the true
 * that Awake set.
 */
#include "ads/TarvexServerAds.h"

#include "ads/FeedFields.h"
#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/net/HttpClient.h"

namespace ws {

TarvexServerAds* TarvexServerAds::_instance = nullptr;
double TarvexServerAds::pickGame = 0.0;

TarvexServerAds* TarvexServerAds::Instance() { return _instance; }

void TarvexServerAds::ResetInstance() {
  _instance = nullptr;
  pickGame = 0.0;
}

TarvexServerAds::~TarvexServerAds() {
  if (_instance == this) _instance = nullptr;
}

void TarvexServerAds::Awake() {
  adsEnabling = true;
  if (!_instance) {
    _instance = this;
    engine().DontDestroyOnLoad(gameObject());
  } else if (_instance != this) {
    Destroy(gameObject());
  }
}

void TarvexServerAds::Start() {
  // A copy that is going does not fetch.
  if (_instance == this) StartCoroutine(FetchSwitch());
}

Routine TarvexServerAds::FetchSwitch() {
  const std::string& url =
      feed::ChooseAddress(engine().application(), crossPromoXMLUrlIOS, crossPromoXMLUrlWeb, crossPromoXMLUrlAndroid);
  std::shared_ptr<Download> www = HttpClient::Of(engine()).Get(*this, url, DownloadKind::Text);
  // Downloads go on while the game is paused, and so does this wait.
  while (!www->isDone()) co_await WaitUnscaled(0.0f);
  if (!www->error().empty()) {
    Log("Morvi icon ERROR: " + www->error());
    co_return;
  }
  std::string why;
  std::optional<XmlDocument> doc = XmlDocument::Parse(www->text(), &why);
  if (!doc) {
    Log("TarvexServerAds feed not read: " + why);
    co_return;
  }
  if (!ProcessGamesCount(doc->SelectNodes("games/count"))) co_return;
  ProcessGames(doc->SelectNodes("games/game"));
}

bool TarvexServerAds::ProcessGamesCount(const std::vector<XmlNode>& nodes) {
  // With several counts the last one stays in countAds. A bad id ends the whole run, but counts
  // stored before it remain.
  for (const XmlNode& node : nodes) {
    const std::optional<int> count = feed::ParseInt16(node.Attribute("id"));
    if (!count) {
      Log("TarvexServerAds feed: a count without a valid id");
      return false;
    }
    countAds = *count;
  }
  return true;
}

bool TarvexServerAds::ProcessGames(const std::vector<XmlNode>& nodes) {
  const std::string& bundle = engine().application().bundleIdentifier;
  for (const XmlNode& node : nodes) {
    // The position moves up by one per element and stops at countAds. From 0 with countAds 3, the
    // elements are compared with 1, 2, 3, 3 and so on, so a first element with id 2 is passed
    // over. pickGame is static and keeps its place until ResetInstance.
    if (pickGame < countAds) pickGame += 1.0;
    Log("id : " + feed::ShortestDecimal(pickGame));
    const std::optional<int> gameId = feed::ParseInt16(node.Attribute("id"));
    if (!gameId) {
      Log("TarvexServerAds feed: a game without a valid id");
      return false;
    }
    if (*gameId != pickGame) continue;
    const std::optional<std::string> bundleId = node.ChildInnerText("bundleId");
    if (!bundleId) {
      Log("TarvexServerAds feed: game " + std::to_string(*gameId) + " has no bundleId");
      return false;
    }
    promoText = *bundleId;
    // Containing the bundle is enough, so blanks around it in the feed do not matter.
    if (promoText.find(bundle) != std::string::npos) {
      Log("Bundle Identifier matched");
      const std::optional<std::string> value = node.ChildInnerText("adsEnabled");
      if (!value) {
        Log("TarvexServerAds feed: game " + std::to_string(*gameId) + " has no adsEnabled");
        return false;
      }
      adsValue = *value;
      // Only the exact text "false" turns ads off; "False" leaves them on.
      adsEnabling = adsValue != "false";
      return true;
    }
    Log("finding next game id");
    Log("game not found so enablind default ads true");
    adsEnabling = true;
  }
  return true;
}

}  // namespace ws
