#pragma once
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TempDir.h"
#include "ads/TarvexSdk.h"
#include "game/flow/DontDestroyOnLoad.h"
#include "game/flow/GameManager.h"
#include "game/flow/Preferences.h"
#include "game/flow/ProgressStore.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace ws::test {

// A headless engine with saved progress in a real store in a temp dir, and no
// class-wide state left from an earlier test.
class FlowTest : public EngineTest {
 protected:
  FlowTest() : store(KeyValueStore::Open(dir / kStoreFileName, engine.log())) {
    GameManager::ResetInstance();
    TarvexSdk::ResetInstance();
    DontDestroyOnLoad::ResetCreated();
    Preferences::Attach(store.get());
    Preferences::ResetInstance();
    ProgressStore::Of(engine).Use(store.get());
  }
  ~FlowTest() override {
    ProgressStore::Of(engine).Use(nullptr);
    Preferences::Attach(nullptr);
    Preferences::ResetInstance();
  }

  Preferences& prefs() { return Preferences::Instance(); }

  // The ad layer as the consent scene places it: kept across loads.
  TarvexSdk& AddAdLayer() { return engine.CreateObject("TarvexSdk").AddComponent<TarvexSdk>(); }

  // Registers a scene at the next build index.
  void AddScene(const std::string& name, SceneBuilder build) { engine.sceneManager().Register(name, std::move(build)); }
  // A scene with a single marker object, for checking where a load went.
  void StubScene(const std::string& name) {
    AddScene(name, [](Engine& e, ws::Scene&) { e.CreateObject("Stub"); });
  }
  std::string sceneName() { return engine.activeScene().name; }

  // The lines the ad layer wrote, in order.
  std::vector<std::string> AdLines() {
    static const std::vector<std::string> kAdCalls{"ShowSequence", "ShowBanner", "HideBanner",
                                                   "ShowSplashAd", "MoreFun",    "RateUs"};
    std::vector<std::string> out;
    for (const std::string& line : engine.log().lines())
      for (const std::string& call : kAdCalls)
        if (line == call || line.starts_with(call + " ")) out.push_back(line);
    return out;
  }

  TempDir dir;
  std::unique_ptr<KeyValueStore> store;
};

}  // namespace ws::test
