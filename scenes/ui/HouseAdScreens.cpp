/*
 * Builds the interface for the game's own promotions: a full-screen card, a banner tile and an
 * icon tile. Each maker lays out its panels from kHouseAd, attaches the promo component, gives it
 * its feeds through PointAtServer and hands it references to its picture and text. All three start
 * with a canvas group at zero alpha. The card is a template for copying, while the tiles are made
 * in place under the given parent.
 */
#include "scenes/ui/HouseAdScreens.h"

#include "ads/AdServers.h"
#include "ads/CrossPromo.h"
#include "ads/HouseAdNames.h"
#include "ads/PromoBanner.h"
#include "ads/PromoIcon.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace ws::ui {

namespace {

struct HouseAdLayout {
  Vec4 shade{0.0f, 0.0f, 0.0f, 0.78f};
  Vec4 card{0.11f, 0.13f, 0.17f, 1.0f};
  Vec4 tile{0.12f, 0.14f, 0.18f, 0.96f};
  Vec2 cardSize{720.0f, 660.0f};
  Vec2 pictureSize{400.0f, 400.0f};
  // Measured from the card's top edge to the title's centre. On the 660 high card the title covers
  // 16 to 108 from the top, the picture 130 to 530 and the install button 576 to 640; a changed
  // size has to keep these apart.
  float titleFromTop = 62.0f;
  Vec2 titleSize{520.0f, 92.0f};  // two lines
  int titleFontSize = 32;
  float pictureY = 0.0f;
  Vec2 installSize{300.0f, 64.0f};
  float installFromBottom = 52.0f;
  Vec2 closeSize{64.0f, 64.0f};
  const char* installLabel = "Get it free";
  const char* closeLabel = "X";
  const char* adTag = "AD";
  // The caption is the tile's button label; the feed's text replaces it.
  const char* placeholder = "More games";
  float bannerPad = 8.0f;
  int bannerTextSize = 26;
  int iconTextSize = 20;
  float iconCaptionHeight = 44.0f;
};
const HouseAdLayout kHouseAd;

// Works on any promo type that has these three fields. Web and Android share one feed.
template <class T>
void PointAtServer(T& promo, const AdServers& servers) {
  promo.crossPromoXMLUrlIOS = servers.PromoFeedApple();
  promo.crossPromoXMLUrlWeb = servers.PromoFeedGoogle();
  promo.crossPromoXMLUrlAndroid = servers.PromoFeedGoogle();
}

RawImage& MakePicture(Transform& parent, const char* name, const Rect& rect) {
  GameObject& object = MakeElement(parent, name, rect);
  return object.AddComponent<RawImage>();
}

// The tile's own object is its tap button and fades as one.
GameObject& MakeTile(Transform& parent, std::string name, const Rect& rect) {
  GameObject& object = MakePanel(parent, std::move(name), kHouseAd.tile, rect);
  object.AddComponent<Button>();
  object.AddComponent<CanvasGroup>().alpha = 0.0f;
  return object;
}

// Marks the promotion as an ad; made last so that it draws over the picture.
void AddAdTag(Transform& tile) {
  // Centred 22 in and 14 down from the top right corner, so the tag covers 4 to 40 across and 3 to
  // 25 down.
  GameObject& back =
      MakePanel(tile, "AdTag", kTheme.accent, Rect::Anchored(Vec2(1.0f), Vec2(-22.0f, -14.0f), Vec2(36.0f, 22.0f)));
  MakeText(back.transform(), "AdTagText", kHouseAd.adTag, Rect::Full(), 15, TextAnchor::MiddleCenter, kTheme.buttonText)
      .bold = true;
}

}  // namespace

