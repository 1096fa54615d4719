#pragma once
#include "platform/ads/AdService.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class Button;
class Text;

// A full-screen test ad on its own canvas above everything: the "Test Ad"
// label, the network's name, the format and ad unit, a countdown for videos
// and a close button. It counts down on unscaled time, so it closes while the
// game is paused. Tapping the ad outside the close button is a click on it.
class TestAdScreen : public Component {
 public:
  // The close button's object name; input scripts and the autoplay press it.
  static constexpr const char* kCloseButtonName = "AdCloseButton";
  static constexpr const char* kObjectName = "TestAdScreen";

  // Builds the screen (canvas, texts, buttons) and returns its component.
  static TestAdScreen& Build(AdService& service, FullScreenAd ad, int sortingOrder);

  void Update() override;

  // The close button; does nothing while a video still counts down.
  void Close();
  // A tap on the ad itself.
  void Tap();

  // Videos only after their countdown; a splash may be skipped at once.
  bool closeable() const { return remaining_ <= 0.0 || ad_.closesItself; }
  bool closed() const { return closed_; }
  double remaining() const { return remaining_; }
  const FullScreenAd& ad() const { return ad_; }
  Button* closeButton() const { return closeButton_.get(); }

 private:
  void Refresh();

  AdService* service_ = nullptr;
  FullScreenAd ad_;
  double remaining_ = 0.0;
  bool closed_ = false;
  Ref<Button> closeButton_;
  Ref<Text> countdown_;
  Ref<Text> closeLabel_;
};

}  // namespace ws
