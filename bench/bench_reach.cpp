// What the objective line's hints and the drop mark cost a frame, on the real
// "GamePlay" scene: mission 1's excavator at its dig stand (an arm step, the
// mark shown, the reach worked out) and mission 7's crane carrying a pipe
// (the load looked for and measured too). Headless; the two components'
// Update alone, as the frame loop calls them.
//
//   cmake --build build/test --target bench_reach && build/test/bench/bench_reach
#include <benchmark/benchmark.h>

#include <memory>

#include "ads/TarvexSdk.h"
#include "game/common/DropMark.h"
#include "game/common/StepHints.h"
#include "game/flow/DontDestroyOnLoad.h"
#include "game/flow/GameManager.h"
#include "game/flow/MissionUI.h"
#include "game/flow/Preferences.h"
#include "game/flow/ProgressStore.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "scenes/Scenes.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {
namespace {

constexpr double kDt = 0.02;

struct Scene {
  std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
  std::unique_ptr<Engine> engine;

  explicit Scene(int mission) {
    GameManager::ResetInstance();
    TarvexSdk::ResetInstance();
    DontDestroyOnLoad::ResetCreated();
    Preferences::ResetInstance();
    Preferences::Attach(store.get());
    engine = std::make_unique<Engine>();
    engine->log().SetCapture(true);
    ProgressStore::Of(*engine).Use(store.get());
    Preferences::Instance().SetLevelUnlock(10);
    Preferences::Instance().SetLevel(mission);
    RegisterScenes(*engine);
    engine->LoadSceneNow(SceneNames::kGamePlay);
    engine->RunFrame(kDt);
    if (auto* briefing = engine->FindObjectOfType<MissionUI>()) briefing->btnCloseBriefing();
    for (int i = 0; i < 30; ++i) engine->RunFrame(kDt);
  }
  ~Scene() {
    ProgressStore::Of(*engine).Use(nullptr);
    engine.reset();
    Preferences::Attach(nullptr);
    Preferences::ResetInstance();
  }
  void Place(const char* name, const scene::Pose& pose) {
    engine->Find(name, true)->transform().SetPositionAndRotation(pose.position, QuatFromEuler(pose.euler()));
    for (int i = 0; i < 50; ++i) engine->RunFrame(kDt);
  }
};

void Measure(benchmark::State& state, Scene& s) {
  auto* hints = s.engine->FindObjectOfType<StepHints>();
  auto* mark = s.engine->FindObjectOfType<DropMark>();
  for (auto _ : state) {
    hints->Update();
    mark->Update();
    benchmark::DoNotOptimize(mark->spot());
  }
  state.counters["mark_shown"] = mark->shown() ? 1 : 0;
}

void BM_ExcavatorAtItsDigStand(benchmark::State& state) {
  Scene s(1);
  s.Place("Excavator", kMap.mission1.digStand);
  Measure(state, s);
}
BENCHMARK(BM_ExcavatorAtItsDigStand)->Unit(benchmark::kMicrosecond);

void BM_CraneCarryingAPipe(benchmark::State& state) {
  Scene s(7);
  const StepHints& h = *s.engine->FindObjectOfType<StepHints>();
  // A pipe on the magnet as the chain missions hang one.
  Transform& hanger = *h.machines[1].hanger;
  GameObject& pipe = scene::Node(*s.engine, "HeldPipe", &hanger, Vec3(0.0f, -2.0f, 0.0f));
  scene::Rod(pipe.transform(), "PipeBody", Vec3(0.0f), 0.6f, 4.0f, 0, scene::kPalette.pipe);
  for (int i = 0; i < 5; ++i) s.engine->RunFrame(kDt);
  Measure(state, s);
}
BENCHMARK(BM_CraneCarryingAPipe)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ws

BENCHMARK_MAIN();
