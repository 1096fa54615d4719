#include <benchmark/benchmark.h>

#include "game/flow/Preferences.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace ws {
namespace {

// Saved progress on a real file, the way the game uses it.
class ProgressOnDisk {
 public:
  ProgressOnDisk() : store_(KeyValueStore::Open(dir_ / kStoreFileName, log_)) {
    Preferences::Attach(store_.get());
    Preferences::ResetInstance();
  }
  ~ProgressOnDisk() {
    Preferences::ResetInstance();
    Preferences::Attach(nullptr);
  }
  KeyValueStore& store() { return *store_; }

 private:
  test::TempDir dir_{"worksite-bench"};
  Log log_;
  std::unique_ptr<KeyValueStore> store_;
};

// One property write: eight keys and a durable flush.
void BM_PreferencesWrite(benchmark::State& state) {
  ProgressOnDisk disk;
  Preferences& prefs = Preferences::Instance();
  int value = 0;
  for (auto _ : state) prefs.SetRateUs(++value);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferencesWrite)->Unit(benchmark::kMicrosecond);

// Loading progress: eight reads of flushed keys.
void BM_PreferencesLoad(benchmark::State& state) {
  ProgressOnDisk disk;
  Preferences& prefs = Preferences::Instance();
  prefs.Save();
  for (auto _ : state) prefs.Load();
  benchmark::DoNotOptimize(prefs.Level());
}
BENCHMARK(BM_PreferencesLoad)->Unit(benchmark::kMicrosecond);

// A staged write without a flush (e.g. "PolicyAgreed" before the next save).
void BM_StoreSetIntStaged(benchmark::State& state) {
  ProgressOnDisk disk;
  int value = 0;
  for (auto _ : state) disk.store().SetInt("PolicyAgreed", ++value);
}
BENCHMARK(BM_StoreSetIntStaged)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ws

BENCHMARK_MAIN();
