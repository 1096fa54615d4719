// What a gameplay frame costs: mission 1 opened straight into "GamePlay", a
// fixed input script driving the excavator and swinging its arm, drawn
// offscreen at 1280 x 720 through the window backend. For each configuration
// (the default quality, each preset) the frames after a warm-up are timed one
// by one (updates, drawing and glFinish) and reported as median and 95th
// percentile with draw calls, triangles, the render scale and the C++ heap
// allocations per frame. Run with LP_NUM_THREADS=2 to see what a player on
// Mesa's software renderer gets.
//
//   bench_frame [--frames N] [--warmup N] [--config NAME]... [--screenshots DIR]
//
// Instruction counts of the timed frames alone (all threads, llvmpipe's too):
//   valgrind --tool=callgrind --smc-check=all-non-file
//     --zero-before='ws::(anonymous namespace)::CallgrindMeasureBegin()'
//     --dump-before='ws::(anonymous namespace)::CallgrindMeasureEnd()' bench_frame --config NAME
//   (one command line); the dump ending in .1 holds the timed frames.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/TarvexSdk.h"
#include "app/lib/InputScript.h"
#include "bench/CountingNew.h"
#include "game/flow/DontDestroyOnLoad.h"
#include "game/flow/GameManager.h"
#include "game/flow/Preferences.h"
#include "game/flow/ProgressStore.h"
#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"
#include "platform/render/DisplaySettings.h"
#include "platform/store/KeyValueStore.h"
#include "scenes/Scenes.h"