GameObject& MakeCrossPromoTemplate(Engine& engine) {
  const HouseAdLayout& l = kHouseAd;
  GameObject& root = MakeCanvas(engine, HouseAdNames::kCrossPromoCanvas);
  // A template: inactive from the start, so that only its copies wake, wire
  // their buttons and fetch.
  root.SetActive(false);
  GameObject& body = MakePanel(root.transform(), HouseAdNames::kCrossPromo, l.shade);
  body.AddComponent<CanvasGroup>().alpha = 0.0f;
  auto& promo = body.AddComponent<CrossPromo>();
  PointAtServer(promo, AdServers::Of(engine));

  GameObject& card = MakePanel(body.transform(), "PromoCard", l.card, Rect::Centered(Vec2(0.0f), l.cardSize));
  Text& title = MakeText(card.transform(), HouseAdNames::kTitle, "",
                         Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -l.titleFromTop), l.titleSize), l.titleFontSize,
                         TextAnchor::MiddleCenter, kTheme.accent);
  title.bold = true;
  RawImage& picture =
      MakePicture(card.transform(), HouseAdNames::kPromo512, Rect::Centered(Vec2(0.0f, l.pictureY), l.pictureSize));
  MakeButton(card.transform(), HouseAdNames::kInstallButton, l.installLabel,
             Rect::Anchored(Vec2(0.5f, 0.0f), Vec2(0.0f, l.installFromBottom), l.installSize), nullptr);
  // Half the button plus 12 puts its centre 44 from both edges. It reaches 76 in from the right,
  // clear of the title, which ends 100 from that edge.
  MakeButton(
      card.transform(), HouseAdNames::kCloseButton, l.closeLabel,
      Rect::Anchored(Vec2(1.0f), Vec2(-l.closeSize.x * 0.5f - 12.0f, -l.closeSize.y * 0.5f - 12.0f), l.closeSize),
      nullptr, kTheme.secondaryButton);
  promo.txtTitle = title;
  promo.imgPromo512 = picture;
  return root;
}

PromoBanner& MakePromoBanner(Transform& parent, const Rect& rect) {
  const HouseAdLayout& l = kHouseAd;
  GameObject& tile = MakeTile(parent, HouseAdNames::kPromoBanner, rect);
  auto& banner = tile.AddComponent<PromoBanner>();
  PointAtServer(banner, AdServers::Of(tile.engine()));
  // The picture is a square, so the tile must be higher than 16. In a 400 x 100 tile the side is
  // 84 and the picture covers 8 to 92 across. The caption stretches with the tile, 116 narrower
  // and shifted by 46, and so covers 104 to 388.
  const float side = rect.size.y - 2.0f * l.bannerPad;
  banner.promoImage = MakePicture(tile.transform(), HouseAdNames::kPicture,
                                  Rect::Anchored(Vec2(0.0f, 0.5f), Vec2(l.bannerPad + side * 0.5f, 0.0f), Vec2(side)));
  banner.bannerText = MakeText(
      tile.transform(), HouseAdNames::kCaption, l.placeholder,
      {Vec2(0.0f), Vec2(1.0f), Vec2((side + l.bannerPad) * 0.5f, 0.0f), Vec2(-(side + 4.0f * l.bannerPad), 0.0f)},
      l.bannerTextSize, TextAnchor::MiddleLeft);
  AddAdTag(tile.transform());
  return banner;
}

PromoIcon& MakePromoIcon(Transform& parent, std::string name, const Rect& rect) {
  const HouseAdLayout& l = kHouseAd;
  GameObject& tile = MakeTile(parent, std::move(name), rect);
  auto& icon = tile.AddComponent<PromoIcon>();
  PointAtServer(icon, AdServers::Of(tile.engine()));
  // The square has to fit both the width and the height left above the caption, so the tile must
  // be wider than 16 and higher than 60. A 160 x 200 tile gives min(160, 156) - 16 = 140: the
  // picture covers 8 to 148 from the top, the caption 154 to 198.
  const float side = std::min(rect.size.x, rect.size.y - l.iconCaptionHeight) - 2.0f * l.bannerPad;
  icon.promoImage = MakePicture(tile.transform(), HouseAdNames::kPicture,
                                Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -l.bannerPad - side * 0.5f), Vec2(side)));
  icon.gameName = MakeText(tile.transform(), HouseAdNames::kCaption, l.placeholder,
                           Rect::Anchored(Vec2(0.5f, 0.0f), Vec2(0.0f, l.iconCaptionHeight * 0.5f + 2.0f),
                                          Vec2(rect.size.x - 8.0f, l.iconCaptionHeight)),
                           l.iconTextSize);
  AddAdTag(tile.transform());
  return icon;
}

}  // namespace ws::ui
