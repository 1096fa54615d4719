/*
 * Builds a full-screen test ad and runs its countdown until it is closed. Build lays out the
 * canvas, wires the buttons and moves the ad into the component; Update then counts remaining_
 * down, and Refresh brings the label and close button in line with it. Presses of the close
 * button, and the end of a self-closing ad's countdown, go through Close, which tells AdService
 * and then the ad's own callback. closed_ makes that ending happen once and stops later taps and
 * ticks.
 */
#include "platform/ads/TestAdScreen.h"

#include <cmath>

#include "platform/ads/AdUi.h"
#include "platform/ads/TestAdArt.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace ws {

namespace {

struct ScreenLook {
  Vec4 backdrop{0.05f, 0.06f, 0.08f, 0.97f};
  Vec4 card{0.93f, 0.94f, 0.96f, 1.0f};
  Vec4 ink{0.1f, 0.12f, 0.16f, 1.0f};
  Vec4 muted{0.38f, 0.42f, 0.48f, 1.0f};
  Vec4 badge{0.98f, 0.76f, 0.1f, 1.0f};
  Vec4 closeButton{0.15f, 0.15f, 0.18f, 0.9f};
  Vec4 closeLabel{1.0f, 1.0f, 1.0f, 1.0f};
  Vec2 cardSize{900.0f, 520.0f};
  Vec2 closeSize{150.0f, 60.0f};
  Vec2 closeFromCorner{-24.0f, -24.0f};
  Vec4 stripe{0.98f, 0.72f, 0.08f, 1.0f};
  Vec4 stripeGround{0.16f, 0.2f, 0.26f, 1.0f};
  Vec2 pictureSize{852.0f, 84.0f};
};
const ScreenLook kLook;

}  // namespace

TestAdScreen& TestAdScreen::Build(AdService& service, FullScreenAd ad, int sortingOrder) {
  using adui::Place;
  const ScreenLook& l = kLook;
  Engine& engine = service.engine();
  GameObject& canvas = adui::MakeCanvas(engine, kObjectName, sortingOrder);
  auto& screen = canvas.AddComponent<TestAdScreen>();
  screen.service_ = &service;
  screen.remaining_ = ad.countdownSeconds;
  // The button callbacks hold this Ref and test it, so a press after the component is gone does
  // nothing.
  Ref<TestAdScreen> ref(screen);

  // The whole screen is the ad: a tap anywhere but the close button clicks it.
  GameObject& backdrop = adui::MakePanel(canvas.transform(), "AdBackdrop", l.backdrop, Place::Full());
  backdrop.AddComponent<Button>().AddListener([ref] {
    if (ref) ref->Tap();
  });
  GameObject& card =
      adui::MakePanel(backdrop.transform(), "AdCard", l.card, Place::At(Vec2(0.5f), Vec2(0.0f), l.cardSize));
  GameObject& badge = adui::MakePanel(card.transform(), "TestAdBadge", l.badge,
                                      Place::At(Vec2(0.0f, 1.0f), Vec2(24.0f, -24.0f), Vec2(170.0f, 52.0f)));
  adui::MakeText(badge.transform(), "TestAdLabel", adui::kTestAdLabel, Place::Full(), 30, l.ink, true);
  adui::MakeText(card.transform(), "AdNetworkName", ad.network,
                 Place::At(Vec2(0.5f), Vec2(0.0f, 90.0f), Vec2(860.0f, 90.0f)), 64, l.ink, true);
  adui::MakeText(card.transform(), "AdFormat", ad.format, Place::At(Vec2(0.5f), Vec2(0.0f, 10.0f), Vec2(860.0f, 50.0f)),
                 36, l.ink);
  adui::MakeText(card.transform(), "AdUnit", ad.adUnit, Place::At(Vec2(0.5f), Vec2(0.0f, -45.0f), Vec2(860.0f, 36.0f)),
                 22, l.muted);
  screen.countdown_ = adui::MakeText(card.transform(), "AdCountdown", "",
                                     Place::At(Vec2(0.5f), Vec2(0.0f, -112.0f), Vec2(860.0f, 56.0f)), 40, l.ink, true);
  // The 426 by 42 texture is drawn at 852 by 84, exactly twice its size, so the stripes keep their
  // slant.
  adui::MakeRawImage(card.transform(), "AdPicture", MakeTestAdTexture("test-ad", 426, 42, l.stripe, l.stripeGround),
                     Place::At(Vec2(0.5f, 0.0f), Vec2(0.0f, 24.0f), l.pictureSize));
  screen.closeButton_ =
      adui::MakeButton(canvas.transform(), kCloseButtonName, "Close",
                       Place::At(Vec2(1.0f), l.closeFromCorner, l.closeSize), l.closeButton, l.closeLabel, [ref] {
                         if (ref) ref->Close();
                       });
  if (Button* b = screen.closeButton_.get()) screen.closeLabel_ = b->gameObject().GetComponentInChildren<Text>();
  // Moved only now, since the texts above still read ad; Refresh must follow, because closeable()
  // and the countdown text depend on ad_.
  screen.ad_ = std::move(ad);
  screen.Refresh();
  return screen;
}

void TestAdScreen::Update() {
  if (closed_ || remaining_ <= 0.0) return;
  remaining_ -= static_cast<double>(time().unscaledDeltaTime);
  // A remainder this small counts as zero; left at 0.0000005 it would round up to "1 s" and hold a
  // video's close button for another frame.
  if (remaining_ <= 1e-6) {
    remaining_ = 0.0;
    if (ad_.onCountdownEnded) ad_.onCountdownEnded();
    if (ad_.closesItself) {
      Close();
      return;
    }
  }
  Refresh();
}

void TestAdScreen::Refresh() {
  const bool counting = remaining_ > 0.0;
  if (Button* b = closeButton_.get()) b->SetEnabled(closeable());
  // A close button that cannot be pressed yet looks it.
  if (Text* label = closeLabel_.get()) label->color.a = closeable() ? 1.0f : 0.35f;
  if (Text* t = countdown_.get()) {
    // Rounded up, so 4.2 seconds left reads 5 s and the count never shows 0 s while it runs; an ad
    // that began without a countdown gets no text.
    if (counting)
      t->text = (ad_.closesItself ? "Closes in " : "Ends in ") +
                std::to_string(static_cast<int>(std::ceil(remaining_))) + " s";
    else
      t->text = ad_.countdownSeconds > 0.0 ? "Finished" : "";
  }
}

void TestAdScreen::Close() {
  if (closed_ || !closeable()) return;
  // Set before the calls below, so a callback that calls Close again returns at the check above.
  closed_ = true;
  Destroy(gameObject());
  if (service_) service_->ScreenClosed(*this);
  if (ad_.onClosed) ad_.onClosed();
}

void TestAdScreen::Tap() {
  if (closed_) return;
  if (ad_.onClicked) ad_.onClicked();
}

}  // namespace ws
