#pragma once
#include <string>
#include <string_view>

#include "platform/ads/AdEvent.h"
#include "platform/core/EngineSubsystem.h"

namespace ws {

class Engine;

// The engine's video ad service, local: start-up with a game id, then one
// placement ("video") that loads, is shown as a video with a countdown, and
// loads again after each show. A placement that did not fill tries again later.
class VideoAdService : public EngineSubsystem {
 public:
  enum class ShowResult { Finished, Skipped, Failed };

  explicit VideoAdService(Engine& engine) : engine_(engine) {}
  static VideoAdService& Of(Engine& engine);

  static constexpr const char* kPlacement = "video";
  static constexpr const char* kNetworkName = "Video Ads";
  // Seconds before a placement that did not fill is loaded again.
  static constexpr double kRetrySeconds = 30.0;

  // Tests turn this off to play a device the service does not run on.
  bool isSupported = true;
  bool isInitialized() const { return initialized_; }
  // A second call, or one without a game id, changes nothing.
  void Initialize(std::string gameId);
  bool IsReady(std::string_view placement) const;
  void Show(std::string_view placement);
  int initializeCalls() const { return initializeCalls_; }
  // Start-ups that actually began.
  int starts() const { return starts_; }

  // The end of a show: the placement and how it ended.
  AdEvent<std::string, ShowResult>& OnFinish() { return finished_; }

 private:
  void LoadPlacement();
  Engine& engine_;
  bool initializing_ = false;
  bool initialized_ = false;
  int initializeCalls_ = 0;
  int starts_ = 0;
  bool loading_ = false;
  bool ready_ = false;
  AdEvent<std::string, ShowResult> finished_;
};

}  // namespace ws
