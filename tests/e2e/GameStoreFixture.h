#pragma once
#include <memory>

#include "TempDir.h"
#include "ads/TarvexSdk.h"
#include "game/flow/DontDestroyOnLoad.h"
#include "game/flow/GameManager.h"
#include "game/flow/Preferences.h"
#include "game/flow/ProgressStore.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace ws::test {

// A headless engine with saved progress in a real store in a temp dir, and the
// class-wide singletons reset before and after, as a fresh game run has them.
struct GameStoreFixture {
  GameStoreFixture() {
    engine.log().SetCapture(true);
    store = KeyValueStore::Open(dir / kStoreFileName, engine.log());
    ResetSingletons();
    Preferences::Attach(store.get());
    Preferences::ResetInstance();
    ProgressStore::Of(engine).Use(store.get());
    engine.application().SetHeadless(true);
  }
  ~GameStoreFixture() {
    ProgressStore::Of(engine).Use(nullptr);
    Preferences::Attach(nullptr);
    Preferences::ResetInstance();
    ResetSingletons();
  }
  GameStoreFixture(const GameStoreFixture&) = delete;
  GameStoreFixture& operator=(const GameStoreFixture&) = delete;

  static void ResetSingletons() {
    GameManager::ResetInstance();
    TarvexSdk::ResetInstance();
    DontDestroyOnLoad::ResetCreated();
  }

  TempDir dir;
  Engine engine;
  std::unique_ptr<KeyValueStore> store;
};

}  // namespace ws::test
