/*
 * Checks the switch that reads an XML feed over HTTP and decides whether this app shows ads. A
 * small builder writes feeds, the fixture serves them locally, and the tests run frames until the
 * answer has been taken in, then compare the switch's flag and the lines it logged. The flag
 * starts as true and goes to false only when the feed says so for this app, so failures and odd
 * feeds leave ads on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HouseAdsFixture.h"

namespace ws {
namespace {

struct SwitchGame {
  std::string id;
  std::string bundleId;
  std::string adsEnabled;
};

// Builds a feed from its values as they are, without escaping, so they must hold no markup
// characters. An empty adsEnabled leaves the element out altogether.
std::string SwitchFeed(const std::string& count, const std::vector<SwitchGame>& games) {
  std::string s = "<games><count id=\"" + count + "\"/>";
  for (const SwitchGame& g : games) {
    s += "<game id=\"" + g.id + "\"><bundleId>" + g.bundleId + "</bundleId>";
    if (!g.adsEnabled.empty()) s += "<adsEnabled>" + g.adsEnabled + "</adsEnabled>";
    s += "</game>";
  }
  return s + "</games>";
}

class TarvexServerAdsTest : public test::HouseAdsTest {
 protected:
  // A fresh process's switch, reading `feed` from its feed address.
  TarvexServerAds& Run(Engine& e, const std::string& feed) {
    Configure(e);
    // A switch placed while another is the instance removes its own object, so the one from the
    // case before has to be forgotten before a new one is added.
    TarvexServerAds::ResetInstance();
    Serve("/Ads_iOS.xml", feed);
    auto& sw = e.CreateObject("TarvexServerAds").AddComponent<TarvexServerAds>();
    // The address is set after the component is added but before the first frame, and that is
    // early enough for the fetch to use it.
    sw.crossPromoXMLUrlWeb = AdServers::Of(e).AdSwitchFeed();
    test::NetDriver driver(e);
    driver.Frames(1);
    driver.RunUntil([&] { return HttpClient::Of(e).idle(); }, 3.0);
    driver.Frames(2);
    return sw;
  }
  // Keeps the lines that trace the walk through the games and drops the rest of the log. The texts
  // must match the logged ones letter for letter, spelling included.
  std::vector<std::string> SwitchLines(const Engine& e) {
    std::vector<std::string> out;
    for (const std::string& l : const_cast<Engine&>(e).log().lines())
      if (l.rfind("id : ", 0) == 0 || l == "finding next game id" || l == "Bundle Identifier matched" ||
          l == "game not found so enablind default ads true")
        out.push_back(l);
    return out;
  }
};

TEST_F(TarvexServerAdsTest, TheEdgeCasesOfTheSwitch) {
  const std::string me = bundle();
  const std::string other = "com.maker.othergame";
  const std::string notFound = "game not found so enablind default ads true";
  struct Case {
    const char* name;
    std::string feed;
    bool adsEnabling;
    std::vector<std::string> lines;
  };
  // The number logged is a position that moves on with each game but not past the count: 1, 2, 3
  // for a count of 3, and 1, 1, 1 for a count of 1. A game is examined when its id equals that
  // position, so in the order 2, 1, 3 just the last one is. The not-found line follows an examined
  // game that does not match and does not end the walk; a later match can still turn ads off. That
  // takes the exact text false.
  const std::vector<Case> cases{
      {"this app second, false",
       SwitchFeed("3", {{"1", other, "true"}, {"2", me, "false"}, {"3", other, "true"}}),
       false,
       {"id : 1", "finding next game id", notFound, "id : 2", "Bundle Identifier matched"}},
      {"False is not false",
       SwitchFeed("3", {{"1", other, "true"}, {"2", me, "False"}, {"3", other, "true"}}),
       true,
       {"id : 1", "finding next game id", notFound, "id : 2", "Bundle Identifier matched"}},
      {"no is not false",
       SwitchFeed("3", {{"1", other, "true"}, {"2", me, "no"}}),
       true,
       {"id : 1", "finding next game id", notFound, "id : 2", "Bundle Identifier matched"}},
      {"order 2 1 3: this app is never examined",
       SwitchFeed("3", {{"2", me, "false"}, {"1", other, "true"}, {"3", other, "true"}}),
       true,
       {"id : 1", "id : 2", "id : 3", "finding next game id", notFound}},
      {"count 1: every game at position 1",
       SwitchFeed("1", {{"1", other, "true"}, {"1", other, "true"}, {"1", me, "false"}}),
       false,
       {"id : 1", "finding next game id", notFound, "id : 1", "finding next game id", notFound, "id : 1",
        "Bundle Identifier matched"}},
      {"count 1, ids 1 2 3: only the first is examined",
       SwitchFeed("1", {{"1", other, "true"}, {"2", me, "false"}, {"3", other, "true"}}),
       true,
       {"id : 1", "finding next game id", notFound, "id : 1", "id : 1"}},
      {"a longer bundle text containing this app matches",
       SwitchFeed("3", {{"1", "prefix." + me + ".suffix", "false"}}),
       false,
       {"id : 1", "Bundle Identifier matched"}},
      {"count 0: position 0 is never an id", SwitchFeed("0", {{"1", me, "false"}}), true, {"id : 0"}},
      {"a game without an id ends the walk",
       SwitchFeed("3", {{"x", me, "false"}, {"2", me, "false"}}),
       true,
       {"id : 1"}},
      {"a bad count ends before any game", SwitchFeed("99999", {{"1", me, "false"}}), true, {}},
      {"matched without adsEnabled stays on",
       SwitchFeed("3", {{"1", me, ""}}),
       true,
       {"id : 1", "Bundle Identifier matched"}},
      {"not listed", SwitchFeed("3", {{"1", other, "false"}}), true, {"id : 1", "finding next game id", notFound}},
      {"not well-formed", "<games><game id=\"1\">", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    TarvexServerAds& sw = Run(e, c.feed);
    EXPECT_EQ(sw.adsEnabling, c.adsEnabling);
    EXPECT_EQ(SwitchLines(e), c.lines);
  }
}

TEST_F(TarvexServerAdsTest, NoNetworkLogsTheErrorAndKeepsAdsOn) {
  Engine e;
  Configure(e);
  TarvexServerAds::ResetInstance();
  auto& sw = e.CreateObject("TarvexServerAds").AddComponent<TarvexServerAds>();
  // Nothing is expected to answer at this local port, so the fetch fails without leaving the
  // machine. The test waits for the error line by its prefix, as the rest depends on the failure.
  sw.crossPromoXMLUrlWeb = "http://127.0.0.1:9/Ads_iOS.xml";
  test::NetDriver driver(e);
  ASSERT_TRUE(driver.RunUntil([&] { return e.log().ContainsPrefix("Morvi icon ERROR: "); }, 3.0));
  EXPECT_TRUE(sw.adsEnabling);
}

TEST_F(TarvexServerAdsTest, UsesTheWebAddressOnADesktopAndFetchesOnce) {
  Engine e;
  Configure(e);
  TarvexServerAds::ResetInstance();
  Serve("/switch-web.xml", SwitchFeed("3", {{"1", bundle(), "false"}}));
  auto& sw = e.CreateObject("TarvexServerAds").AddComponent<TarvexServerAds>();
  // The other two platforms' addresses lead nowhere, so the flag can change only if the web
  // address is the one fetched.
  sw.crossPromoXMLUrlIOS = "http://127.0.0.1:9/ios.xml";
  sw.crossPromoXMLUrlAndroid = "http://127.0.0.1:9/android.xml";
  sw.crossPromoXMLUrlWeb = Url("/switch-web.xml");
  // A second switch placed later destroys its own object and fetches nothing.
  e.CreateObject("Second").AddComponent<TarvexServerAds>();
  EXPECT_EQ(TarvexServerAds::Instance(), &sw);
  test::NetDriver driver(e);
  // Not yet: ads count as enabled until the feed has arrived.
  driver.Frames(1);
  EXPECT_TRUE(sw.adsEnabling);
  ASSERT_TRUE(driver.RunUntil([&] { return !sw.adsEnabling; }, 3.0));
  // Further frames give a repeated fetch, or one by the second switch, the chance to show up in
  // the hit count.
  driver.Frames(30);
  EXPECT_EQ(Hits("/switch-web.xml"), 1);
  EXPECT_EQ(e.Find("Second"), nullptr);
}

TEST_F(TarvexServerAdsTest, TheDefaultAddressIsTheAdServersSwitchFeed) {
  TarvexServerAds sw;
  EXPECT_EQ(sw.crossPromoXMLUrlIOS, "https://ads.worksite.example/Ads_iOS.xml");
  EXPECT_EQ(sw.crossPromoXMLUrlWeb, sw.crossPromoXMLUrlIOS);
  EXPECT_EQ(sw.crossPromoXMLUrlAndroid, sw.crossPromoXMLUrlIOS);
  EXPECT_TRUE(sw.adsEnabling);
  EXPECT_EQ(sw.countAds, 3);
}

}  // namespace
}  // namespace ws
