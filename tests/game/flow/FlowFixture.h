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

  // The screens' requests to the ad layer, in order ("ShowSequence 1", "HideBanner").
  std::vector<std::string> AdLines() {
    const TarvexSdk* sdk = TarvexSdk::Instance();
    return sdk ? sdk->requests() : std::vector<std::string>{};
  }
  // Forgets the log lines and ad requests so far.
  void ClearLines() {
    engine.log().ClearCaptured();
    if (TarvexSdk* sdk = TarvexSdk::Instance()) sdk->ClearRequests();
  }

  TempDir dir;
  std::unique_ptr<KeyValueStore> store;
};

}  // namespace ws::test
