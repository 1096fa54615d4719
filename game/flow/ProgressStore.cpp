/*
 * Resolves the store on each call: the attached one first, else an in-memory one created once and
 * kept.
 */
#include "game/flow/ProgressStore.h"

#include "platform/core/Engine.h"

namespace ws {

ProgressStore& ProgressStore::Of(Engine& engine) { return engine.GetSubsystem<ProgressStore>(); }

KeyValueStore& ProgressStore::store() {
  if (store_) return *store_;
  if (!memory_) memory_ = KeyValueStore::OpenInMemory();
  return *memory_;
}

}  // namespace ws
