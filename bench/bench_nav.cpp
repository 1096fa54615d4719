// Cost of the route planner on a map the size of the game's (170 x 190 m of
// half-metre cells): laying and measuring the whole grid (once per mission),
// mending it round a machine that moved, a whole plan across it, and one
// frame's slice of a plan.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/nav/NavGrid.h"
#include "platform/nav/RoutePlanner.h"

namespace ws {
namespace {

// Yards with fences and gates, and a field of buildings and props.
void LayMap(NavGrid& grid) {
  for (int i = 0; i < 4; ++i) {
    const float x0 = 20.0f + 40.0f * static_cast<float>(i), z0 = 30.0f;
    grid.AddSegment({x0, z0}, {x0 + 30.0f, z0}, 0.1f);
    grid.AddSegment({x0, z0}, {x0, z0 + 40.0f}, 0.1f);
    grid.AddSegment({x0 + 30.0f, z0}, {x0 + 30.0f, z0 + 40.0f}, 0.1f);
    grid.AddSegment({x0, z0 + 40.0f}, {x0 + 12.0f, z0 + 40.0f}, 0.1f);  // the gate: 6 m
    grid.AddSegment({x0 + 18.0f, z0 + 40.0f}, {x0 + 30.0f, z0 + 40.0f}, 0.1f);
  }
  for (int i = 0; i < 60; ++i) {
    const float x = 10.0f + std::fmod(37.0f * static_cast<float>(i), 150.0f);
    const float z = 90.0f + std::fmod(23.0f * static_cast<float>(i), 90.0f);
    if (i % 3 == 0)
      grid.AddDisc({x, z}, 0.4f);
    else
      grid.AddBox({x, z}, {3.0f + static_cast<float>(i % 4), 2.5f}, static_cast<float>(i * 17 % 90));
  }
}

NavGrid MakeMap() {
  NavGrid grid({0.0f, 0.0f}, {170.0f, 190.0f}, 0.5f);
  LayMap(grid);
  grid.AddBox({40.0f, 60.0f}, {1.3f, 3.5f}, 0.0f, NavLayer::Moving);
  grid.Rebuild();
  return grid;
}

// From inside the first yard, out of its gate, to the far corner.
const RouteRequest kAcross{{35.0f, 40.0f}, {{160.0f, 182.0f}, 0.0f, 0.0f}, 1.6f};

void BM_ReadTheWholeGrid(benchmark::State& state) {
  for (auto _ : state) {
    NavGrid grid({0.0f, 0.0f}, {170.0f, 190.0f}, 0.5f);
    LayMap(grid);
    grid.Rebuild();
    benchmark::DoNotOptimize(grid.ClearanceAt({85.0f, 95.0f}));
  }
}
BENCHMARK(BM_ReadTheWholeGrid)->Unit(benchmark::kMillisecond);

void BM_LayAMovedMachineAgain(benchmark::State& state) {
  NavGrid grid = MakeMap();
  bool there = false;
  for (auto _ : state) {
    grid.ClearLayer(NavLayer::Moving);
    grid.AddBox({there ? 40.0f : 46.0f, 60.0f}, {1.3f, 3.5f}, there ? 0.0f : 30.0f, NavLayer::Moving);
    grid.Rebuild();
    there = !there;
  }
}
BENCHMARK(BM_LayAMovedMachineAgain)->Unit(benchmark::kMicrosecond);

void BM_PlanAcrossTheMap(benchmark::State& state) {
  const NavGrid grid = MakeMap();
  RoutePlanner planner;
  for (auto _ : state) benchmark::DoNotOptimize(planner.Plan(grid, kAcross));
  state.counters["expansions"] = planner.expansions();
  state.counters["metres"] = planner.length();
}
BENCHMARK(BM_PlanAcrossTheMap)->Unit(benchmark::kMillisecond);

// One frame's share: the game's 600 expansions.
void BM_OneSliceOf600(benchmark::State& state) {
  const NavGrid grid = MakeMap();
  RoutePlanner planner;
  planner.Begin(grid, kAcross);
  for (auto _ : state) {
    if (planner.Step(600) != RoutePlanner::Status::Running) {
      state.PauseTiming();
      planner.Begin(grid, kAcross);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_OneSliceOf600)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ws

BENCHMARK_MAIN();
