#pragma once
#include <functional>
#include <string>

#include "platform/core/EngineSubsystem.h"

namespace ws {

class Engine;

// The StartApp SDK, local: only its splash ad. On first use the SDK starts
// itself with the application id it reads from the app (the source set here);
// an empty id makes it refuse, with its own error line.
class StartApp : public EngineSubsystem {
 public:
  explicit StartApp(Engine& engine) : engine_(engine) {}
  static StartApp& Of(Engine& engine);

  void SetApplicationIdSource(std::function<std::string()> source) { idSource_ = std::move(source); }
  // Loads a splash ad and shows it over everything; it closes by itself. A call
  // while a splash is loading or up is ignored.
  void ShowSplash();

  bool initialized() const { return initialized_; }
  bool splashPending() const { return pending_; }

  static constexpr const char* kNetworkName = "StartApp";

 private:
  bool Initialize();
  Engine& engine_;
  std::function<std::string()> idSource_;
  bool initialized_ = false;
  bool pending_ = false;
};

}  // namespace ws
