#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Ref.h"

namespace ws {

class Engine;
class TestAdScreen;

// How the local ad networks behave; set from the command line (--ads, --ad-fill,
// --ad-latency) or by tests before the first ad is requested.
struct AdServiceOptions {
  // Off: no ad is loaded or shown, and every show reports success.
  bool enabled = true;
  // Share of loads that fill, 0 to 1.
  double fill = 1.0;
  // Unscaled seconds from a load request to its result.
  double latency = 0.5;
  // False: every load fails with the network error (as with no connection).
  bool networkAvailable = true;
  // Seconds a video plays before it can be closed.
  double videoSeconds = 5.0;
  // Seconds a splash ad stays before it closes by itself.
  double splashSeconds = 3.0;
  // Fill decisions are drawn from this seed, so a run can be repeated.
  std::uint32_t seed = 1;
};

// Why a load did not fill; None when it did.
enum class AdLoadError { None, NoFill, NoNetwork };

// The failure message an ad client reports for an error.
std::string_view AdLoadErrorMessage(AdLoadError error);

// A full-screen test ad to show (interstitial, video, splash).
struct FullScreenAd {
  std::string network;  // shown large: "Google AdMob", "AppLovin", ...
  std::string format;   // "Interstitial", "Rewarded video", ...
  std::string adUnit;   // shown small, so a tester sees which unit was served
  // Seconds before the close button works (videos); 0: at once.
  double countdownSeconds = 0.0;
  // Closes by itself when the countdown ends (splash ads).
  bool closesItself = false;
  std::function<void()> onCountdownEnded;
  std::function<void()> onClicked;
  std::function<void()> onClosed;
};

// The local stand-in for the outside ad networks: their shared clock, fill and
// latency, and the screen on which test ads are drawn. Loads and countdowns run
// on unscaled time, so ads work while the game is paused. No network request is
// ever made.
class AdService : public EngineSubsystem {
 public:
  explicit AdService(Engine& engine);
  ~AdService() override;
  static AdService& Of(Engine& engine);

  // After input, so a load result reaches the completion queue in the same frame.
  int priority() const override { return -100; }
  void BeginFrame(Engine&) override;

  void SetOptions(const AdServiceOptions& options);
  const AdServiceOptions& options() const { return options_; }
  bool enabled() const { return options_.enabled; }
  Engine& engine() const { return engine_; }

  // A load request: after the latency, in a later frame, `done` learns whether it
  // filled. Nothing is loaded while ads are off (`done` never runs).
  void Load(std::function<void(AdLoadError)> done);
  // Runs `fn` at the start of the first frame `seconds` of unscaled time from now
  // (never in this frame).
  void After(double seconds, std::function<void()> fn);
  int pendingTimers() const { return static_cast<int>(timers_.size()); }
  // Loads started since the engine began (none while ads are off).
  int loadsStarted() const { return loadsStarted_; }

  // Puts a full-screen test ad over everything; the newest is on top and only it
  // is shown until it closes.
  TestAdScreen& ShowFullScreen(FullScreenAd ad);
  // The ad on top, or null when none is showing.
  TestAdScreen* topScreen() const;
  int screensShowing() const;
  // Called by a screen when it closes.
  void ScreenClosed(const TestAdScreen& screen);

  // Sorting orders above every game canvas.
  static constexpr int kBannerSortingOrder = 30000;
  static constexpr int kFullScreenSortingOrder = 31000;

 private:
  struct Timer {
    double at;
    std::uint64_t notBeforeFrame;
    std::uint64_t order;
    std::function<void()> fn;
  };
  Engine& engine_;
  AdServiceOptions options_;
  std::mt19937 random_;
  std::vector<Timer> timers_;
  std::uint64_t nextOrder_ = 0;
  int loadsStarted_ = 0;
  std::vector<Ref<TestAdScreen>> screens_;
};

}  // namespace ws
