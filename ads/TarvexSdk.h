#pragma once
#include <memory>
#include <string_view>

#include "platform/core/Component.h"

namespace ws {

// Where the banner sits on the screen.
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

std::string_view BannerPositionName(BannerPosition position);

// The one object the game asks for advertising. It lives in the first scene and
// is kept across every load. Until the networks are wired in, each request only
// writes a log line naming itself ("ShowSequence 1", "ShowBanner", ...).
class TarvexSdk : public Component {
 public:
  // The singleton, or null when none has woken. Callers fetch it at each call
  // and skip the request when it is missing.
  static TarvexSdk* Instance();
  // Forgets the singleton (tests running several engines in turn).
  static void ResetInstance();

  ~TarvexSdk() override;

  BannerPosition admobBannerPosition = BannerPosition::Bottom;

  void Awake() override;

  void ShowSequence(int sequenceId);
  void ShowBanner();
  void HideBanner();
  void ShowSplashAd();
  void MoreFun();
  void RateUs();

 private:
  static TarvexSdk* instance_;
};

}  // namespace ws
