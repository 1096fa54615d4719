/*
 * Checks the house interstitial from feed to screen: a local server supplies the promo feed and
 * its pictures, and the sdk object creates the CrossPromo that fetches them. Start sets this up
 * and waits until things have settled; ShowAndClose then plays one turn and reports the title a
 * player would see. Closing or tapping an ad moves on to the next game, which is fetched anew, so
 * a test must settle again before the next show. The feed has to be served before the sdk object
 * is activated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HouseAdsFixture.h"
#include "ads/HouseAdNames.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiSystem.h"
#include "scenes/ui/HouseAdScreens.h"

namespace ws {
namespace {

using test::PromoFeed;
using test::PromoGame;

class CrossPromoTest : public test::HouseAdsTest {
 protected:
  CrossPromoTest() {
    for (int i = 1; i <= 3; ++i)
      Serve("/img/g" + std::to_string(i) + ".png",
            demo::DemoPicturePng(demo::DemoGames()[static_cast<size_t>(i - 1)], 32));
  }
  // Makes a feed entry whose picture is one of the three served ones, reused in turn: game 4 gets
  // (4 - 1) % 3 + 1 = 1, so g1.png. Without a link it points to a store page of its own.
  PromoGame Game(int n, std::string link = "") {
    const std::string id = std::to_string(n);
    return {id, "Game " + id, Url("/img/g" + std::to_string((n - 1) % 3 + 1) + ".png"),
            link.empty() ? "https://store.worksite.example/app/game" + id : link};
  }
  // The mediation singleton with its house interstitial, as the first scene makes them.
  CrossPromo& Start(const std::string& feed) {
    Serve("/Int_Quil_Google.xml", feed);
    GameObject& templ = ui::MakeCrossPromoTemplate(engine);
    GameObject& sdkObject = engine.CreateObject("TarvexSdk");
    // Activation makes the sdk build its interstitial from the template, so the template must be
    // assigned while the object is still inactive.
    sdkObject.SetActive(false);
    auto& sdk = sdkObject.AddComponent<TarvexSdk>();
    sdk.CrossPromo = templ;
    sdkObject.SetActive(true);
    // An ASSERT cannot be used here, as it returns without a value and this function has to return
    // a reference.
    EXPECT_TRUE(sdk.crossPromo);
    promo = sdk.crossPromo.get();
    Settle();
    return *promo;
  }
  // What a player sees at the next house ad: the title shown, or "" for nothing. Then closes it.
  std::string ShowAndClose() {
    // Waits first, because the close in the previous turn has only just asked for the next game.
    Settle();
    promo->showMorviAds();
    const std::string shown = promo->visible() ? promo->txtTitle->text : "";
    // Closes even when nothing was visible, so every call takes one turn.
    promo->closePromoGame();
    return shown;
  }
  std::vector<std::string> Sequence(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(ShowAndClose());
    return out;
  }

  CrossPromo* promo = nullptr;
};

using Shown = std::vector<std::string>;

TEST_F(CrossPromoTest, ShowsTheGamesInTurnAfterEachClose) {
  Start(PromoFeed("3", {Game(1), Game(2), Game(3)}));
  EXPECT_EQ(Sequence(5), (Shown{"Game 1", "Game 2", "Game 3", "Game 1", "Game 2"}));
}

TEST_F(CrossPromoTest, SkipsThisAppsOwnGame) {
  const std::string own = "https://store.worksite.example/app/" + bundle();
  // Only the link marks game 2 as this app's own: it ends in the running app's bundle name, while
  // id and title look like the others.
  Start(PromoFeed("3", {Game(1), Game(2, own), Game(3)}));
  EXPECT_EQ(Sequence(4), (Shown{"Game 1", "Game 3", "Game 1", "Game 3"}));
  EXPECT_TRUE(log().Contains("name matched intersitial"));
}

TEST_F(CrossPromoTest, ACountBeyondTheListedGamesShowsThePreviousGameAgain) {
  Start(PromoFeed("5", {Game(1), Game(2), Game(3)}));
  // The turn counts to 5 but the feed ends at 3, so turns 4 and 5 repeat Game 3 and the sixth show
  // starts over at Game 1.
  EXPECT_EQ(Sequence(6), (Shown{"Game 1", "Game 2", "Game 3", "Game 3", "Game 3", "Game 1"}));
}

TEST_F(CrossPromoTest, GamesAreFoundByIdNotByPosition) {
  // The feed lists 3, 1, 2, yet the games must appear as 1, 2, 3.
  Start(PromoFeed("3", {Game(3), Game(1), Game(2)}));
  EXPECT_EQ(Sequence(3), (Shown{"Game 1", "Game 2", "Game 3"}));
}

TEST_F(CrossPromoTest, AFailedFirstFetchShowsNothingAndLogsNothingOnShow) {
  Serve("/Int_Quil_Google.xml", "");
  GameObject& templ = ui::MakeCrossPromoTemplate(engine);
  // Changed on the template before the sdk makes its interstitial from it, so the very first fetch
  // already goes to an address that does not answer.
  templ.GetComponentInChildren<CrossPromo>(true)->crossPromoXMLUrlWeb = "http://127.0.0.1:9/feed.xml";
  GameObject& sdkObject = engine.CreateObject("TarvexSdk");
  sdkObject.SetActive(false);
  auto& sdk = sdkObject.AddComponent<TarvexSdk>();
  sdk.CrossPromo = templ;
  sdkObject.SetActive(true);
  promo = sdk.crossPromo.get();
  ASSERT_TRUE(RunUntil([&] { return log().ContainsPrefix("Morvi Interstitial ERROR: "); }));
  // Taken after the fetch error has been logged, so only lines added by the show call can change
  // the count.
  const size_t lines = log().lines().size();
  sdk.showTarvexInterstitial();
  EXPECT_FALSE(promo->visible());
  EXPECT_EQ(log().lines().size(), lines);
  EXPECT_FALSE(promo->network);
}

TEST_F(CrossPromoTest, BeforeThePictureHasArrivedThereIsNoAd) {
  Serve("/Int_Quil_Google.xml", PromoFeed("3", {Game(1)}));
  // Sends one byte every 20 ms and never finishes, so the picture stays on its way for the whole
  // test.
  server.server.Get("/img/slow.png", [this](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("image/png", [this](size_t, httplib::DataSink& sink) {
      // Ends the endless response once the server is shutting down; otherwise its thread would
      // keep sending.
      if (server.stopping()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      sink.write("x", 1);
      return true;
    });
  });
  Serve("/Int_Quil_Google.xml", PromoFeed("3", {{"1", "Slow", Url("/img/slow.png"), "https://a.example/"}}));
  GameObject& templ = ui::MakeCrossPromoTemplate(engine);
  GameObject& sdkObject = engine.CreateObject("TarvexSdk");
  sdkObject.SetActive(false);
  auto& sdk = sdkObject.AddComponent<TarvexSdk>();
  sdk.CrossPromo = templ;
  sdkObject.SetActive(true);
  promo = sdk.crossPromo.get();
  // Waits for the feed alone. The picture cannot arrive, so this pins down the state in between:
  // the feed is known but there is nothing to show.
  ASSERT_TRUE(RunUntil([&] { return promo->network; }));
  promo->showMorviAds();
  EXPECT_TRUE(log().Contains("no ads available"));
  EXPECT_FALSE(promo->visible());
}

TEST_F(CrossPromoTest, AFeedOfOnlyThisAppStopsAfterABoundedNumberOfFetches) {
  const std::string own = "https://store.worksite.example/app/" + bundle();
  Start(PromoFeed("3", {Game(1, own), Game(2, own), Game(3, own)}));
  Settle();
  // One first fetch and three more, one for each listed game, then it gives up instead of going
  // round for ever.
  EXPECT_EQ(Hits("/Int_Quil_Google.xml"), 1 + 3);
  EXPECT_TRUE(log().Contains("CrossPromo: the promo feed offers no game but this one"));
  promo->showMorviAds();
  EXPECT_FALSE(promo->visible());
  // A close (here: a request) starts one more bounded round, no more.
  promo->requestMorviAds();
  Settle();
  // The second round costs the same four fetches, which makes eight in total.
  EXPECT_EQ(Hits("/Int_Quil_Google.xml"), 2 * (1 + 3));
}

TEST_F(CrossPromoTest, ATapOpensTheStorePageClosesAndMovesOn) {
  // Game 2 carries a link that is not a web address, so the second tap can show that it is
  // refused.
  Start(PromoFeed("3", {Game(1), Game(2, "file:///etc/passwd"), Game(3)}));
  promo->showMorviAds();
  ASSERT_TRUE(promo->visible());
  GameObject* install = engine.Find(HouseAdNames::kInstallButton);
  ASSERT_TRUE(install);
  // The click goes through the UI system and not straight to the handler, so the button must
  // really be reachable on the screen.
  ASSERT_TRUE(UiSystem::Of(engine).ClickObject(*install));
  EXPECT_FALSE(promo->visible());
  EXPECT_EQ(engine.application().openedUrls(), std::vector<std::string>{"https://store.worksite.example/app/game1"});
  Settle();
  promo->showMorviAds();
  ASSERT_TRUE(promo->visible());
  EXPECT_EQ(promo->txtTitle->text, "Game 2");
  // The button found earlier still works, since the same interstitial is filled again for the next
  // game.
  ASSERT_TRUE(UiSystem::Of(engine).ClickObject(*install));
  // Only web pages are opened.
  EXPECT_EQ(engine.application().openedUrls().size(), 1u);
  EXPECT_TRUE(log().Contains("OpenURL refused: not an http or https address"));
}

TEST_F(CrossPromoTest, TheCloseButtonHidesTheAd) {
  Start(PromoFeed("3", {Game(1), Game(2), Game(3)}));
  promo->showMorviAds();
  ASSERT_TRUE(promo->visible());
  GameObject* close = engine.Find(HouseAdNames::kCloseButton);
  ASSERT_TRUE(close);
  ASSERT_TRUE(UiSystem::Of(engine).ClickObject(*close));
  EXPECT_FALSE(promo->visible());
  // Closing must not open the store page, unlike a tap on the install button.
  EXPECT_TRUE(engine.application().openedUrls().empty());
}

TEST_F(CrossPromoTest, TheInterstitialSortsAboveEveryOtherCanvas) {
  ui::MakeCanvas(engine, "Menu", 5);
  ui::MakeCanvas(engine, "Dialog", 40);
  Start(PromoFeed("3", {Game(1)}));
  promo->showMorviAds();
  ASSERT_TRUE(promo->visible());
  // A canvas made after the fetch, as by a newly loaded scene.
  ui::MakeCanvas(engine, "Later", 900);
  // Ends the running turn, so the next show has to take the newly added canvas with order 900 into
  // account and not only the earlier 5 and 40.
  promo->closePromoGame();
  Settle();
  promo->showMorviAds();
  for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
    // Its own canvas is left out, as it cannot sort above itself.
    if (c == promo->thisCanv.get()) continue;
    EXPECT_GT(promo->thisCanv->sortingOrder, c->sortingOrder) << c->gameObject().name;
  }
  // Clicks land on the ad, not on what lies below.
  const std::vector<UiElement> layout = UiSystem::Of(engine).Layout();
  ASSERT_FALSE(layout.empty());
  EXPECT_EQ(layout.back().canvas, promo->thisCanv.get());
}

TEST_F(CrossPromoTest, WorksWhileTheGameIsPaused) {
  // The pause menu asks for an ad: fetches, pictures and the next game all
  // arrive at time scale 0.
  engine.time().timeScale = 0.0f;
  Start(PromoFeed("3", {Game(1), Game(2), Game(3)}));
  EXPECT_EQ(Sequence(3), (Shown{"Game 1", "Game 2", "Game 3"}));
}

TEST_F(CrossPromoTest, TheFeedAddressesDefaultToThePromoServer) {
  // Made on its own, without an object or a server, so only the default field values are read and
  // nothing is fetched.
  CrossPromo c;
  EXPECT_EQ(c.crossPromoXMLUrlIOS, "https://promo.worksite.example/Int_Quil_Apple.xml");
  EXPECT_EQ(c.crossPromoXMLUrlWeb, "https://promo.worksite.example/Int_Quil_Google.xml");
  EXPECT_EQ(c.crossPromoXMLUrlAndroid, "https://promo.worksite.example/Int_Quil_Google.xml");
  EXPECT_EQ(c.countAds, 3);
  EXPECT_FALSE(c.network);
}

}  // namespace
}  // namespace ws
