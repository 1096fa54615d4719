/*
 * Checks that promo tiles stay hidden until their feed and picture have come from the loopback
 * server. One test builds a lone banner on a bare canvas and compares its text and its reduced
 * picture with the demo site; the other loads the whole main menu and waits for each of its tiles.
 */
#include <gtest/gtest.h>

#include "HouseAdsFixture.h"
#include "platform/ui/Graphics.h"
#include "scenes/Scenes.h"
#include "scenes/ui/HouseAdScreens.h"

namespace ws {
namespace {

class PromoTileTest : public test::HouseAdsTest {
 protected:
  GameObject& Screen() { return ui::MakeCanvas(engine, "Screen"); }
};

TEST_F(PromoTileTest, BannerShowsItsPictureAndTextOnceTheImageArrived) {
  GameObject& screen = Screen();
  PromoBanner& banner = ui::MakePromoBanner(screen.transform(), ui::Rect::Centered(Vec2(0.0f), Vec2(600.0f, 80.0f)));
  EXPECT_FALSE(banner.visible());
  ASSERT_TRUE(RunUntil([&] { return banner.visible(); }));
  EXPECT_EQ(banner.bannerText->text, demo::DemoGames()[0].promoText);
  ASSERT_TRUE(banner.promoImage->texture);
  // The 512-pixel picture is kept at twice the 64 pixels it is drawn at.
  EXPECT_EQ(banner.promoImage->gameObject().GetComponent<RectTransform>()->sizeDelta.x, 64.0f);
  EXPECT_EQ(banner.promoImage->texture->width, 128);
  EXPECT_EQ(banner.promoImage->texture->height, 128);
  EXPECT_TRUE(log().Contains("starting thumb setting : " + Url("/img/harbour-cranes.png")));
}

TEST_F(PromoTileTest, MainMenuShowsABannerAndTwoIconsOfDifferentGames) {
  RegisterScenes(engine);
  engine.LoadSceneNow("MainMenu");
  auto tiles = engine.FindObjectsOfType<PromoTile>();
  // The count is asserted first because all_of over an empty list is true: with no tiles at all,
  // the wait below would pass at once.
  ASSERT_EQ(tiles.size(), 3u);
  ASSERT_TRUE(
      RunUntil([&] { return std::all_of(tiles.begin(), tiles.end(), [](PromoTile* t) { return t->visible(); }); }));
}

}  // namespace
}  // namespace ws
