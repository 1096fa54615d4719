#include "app/lib/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "ads/AdServers.h"
#include "ads/CrossPromo.h"
#include "ads/PromoBanner.h"
#include "ads/PromoIcon.h"
#include "ads/TarvexSdk.h"
#include "ads/TarvexServerAds.h"
#include "app/lib/InputScript.h"
#include "autoplay/AutoplayRunner.h"
#include "game/common/GameControls.h"
#include "game/flow/DontDestroyOnLoad.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/Preferences.h"
#include "game/flow/PrivacyPolicyController.h"
#include "game/flow/ProgressStore.h"
#include "packaging/IconArt.h"
#include "platform/ads/AdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"
#include "platform/input/Bindings.h"
#include "platform/input/ControlRegistry.h"
#include "platform/input/DeviceBindingsSource.h"
#include "platform/input/TouchControls.h"
#include "platform/net/HttpClient.h"
#include "platform/render/DisplaySettings.h"
#include "platform/replay/InputRecorder.h"
#include "platform/store/KeyValueStore.h"
#include "scenes/Scenes.h"

namespace ws {

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
// A window's frames take the time they took, within reason: a stall (a dragged
// window, a debugger) must not make the game jump ahead.
constexpr double kMinFrame = 1.0 / 1000.0;
constexpr double kMaxFrame = 0.1;
// Frame steps add up with rounding error; --max-seconds 3 ends on frame 180.
constexpr double kTimeSlack = 1e-6;

constexpr const char* kGiveAnEnd = "give --max-seconds, --input-script, --autoplay or --screenshot";

// Nobody sits at a run without a window to close it: it needs something that ends it.
bool EndsByItself(const GameOptions& options) {
  return options.maxSeconds || options.inputScript || (options.autoplay && !options.autoplay->empty()) ||
         options.screenshot;
}

void ToStderr(std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); }

// Class-wide state lives for the process; a new run starts from none of it.
void ResetSingletons() {
  GameManager::ResetInstance();
  TarvexSdk::ResetInstance();
  TarvexServerAds::ResetInstance();
  CrossPromo::ResetCounter();
  PromoBanner::ResetCounter();
  PromoIcon::ResetCounter();
  DontDestroyOnLoad::ResetCreated();
  Preferences::ResetInstance();
}

// Detaches the store from everything that reaches it, however the run ends.
struct StoreAttachment {
  Engine& engine;
  ~StoreAttachment() {
    ProgressStore::Of(engine).Use(nullptr);
    Preferences::Attach(nullptr);
    Preferences::ResetInstance();
  }
};

// A window a player sits at: real frame times, sound, a browser for links.
bool IsInteractive(BackendKind kind, const GameOptions& options) {
  return kind == BackendKind::Window && !options.headless && !options.offscreen;
}

