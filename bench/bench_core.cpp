// Frame cost of the engine core: routines, tweens (against tweeny on the same
// work) and heap allocations per frame in steady state. One Preferences write
// is measured by bench_store.
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/CountingNew.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tweener.h"

namespace ws {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kCount = 10'000;

// Routines that resume every frame, or that sleep through the run.
class Looper : public Component {
 public:
  int laps = 0;
  Routine EveryFrame() {
    for (;;) {
      ++laps;
      co_await NextFrame();
    }
  }
  Routine Sleeper() { co_await Wait(1e9f); }
  bool InvokeByName(std::string_view name) override {
    if (name != "UpdateTime") return false;
    ++laps;
    return true;
  }
};

// Per-unit cost: the benchmark's time divided by (units x frames).
benchmark::Counter PerUnit(double units) {
  return benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RoutinesResumingEveryFrame(benchmark::State& state) {
  Engine engine;
  Looper& looper = engine.CreateObject("Looper").AddComponent<Looper>();
  for (int i = 0; i < kCount; ++i) looper.StartCoroutine(looper.EveryFrame());
  engine.RunFrames(3, kFrame);
  for (auto _ : state) engine.RunFrame(kFrame);
  benchmark::DoNotOptimize(looper.laps);
  state.counters["routine"] = PerUnit(kCount);
}
BENCHMARK(BM_RoutinesResumingEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_RoutinesWaiting(benchmark::State& state) {
  Engine engine;
  Looper& looper = engine.CreateObject("Looper").AddComponent<Looper>();
  for (int i = 0; i < kCount; ++i) looper.StartCoroutine(looper.Sleeper());
  engine.RunFrames(3, kFrame);
  for (auto _ : state) engine.RunFrame(kFrame);
  state.counters["routine"] = PerUnit(kCount);
}
BENCHMARK(BM_RoutinesWaiting)->Unit(benchmark::kMicrosecond);

std::vector<Transform*> MakeTargets(Engine& engine, int count) {
  std::vector<Transform*> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(&engine.CreateObject("Target").transform());
  return out;
}

void BM_TweensPerFrame(benchmark::State& state) {
  Engine engine;
  Tweener& tweens = Tweener::Of(engine);
  for (Transform* t : MakeTargets(engine, kCount)) tweens.MoveLocal(*t, {10, 5, -3}, 1e6f);
  engine.RunFrames(3, kFrame);
  for (auto _ : state) engine.RunFrame(kFrame);
  state.counters["tween"] = PerUnit(kCount);
}
BENCHMARK(BM_TweensPerFrame)->Unit(benchmark::kMicrosecond);

// 50,000 position tweens with the same easing, each frame written into the
// same kind of transform, ours and tweeny's timed in the same run.
constexpr int kVersusCount = 50'000;
constexpr int kVersusFrames = 600;  // 10 s of play: neither side's 60 s tweens end

void BM_TweenerAgainstTweeny(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Engine engine;
  Tweener& tweens = Tweener::Of(engine);
  const std::vector<Transform*> ours = MakeTargets(engine, kVersusCount);
  const std::vector<Transform*> theirs = MakeTargets(engine, kVersusCount);
  std::vector<tweeny::tween<float, float, float>> tweenies;
  tweenies.reserve(kVersusCount);
  for (int i = 0; i < kVersusCount; ++i) {
    const auto f = static_cast<float>(i);
    tweens.MoveLocal(*ours[static_cast<size_t>(i)], {f, 5, -f}, 60.0f);
    tweenies.push_back(
        tweeny::from(0.0f, 0.0f, 0.0f).to(f, 5.0f, -f).during(60'000).via(tweeny::easing::quadraticInOut));
  }
  Clock::duration oursTime{};
  Clock::duration theirsTime{};
  for (auto _ : state) {
    const auto a = Clock::now();
    engine.RunFrame(kFrame);
    const auto b = Clock::now();
    for (size_t i = 0; i < tweenies.size(); ++i) {
      const auto& v = tweenies[i].step(16);
      theirs[i]->SetLocalPosition({std::get<0>(v), std::get<1>(v), std::get<2>(v)});
    }
    const auto c = Clock::now();
    oursTime += b - a;
    theirsTime += c - b;
  }
  const double frames = static_cast<double>(state.iterations());
  const double oursNs = std::chrono::duration<double, std::nano>(oursTime).count() / frames / kVersusCount;
  const double theirsNs = std::chrono::duration<double, std::nano>(theirsTime).count() / frames / kVersusCount;
  state.counters["ours_ns_per_tween"] = oursNs;
  state.counters["tweeny_ns_per_tween"] = theirsNs;
  state.counters["ours_over_tweeny"] = oursNs / theirsNs;
}
BENCHMARK(BM_TweenerAgainstTweeny)->Iterations(kVersusFrames)->Unit(benchmark::kMillisecond);

// A busy frame: routines resuming and sleeping, a repeating call, long tweens
// and chains of short tweens that end and start again from their completion
// calls every few frames. Steady state should allocate nothing.
class Churner : public Component {
 public:
  Tweener* tweens = nullptr;
  std::vector<Transform*> targets;
  void Chain(size_t i) {
    const float y = targets[i]->localPosition().y > 0.5f ? 0.0f : 1.0f;
    tweens->MoveLocalY(*targets[i], y, 0.05f, [this, i] { Chain(i); });
  }
};

void BM_SteadyStateAllocationsPerFrame(benchmark::State& state) {
  const long long atSetup = bench::Allocations();
  Engine engine;
  Tweener& tweens = Tweener::Of(engine);
  Looper& looper = engine.CreateObject("Looper").AddComponent<Looper>();
  for (int i = 0; i < kCount / 2; ++i) looper.StartCoroutine(looper.EveryFrame());
  for (int i = 0; i < kCount / 2; ++i) looper.StartCoroutine(looper.Sleeper());
  looper.InvokeRepeating("UpdateTime", 0.0f, 0.1f);
  for (Transform* t : MakeTargets(engine, kCount)) tweens.MoveLocal(*t, {1, 2, 3}, 1e6f);
  Churner& churner = engine.CreateObject("Churner").AddComponent<Churner>();
  churner.tweens = &tweens;
  churner.targets = MakeTargets(engine, 1000);
  for (size_t i = 0; i < churner.targets.size(); ++i) churner.Chain(i);
  engine.RunFrames(120, kFrame);  // warm-up: storage reaches its working size
  // Shows the counter is live: setting up allocates plenty.
  state.counters["setup_allocs"] = static_cast<double>(bench::Allocations() - atSetup);

  long long allocations = 0;
  for (auto _ : state) {
    const long long before = bench::Allocations();
    engine.RunFrame(kFrame);
    allocations += bench::Allocations() - before;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["tweens"] = tweens.activeCount();
}
BENCHMARK(BM_SteadyStateAllocationsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ws

BENCHMARK_MAIN();
