#include "ads/TarvexSdk.h"

#include <string>

#include "platform/core/Engine.h"

namespace ws {

TarvexSdk* TarvexSdk::instance_ = nullptr;

std::string_view BannerPositionName(BannerPosition position) {
  switch (position) {
    case BannerPosition::Top:
      return "Top";
    case BannerPosition::Bottom:
      return "Bottom";
    case BannerPosition::TopLeft:
      return "TopLeft";
    case BannerPosition::TopRight:
      return "TopRight";
    case BannerPosition::BottomLeft:
      return "BottomLeft";
    case BannerPosition::BottomRight:
      return "BottomRight";
    case BannerPosition::Center:
      return "Center";
  }
  return "Bottom";
}

TarvexSdk* TarvexSdk::Instance() { return instance_; }

void TarvexSdk::ResetInstance() { instance_ = nullptr; }

TarvexSdk::~TarvexSdk() {
  // A pointer to a gone object would crash the next caller; none is safe.
  if (instance_ == this) instance_ = nullptr;
}

void TarvexSdk::Awake() {
  if (!instance_) {
    instance_ = this;
    engine().DontDestroyOnLoad(gameObject());
  } else if (instance_ != this) {
    // A copy placed in a later scene goes; the first one keeps its state.
    Destroy(gameObject());
  }
}

void TarvexSdk::ShowSequence(int sequenceId) { Log("ShowSequence " + std::to_string(sequenceId)); }
void TarvexSdk::ShowBanner() { Log("ShowBanner"); }
void TarvexSdk::HideBanner() { Log("HideBanner"); }
void TarvexSdk::ShowSplashAd() { Log("ShowSplashAd"); }
void TarvexSdk::MoreFun() { Log("MoreFun"); }
void TarvexSdk::RateUs() { Log("RateUs"); }

}  // namespace ws