namespace ws {
namespace {

constexpr double kDt = 1.0 / 60.0;

// Drive off, turn both ways, swing the arm while rolling, back up: the follow
// camera moves every frame and the excavator's parts cast moving shadows.
constexpr std::string_view kScript = R"(
wait 0.1
press CloseBriefingButton
axis Throttle 1
wait 1.5
axis Steering 1
wait 1.0
axis Steering -1
axis ExcvatorBody 1
wait 1.0
axis Steering 0
axis ExcvatorBody 0
axis ExcvatorArm 1
wait 0.8
axis ExcvatorArm 0
axis Throttle -1
wait 1.5
axis Throttle 0
axis ExcvatorBody -1
wait 2
axis ExcvatorBody 0
axis Throttle 1
wait 30
)";

struct Config {
  std::string name;
  std::string what;
  RenderQuality quality = DisplaySettings::kDefaultQuality;
  float renderScale = 0.0f;  // 0: automatic, as in a window
  const char* scene = SceneNames::kGamePlay;
};

const std::vector<Config>& Configs() {
  static const std::vector<Config> kConfigs = {
      {"default", "default quality, automatic render scale (what a player gets)"},
      {"low", "low preset, automatic render scale", RenderQuality::Low},
      {"medium", "medium preset, automatic render scale", RenderQuality::Medium},
      {"high", "high preset, automatic render scale", RenderQuality::High},
      {"full-low", "low preset at full scale", RenderQuality::Low, 1.0f},
      {"full-medium", "medium preset at full scale", RenderQuality::Medium, 1.0f},
      {"full-high", "high preset at full scale", RenderQuality::High, 1.0f},
      {"medium-0.75", "medium preset at render scale 0.75", RenderQuality::Medium, 0.75f},
      {"medium-0.6", "medium preset at render scale 0.6", RenderQuality::Medium, 0.6f},
      {"medium-0.4", "medium preset at render scale 0.4", RenderQuality::Medium, 0.4f},
      {"menu", "the main menu (no 3D view), automatic render scale", DisplaySettings::kDefaultQuality, 0.0f,
       SceneNames::kMainMenu},
  };
  return kConfigs;
}

void Apply(const Config& config, Engine& engine, BackendOptions& options) {
  DisplaySettings& display = DisplaySettings::Of(engine);
  display.SetQuality(config.quality);
  if (config.renderScale > 0.0f)
    display.SetRenderScale(config.renderScale);
  else
    display.SetAutomaticRenderScale();
  // Offscreen frames are full scale unless asked: here they stand for a window's.
  options.adaptOffscreen = true;
}

struct Result {
  double medianMs = 0.0, p95Ms = 0.0;
  double drawCalls = 0.0, triangles = 0.0, redraws = 0.0;
  float scaleMin = 1.0f, scaleMax = 1.0f, scaleLast = 1.0f;
  double allocsPerFrame = 0.0;
  std::array<double, kRenderPassCount> passMedianMs{};
  std::string description;
  bool ok = false;
};

double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// Class-wide state of one run must not leak into the next.
void ResetSingletons() {
  GameManager::ResetInstance();
  TarvexSdk::ResetInstance();
  DontDestroyOnLoad::ResetCreated();
  Preferences::ResetInstance();
}

// Marks around the timed frames, for instruction counts that do not depend on
// the machine's load (see the command at the top). Distinct bodies, so the
// linker never folds them into one.
volatile int gMeasuring = 0;
[[gnu::noinline]] void CallgrindMeasureBegin() { gMeasuring = 1; }
[[gnu::noinline]] void CallgrindMeasureEnd() { gMeasuring = 2; }
// One mark per pass, called after the pass's drawing has finished: dumping
// before each gives each pass's instructions (bench/callgrind_passes.sh).
[[gnu::noinline]] void CallgrindPassUpdate() { gMeasuring = 10; }
[[gnu::noinline]] void CallgrindPassShadows() { gMeasuring = 11; }
[[gnu::noinline]] void CallgrindPassView() { gMeasuring = 12; }
[[gnu::noinline]] void CallgrindPassStretch() { gMeasuring = 13; }
[[gnu::noinline]] void CallgrindPassMiniMap() { gMeasuring = 14; }
[[gnu::noinline]] void CallgrindPassCanvases() { gMeasuring = 15; }
[[gnu::noinline]] void CallgrindPassOverlay() { gMeasuring = 16; }
[[gnu::noinline]] void CallgrindPassPresent() { gMeasuring = 17; }

void MarkPass(RenderPass pass) {
  if (gMeasuring != 1) return;
  switch (pass) {
    case RenderPass::Update:
      CallgrindPassUpdate();
      break;
    case RenderPass::Shadows:
      CallgrindPassShadows();
      break;
    case RenderPass::View:
      CallgrindPassView();
      break;
    case RenderPass::Stretch:
      CallgrindPassStretch();
      break;
    case RenderPass::MiniMap:
      CallgrindPassMiniMap();
      break;
    case RenderPass::Canvases:
      CallgrindPassCanvases();
      break;
    case RenderPass::Overlay:
      CallgrindPassOverlay();
      break;
    case RenderPass::Present:
      CallgrindPassPresent();
      break;
    case RenderPass::Count:
      break;
  }
  gMeasuring = 1;
}

struct RunOptions {
  int warmup = 60, frames = 300;
  bool passes = true;   // a finish after each pass, timed
  bool window = false;  // a real window (needs a display) instead of offscreen
  std::filesystem::path shotDir;
};

Result Run(const Config& config, const RunOptions& run) {
  const int warmup = run.warmup, frames = run.frames;
  const std::filesystem::path& shotDir = run.shotDir;
  Result r;
  auto store = KeyValueStore::OpenInMemory();
  ResetSingletons();
  Preferences::Attach(store.get());
  {
    Engine engine;
    engine.log().SetCapture(true);
    ProgressStore::Of(engine).Use(store.get());
    Preferences::Instance().SetLevelUnlock(1);
    Preferences::Instance().SetLevel(1);
    BackendOptions options;
    options.offscreen = !run.window;
    options.vsync = false;
    options.timePasses = run.passes;
    options.afterPass = MarkPass;
    Apply(config, engine, options);
    std::string why;
    auto backend = Backend::Create(BackendKind::Window, engine, options, &why);
    if (backend->kind() != BackendKind::Window) {
      std::fprintf(stderr, "bench_frame: no offscreen OpenGL: %s\n", why.c_str());
      ProgressStore::Of(engine).Use(nullptr);
      Preferences::Attach(nullptr);
      return r;
    }
    r.description = backend->description();
    RegisterScenes(engine);
    std::string error;
    // The menu is left as it opens; gameplay is played by the script.
    if (config.scene == std::string_view(SceneNames::kGamePlay)) {
      auto script = InputScript::Parse(kScript, &error);
      InputScript::Attach(engine, std::move(*script));
    }
    engine.LoadSceneNow(config.scene);

    for (int i = 0; i < warmup; ++i) engine.RunFrame(kDt);
    backend->Finish();
    if (run.window) DisplaySettings::Of(engine).SetFpsCap(0);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    std::array<std::vector<double>, kRenderPassCount> passTimes;
    for (auto& p : passTimes) p.reserve(static_cast<size_t>(frames));
    long long allocations = 0;
    CallgrindMeasureBegin();
    r.scaleMin = 1e9f;
    r.scaleMax = 0.0f;
    for (int i = 0; i < frames; ++i) {
      const long long before = bench::Allocations();
      const auto t0 = std::chrono::steady_clock::now();
      engine.RunFrame(kDt);
      backend->Finish();
      const auto t1 = std::chrono::steady_clock::now();
      allocations += bench::Allocations() - before;
      times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      const RenderStats s = backend->lastFrameStats();
      r.drawCalls += s.drawCalls;
      r.triangles += s.triangles;
      r.redraws += s.shadowRedraws;
      r.scaleMin = std::min(r.scaleMin, s.renderScale);
      r.scaleMax = std::max(r.scaleMax, s.renderScale);
      r.scaleLast = s.renderScale;
      for (size_t p = 0; p < passTimes.size(); ++p) passTimes[p].push_back(s.passMs[p]);
    }
    CallgrindMeasureEnd();
    if (engine.application().quitRequested()) {
      for (const std::string& line : engine.log().lines()) std::fprintf(stderr, "%s\n", line.c_str());
      std::fprintf(stderr, "bench_frame: the game stopped during the run\n");
      std::exit(2);
    }
    if (!shotDir.empty()) backend->SaveScreenshot((shotDir / ("frame_" + config.name + ".png")).string());
    r.medianMs = Percentile(times, 0.5);
    r.p95Ms = Percentile(times, 0.95);
    for (size_t p = 0; p < passTimes.size(); ++p) r.passMedianMs[p] = Percentile(passTimes[p], 0.5);
    r.drawCalls /= frames;
    r.triangles /= frames;
    r.redraws /= frames;
    r.allocsPerFrame = static_cast<double>(allocations) / frames;
    r.ok = true;
    ProgressStore::Of(engine).Use(nullptr);
  }
  Preferences::Attach(nullptr);
  Preferences::ResetInstance();
  return r;
}

int Main(int argc, char** argv) {
  RunOptions run;
  int& warmup = run.warmup;
  int& frames = run.frames;
  std::vector<std::string> only;
  std::filesystem::path& shotDir = run.shotDir;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--frames" && hasValue) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--warmup" && hasValue) {
      warmup = std::max(0, std::atoi(argv[++i]));
    } else if (a == "--config" && hasValue) {
      only.emplace_back(argv[++i]);
    } else if (a == "--no-passes") {
      run.passes = false;
    } else if (a == "--window") {
      run.window = true;
    } else if (a == "--screenshots" && hasValue) {
      shotDir = argv[++i];
      std::filesystem::create_directories(shotDir);
    } else {
      std::fprintf(stderr,
                   "usage: bench_frame [--frames N] [--warmup N] [--config NAME]... [--screenshots DIR] [--no-passes] "
                   "[--window]\n");
      for (const Config& c : Configs()) std::fprintf(stderr, "  config %-14s %s\n", c.name.c_str(), c.what.c_str());
      return 1;
    }
  }
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("mission 1 gameplay, 1280x720 %s, %d frames after %d warm-up, LP_NUM_THREADS=%s%s\n",
              run.window ? "window" : "offscreen", frames, warmup, threads ? threads : "(unset)",
              run.passes ? ", a finish after each pass" : "");
  std::printf("%-14s %9s %9s %7s %9s %-17s %7s %8s\n", "config", "median_ms", "p95_ms", "draws", "triangles",
              "scale(min-max)", "allocs", "shadow_redraws");
  bool any = false;
  for (const Config& c : Configs()) {
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
    const Result r = Run(c, run);
    if (!r.ok) return 2;
    if (!any) std::printf("on %s\n", r.description.c_str());
    any = true;
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.2f (%.2f-%.2f)", r.scaleLast, r.scaleMin, r.scaleMax);
    std::printf("%-14s %9.2f %9.2f %7.1f %9.0f %-17s %7.2f %8.2f\n", c.name.c_str(), r.medianMs, r.p95Ms, r.drawCalls,
                r.triangles, scale, r.allocsPerFrame, r.redraws);
    if (run.passes) {
      // Medians of each pass alone: they need not add up to the frame's median.
      std::printf("  passes, median ms:");
      for (int p = 0; p < kRenderPassCount; ++p)
        std::printf(" %s %.2f", RenderPassName(static_cast<RenderPass>(p)), r.passMedianMs[static_cast<size_t>(p)]);
      std::printf("\n");
    }
    std::fflush(stdout);
  }
  if (!any) std::fprintf(stderr, "bench_frame: no configuration of that name\n");
  return any ? 0 : 1;
}

}  // namespace
}  // namespace ws

int main(int argc, char** argv) { return ws::Main(argc, argv); }