// A window when asked for and possible, else no window at all.
std::unique_ptr<Backend> OpenBackend(Engine& engine, const GameOptions& options, const std::filesystem::path& dataDir,
                                     const std::filesystem::path& configDir) {
  std::string whyNot;
  BackendOptions backendOptions;
  backendOptions.fullscreen = options.fullscreen;
  if (options.window) {
    backendOptions.width = options.window->width;
    backendOptions.height = options.window->height;
  }
  // The display choices a settings screen may change later in play.
  DisplaySettings& display = DisplaySettings::Of(engine);
  if (options.quality) display.SetQuality(*options.quality);
  if (options.renderScale) display.SetRenderScale(*options.renderScale);
  if (options.fps) display.SetFpsCap(*options.fps);
  display.SetShowStats(options.stats);
  backendOptions.offscreen = options.offscreen;
  backendOptions.windowClass = "worksite";
  backendOptions.appId = "org.worksite.Worksite";

  if (options.screenshot) backendOptions.screenshotPath = options.screenshot->string();
  backendOptions.screenshotAtSeconds = options.screenshotAt;
  backendOptions.screenshotDir = dataDir.string();
  // A picture needs something drawn: without a window it is taken offscreen.
  const bool wantWindow = !options.headless || options.screenshot.has_value();
  if (options.headless && options.screenshot) backendOptions.offscreen = true;
  if (wantWindow && !backendOptions.offscreen) {
    constexpr int kIconSize = 64;  // docks scale it; drawing it takes a few milliseconds
    backendOptions.iconRgba = DrawIcon(kIconSize);
    backendOptions.iconSize = kIconSize;
  }
  std::unique_ptr<Backend> backend =
      Backend::Create(wantWindow ? BackendKind::Window : BackendKind::Headless, engine, backendOptions, &whyNot);
  const bool window = backend->kind() == BackendKind::Window;
  if (wantWindow && !window)
    engine.log().Write("worksite: no window (" + whyNot + "); " +
                       (EndsByItself(options) ? std::string("running headless")
                                              : std::string("nothing to play headless: ") + kGiveAnEnd));
  // Offscreen pictures of a headless run open no browser and play no sound.
  const bool interactive = IsInteractive(backend->kind(), options);
  engine.application().SetHeadless(!interactive);
  if (interactive) AudioSystem::Of(engine).OpenDevice();
  if (window) {
    engine.log().Write("worksite: " + backend->description());
    backend->SetLogStatistics(options.stats);
    // Keys and pads through the player's bindings, kept with the settings.
    auto& device = TouchControls::Of(engine).AddSource<DeviceBindingsSource>(
        Bindings::Load(configDir / Bindings::kFileName, engine.log(), ControlRegistry::Of(engine).defaults()));
    backend->SetDeviceInput(&device);
  }
  return backend;
}

// --reset-settings: without their files the settings and the controls start from the defaults.
void ResetSettings(const std::filesystem::path& configDir, Log& log) {
  std::error_code ec;
  for (const char* name : {GameSettings::kFileName, Bindings::kFileName}) std::filesystem::remove(configDir / name, ec);
  log.Write("worksite: settings and controls reset to their defaults");
}

// Why a picture cannot be written at `path`, found before the run rather than
// at its end.
std::optional<std::string> ScreenshotPlaceProblem(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return "it is a folder; give a file name";
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
    return "the folder " + folder.string() + " does not exist";
  return std::nullopt;
}

// A picture that was asked for and not written makes the run a failure.
int CheckScreenshot(Engine& engine, const Backend& backend, const GameOptions& options, int status) {
  if (!options.screenshot) return status;
  switch (backend.timedScreenshot()) {
    case Backend::TimedScreenshot::Written:
      return status;
    case Backend::TimedScreenshot::Pending: {
      char line[160];
      std::snprintf(line, sizeof line, "the run ended at %.2f s, before --screenshot-at %g", engine.time().unscaledTime,
                    options.screenshotAt.back());
      engine.log().Write("worksite: no screenshot written to " + options.screenshot->string() + ": " + line);
      break;
    }
    case Backend::TimedScreenshot::Failed:
      engine.log().Write("worksite: no screenshot written to " + options.screenshot->string());
      break;
  }
  return status == kExitOk ? kExitUsage : status;
}

// The command line wins over the environment, which wins over the default.
std::string ServerAddress(const std::optional<std::string>& option, const char* variable, std::string_view fallback,
                          Log& log) {
  if (option) return *option;
  if (const char* env = std::getenv(variable); env && *env) {
    if (Application::IsWebAddress(env)) return env;
    log.Write(std::string("worksite: ") + variable + " is not an http or https address; using " +
              std::string(fallback));
  }
  return std::string(fallback);
}

void ConfigureNetwork(Engine& engine, const GameOptions& options) {
  HttpClient::Of(engine).settings.offline = options.offline;
  AdServers& servers = AdServers::Of(engine);
  servers.adServer = ServerAddress(options.adServer, "WORKSITE_AD_SERVER", AdServers::kDefaultAdServer, engine.log());
  servers.promoServer =
      ServerAddress(options.promoServer, "WORKSITE_PROMO_SERVER", AdServers::kDefaultPromoServer, engine.log());
}

