#pragma once
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/core/EngineSubsystem.h"

namespace ws {

class Engine;

// The AppLovin SDK, local: an SDK key, start-up, and one preloaded interstitial
// of the default zone at a time. Events carry the SDK's names: "LOADEDINTER",
// "LOADINTERFAILED", "DISPLAYEDINTER", "CLICKED", "HIDDENINTER".
class AppLovin : public EngineSubsystem {
 public:
  explicit AppLovin(Engine& engine) : engine_(engine) {}
  static AppLovin& Of(Engine& engine);

  void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
  // Starts the SDK; it is ready after a load time and then preloads an
  // interstitial by itself. Without a key it refuses.
  void InitializeSdk();
  // Starts loading an interstitial unless one is loading or loaded; before the
  // SDK is ready the request waits for it.
  void PreloadInterstitial();
  // True when ShowInterstitial will display one (always, with ads off).
  bool HasPreloadedInterstitial() const;
  void ShowInterstitial();

  bool initialized() const { return initialized_; }
  int initializeCalls() const { return initializeCalls_; }
  // Start-ups that actually began.
  int starts() const { return starts_; }
  AdEvent<std::string>& events() { return events_; }

  static constexpr const char* kNetworkName = "AppLovin";

 private:
  void StartLoad();
  Engine& engine_;
  std::string sdkKey_;
  bool initializing_ = false;
  bool initialized_ = false;
  int initializeCalls_ = 0;
  int starts_ = 0;
  bool preloadWanted_ = false;
  bool loading_ = false;
  bool loaded_ = false;
  AdEvent<std::string> events_;
};

}  // namespace ws
