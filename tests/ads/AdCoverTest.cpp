// What covers the screen for the autoplay and input scripts: the networks' test
// ads and the house interstitial, each with its own close button.
#include <gtest/gtest.h>

#include <string>

#include "HouseAdsFixture.h"
#include "ads/AdCover.h"
#include "ads/HouseAdNames.h"
#include "platform/ads/AdService.h"
#include "platform/ads/GoogleMobileAds.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/ui/Button.h"
#include "scenes/ui/HouseAdScreens.h"

namespace ws {
namespace {

using test::PromoFeed;

class AdCoverTest : public test::HouseAdsTest {};

TEST_F(AdCoverTest, NothingCoversTheScreenAtFirst) {
  engine.RunFrames(2);
  EXPECT_FALSE(AdCoversScreen(engine));
  EXPECT_EQ(CoveringAdCloseButton(engine), nullptr);
}

// Follows one ad through load, show and close. The close button is found through
// CoveringAdCloseButton, as a script would find it, and not through the ad object.
TEST_F(AdCoverTest, ANetworksTestAdCoversTheScreenUntilItsCloseButtonIsPressed) {
  googleads::InterstitialAd ad(engine, "i");
  ad.LoadAd(googleads::AdRequest::Builder().Build());
  // Loading takes engine time, so Show has to wait until the ad has arrived.
  engine.RunFor(0.6);
  ad.Show();
  engine.RunFrames(1);
  ASSERT_TRUE(AdCoversScreen(engine));
  Button* close = CoveringAdCloseButton(engine);
  // Stops the test here if there is no button, since the next lines dereference it.
  ASSERT_TRUE(close);
  EXPECT_EQ(close->gameObject().name, TestAdScreen::kCloseButtonName);
  close->Click();
  engine.RunFrames(1);
  EXPECT_FALSE(AdCoversScreen(engine));
}

TEST_F(AdCoverTest, TheHouseInterstitialCoversTheScreenWhileShown) {
  Serve("/Int_Quil_Google.xml",
        PromoFeed("1", {{"1", "Game 1", Url("/img/g1.png"), "https://store.worksite.example/app/game1"}}));
  Serve("/img/g1.png", demo::DemoPicturePng(demo::DemoGames()[0], 32));
  GameObject& templ = ui::MakeCrossPromoTemplate(engine);
  GameObject& sdkObject = engine.CreateObject("TarvexSdk");
  // Kept inactive until CrossPromo is set: activating the object is what makes the sdk create its
  // own crossPromo from the template, and the test expects it right afterwards.
  sdkObject.SetActive(false);
  auto& sdk = sdkObject.AddComponent<TarvexSdk>();
  sdk.CrossPromo = templ;
  sdkObject.SetActive(true);
  ASSERT_TRUE(sdk.crossPromo);
  Settle();
  EXPECT_FALSE(AdCoversScreen(engine)) << "hidden until shown";
  sdk.crossPromo->showMorviAds();
  ASSERT_TRUE(sdk.crossPromo->visible());
  ASSERT_TRUE(AdCoversScreen(engine));
  Button* close = CoveringAdCloseButton(engine);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->gameObject().name, HouseAdNames::kCloseButton);
  // Unlike the network's ad, this one is expected to be gone at once, with no frame run in
  // between.
  close->Click();
  EXPECT_FALSE(sdk.crossPromo->visible());
  EXPECT_FALSE(AdCoversScreen(engine));
}

}  // namespace
}  // namespace ws