// How fast the bots played: mission seconds (briefing closed to result) and all
// frame seconds (menus too), each against the wall clock of the whole run.
void ReportAutoplaySpeed(const AutoplaySession& autoplay, Engine& engine, std::chrono::steady_clock::duration wall) {
  double missionSeconds = 0.0;
  for (const AutoplayMissionResult& r : autoplay.results()) missionSeconds += r.gameSeconds;
  const double wallSeconds = std::max(std::chrono::duration<double>(wall).count(), 1e-6);
  char line[200];
  std::snprintf(line, sizeof line,
                "autoplay: %.1f s of missions (%.1f s of frames) in %.2f s of wall time, %.0f times real time",
                missionSeconds, engine.time().unscaledTime, wallSeconds, missionSeconds / wallSeconds);
  std::cout << line << '\n';
  engine.log().Write(line);
}

}  // namespace

// The log of the last run, for a bug report: the one before is kept beside it,
// and a run writes at most kRunLogBytes (a long session with --stats must not
// fill a disk).
constexpr std::uintmax_t kRunLogBytes = 1024 * 1024;

void KeepRunLog(Log& log, const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::filesystem::path file = dir / "worksite.log";
  if (std::filesystem::is_regular_file(file, ec)) std::filesystem::rename(file, dir / "worksite.log.1", ec);
  auto out = std::make_shared<std::ofstream>(file, std::ios::out | std::ios::trunc);
  if (!*out) return;  // no place for it: stderr still has every line
  auto written = std::make_shared<std::uintmax_t>(0);
  log.AddSink([out, written](std::string_view line) {
    if (*written >= kRunLogBytes) return;
    *written += line.size() + 1;
    if (*written < kRunLogBytes) {
      *out << line << '\n';
    } else {
      *out << "worksite: the log is full (1 MiB); later lines went to stderr only\n";
    }
    out->flush();
  });
}

// Settings and controls used to live beside the saved progress; the first run
// that looks for them in their own folder moves them there.
void MoveOldSettings(const std::filesystem::path& dataDir, const std::filesystem::path& configDir, Log& log) {
  std::error_code ec;
  if (dataDir == configDir) return;
  for (const char* name : {GameSettings::kFileName, Bindings::kFileName}) {
    const std::filesystem::path from = dataDir / name, to = configDir / name;
    if (!std::filesystem::is_regular_file(from, ec) || std::filesystem::exists(to, ec)) continue;
    std::filesystem::create_directories(configDir, ec);
    std::filesystem::rename(from, to, ec);
    if (ec) {  // another file system: copy, then remove
      ec.clear();
      if (std::filesystem::copy_file(from, to, ec)) std::filesystem::remove(from, ec);
    }
    log.Write(ec ? "worksite: could not move " + from.string() + " to " + to.string() + ": " + ec.message()
                 : "worksite: moved " + from.string() + " to " + to.string());
  }
}

