#pragma once
#include <memory>

#include "platform/core/EngineSubsystem.h"
#include "platform/store/KeyValueStore.h"

namespace ws {

class Engine;

// The persistent store as the engine's components reach it, for keys that live
// beside saved progress ("PolicyAgreed"). The app hands it the same store it
// attaches to Preferences; without one a store in memory stands in.
class ProgressStore : public EngineSubsystem {
 public:
  explicit ProgressStore(Engine&) {}
  static ProgressStore& Of(Engine& engine);

  // Not owned; it must outlive the engine or be replaced (nullptr) first.
  void Use(KeyValueStore* store) { store_ = store; }
  KeyValueStore& store();

 private:
  KeyValueStore* store_ = nullptr;
  std::unique_ptr<KeyValueStore> memory_;
};

}  // namespace ws