int RunGame(Engine& engine, const GameOptions& options) {
  Log& log = engine.log();
  log.AddSink(ToStderr);
  KeepRunLog(log, StateDirectory());
  if (options.logFile) {
    // Shared with the sink: the engine may outlive this call.
    auto file = std::make_shared<std::ofstream>(*options.logFile, std::ios::out | std::ios::trunc);
    if (!*file) {
      ToStderr("worksite: cannot write the log file " + options.logFile->string());
      return kExitUsage;
    }
    log.AddSink([file](std::string_view line) {
      *file << line << '\n';
      file->flush();
    });
  }

  if ((options.headless || options.offscreen) && !EndsByItself(options)) {
    log.Write(std::string("worksite: nothing to play headless: ") + kGiveAnEnd);
    return kExitUsage;
  }

  std::optional<InputScript> script;
  if (options.inputScript) {
    std::string why;
    const std::optional<std::string> text = InputScript::ReadFile(*options.inputScript, &why);
    if (!text) {
      log.Write("worksite: cannot read the input script " + options.inputScript->string() + ": " + why);
      return kExitUsage;
    }
    std::string error;
    script = InputScript::Parse(*text, &error);
    if (!script) {
      log.Write("worksite: input script " + options.inputScript->string() + " " + error);
      return InputScript::kExitMalformed;
    }
  }

  if (options.screenshot)
    if (const std::optional<std::string> why = ScreenshotPlaceProblem(*options.screenshot)) {
      log.Write("worksite: cannot write the screenshot " + options.screenshot->string() + ": " + *why);
      return kExitUsage;
    }

  const std::filesystem::path dataDir = DataDirectory(options.dataDir);
  const std::filesystem::path configDir = ConfigDirectory(options.dataDir);
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(dataDir / kStoreFileName, log);
  ResetSingletons();
  StoreAttachment attachment{engine};
  Preferences::Attach(store.get());
  ProgressStore::Of(engine).Use(store.get());

#ifndef NDEBUG
  engine.application().isDebugBuild = true;
#endif
  // The game's control groups and default bindings, before the player's saved
  // table is read against them.
  RegisterGameControls(engine);
  MoveOldSettings(dataDir, configDir, log);
  if (options.resetSettings) ResetSettings(configDir, log);
  std::unique_ptr<Backend> backend = OpenBackend(engine, options, dataDir, configDir);
  if (backend->kind() == BackendKind::Headless && !EndsByItself(options)) return kExitUsage;
  // The player's settings; --fullscreen and --quality win for this run.
  SettingsFiles::Of(engine).directory = configDir;
  GameSettings settings = GameSettings::Load(configDir / GameSettings::kFileName, log);
  if (options.fullscreen) settings.fullscreen = true;
  if (options.quality) settings.quality = *options.quality;
  settings.Apply(engine);
  ConfigureNetwork(engine, options);

  AdServiceOptions ads = AdService::Of(engine).options();
  ads.enabled = options.adsOn;
  ads.fill = options.adFill;
  ads.latency = options.adLatency;
  AdService::Of(engine).SetOptions(ads);

  // A script plays the run, not the player's choices: what it changes in the
  // settings screen lasts for this run and is never saved.
  if (script) SettingsFiles::Of(engine).save = false;
  // A script recorded from other saved progress gets there for this run, or
  // stops before anything runs when it cannot.
  const int agreed = ProgressStore::Of(engine).store().GetInt(PrivacyPolicyController::kAgreedKey, 0) == 1 ? 1 : 0;
  if (script)
    for (const InputScript::Command& c : script->startState()) {
      const int value = static_cast<int>(c.value);
      if (c.name == "PolicyAgreed" && value != agreed) {
        log.Write("worksite: input script " + options.inputScript->string() + " line " + std::to_string(c.line) +
                  ": it starts " + (value ? "after the consent screen" : "at the consent screen") +
                  ", but this data folder " + (agreed ? "has consent given" : "has no consent given yet") +
                  "; replay it on a data folder like the one it was recorded on");
        return kExitUsage;
      }
      if (c.name == "levelUnlock" && Preferences::Instance().SelectableUpTo() < value) {
        Preferences::Instance().OpenForThisRun(value);
        log.Write("input script: missions up to " + std::to_string(value) + " opened for this run");
      }
    }

  // A full-screen ad covers the game as on a phone: keys and sticks do not
  // drive what is under it.
  TouchControls::Of(engine).covered = [&engine] {
    if (AdService::Of(engine).topScreen()) return true;
    const TarvexSdk* sdk = TarvexSdk::Instance();
    return sdk && sdk->crossPromo && sdk->crossPromo->visible();
  };

  // Always on, so the pause menu can save a replay of the run so far.
  InputRecorder& recorder = InputRecorder::Install(engine);
  recorder.replayDirectory = dataDir / "replays";
  recorder.startState = {"start PolicyAgreed " + std::to_string(agreed),
                         "start levelUnlock " + std::to_string(Preferences::Instance().SelectableUpTo())};
  if (options.record && !recorder.StreamTo(*options.record)) {
    log.Write("worksite: cannot write the record file " + options.record->string() + ": " + recorder.streamError());
    return kExitUsage;
  }
  struct FinishRecording {
    InputRecorder& recorder;
    ~FinishRecording() { recorder.Finish(); }
  } finishRecording{recorder};

  if (engine.sceneManager().sceneCountInBuildSettings() == 0) RegisterScenes(engine);
  if (script) InputScript::Attach(engine, std::move(*script));
  std::optional<AutoplaySession> autoplay;
  if (options.autoplay && !options.autoplay->empty()) {
    // Missions 2 to 5 have no bot yet, so progress alone could never open 6: the
    // run opens the listed missions itself, for this run only; the player's own
    // progress changes only by what the bots complete.
    const int highest = *std::max_element(options.autoplay->begin(), options.autoplay->end());
    Preferences& progress = Preferences::Instance();
    if (progress.LevelUnlock() < highest) {
      progress.OpenForThisRun(highest);
      log.Write("autoplay: missions up to " + std::to_string(highest) + " opened for this run");
    }
    AutoplayOptions autoplayOptions;
    autoplayOptions.missions = *options.autoplay;
    autoplay.emplace(engine, std::move(autoplayOptions), std::cout);
  }
  const auto runStart = std::chrono::steady_clock::now();
  engine.LoadSceneNow(engine.sceneManager().Get(0)->name);

  Application& app = engine.application();
  // Headless runs and offscreen pictures advance 1/60 s a frame as fast as they can.
  const bool realTime = IsInteractive(backend->kind(), options);
  const InputScriptDriver* scriptDriver = engine.FindSubsystem<InputScriptDriver>();
  // Without a player a run lasts exactly --max-seconds, or while its script,
  // its bots or its pictures have something left to do.
  const auto somethingLeftToPlay = [&] {
    if (scriptDriver && !scriptDriver->script().finished()) return true;
    if (autoplay && !autoplay->finished()) return true;
    return options.screenshot && (backend->timedScreenshot() == Backend::TimedScreenshot::Pending ||
                                  engine.time().unscaledTime + kTimeSlack < options.screenshotAt.back());
  };
  auto last = std::chrono::steady_clock::now();
  int status = kExitOk;
  for (;;) {
    if (app.quitRequested() || backend->quitRequested()) {
      status = app.exitCode();
      break;
    }
    if (autoplay && autoplay->finished()) {
      status = autoplay->exitCode();
      break;
    }
    if (options.maxSeconds && engine.time().unscaledTime + kTimeSlack >= *options.maxSeconds) break;
    if (!realTime && !options.maxSeconds && !somethingLeftToPlay()) break;
    double dt = kHeadlessFrame;
    if (realTime) {
      const auto now = std::chrono::steady_clock::now();
      dt = std::clamp(std::chrono::duration<double>(now - last).count(), kMinFrame, kMaxFrame);
      last = now;
    }
    engine.RunFrame(dt);
    // Frames that do not wait for the clock would outrun a download: while one
    // is in flight they wait for the network, up to a frame's time.
    if (!realTime)
      if (HttpClient& net = HttpClient::Of(engine); !net.idle())
        net.WaitForActivity(static_cast<int>(kHeadlessFrame * 1000.0));
  }
  if (autoplay) ReportAutoplaySpeed(*autoplay, engine, std::chrono::steady_clock::now() - runStart);
  status = CheckScreenshot(engine, *backend, options, status);
  // A recording that lost lines is a run that did not do what it was asked.
  recorder.Finish();
  if (options.record && !recorder.streamError().empty()) {
    log.Write("worksite: the record file " + options.record->string() + " is not whole: " + recorder.streamError());
    if (status == kExitOk) status = kExitUsage;
  }
  return status;
}

int RunGame(const GameOptions& options) {
  Engine engine;
  return RunGame(engine, options);
}

}  // namespace ws
