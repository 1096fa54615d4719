#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "autoplay/MissionBots.h"

namespace ws {

class Engine;
class EngineSubsystem;

struct AutoplayOptions {
  // Missions in the order they are played.
  std::vector<int> missions;
  // Game seconds a mission may take, from closing its briefing to its result.
  double missionTimeLimit = 600.0;
  // Frame-clock seconds each screen on the way may take before the run gives up.
  double screenTimeLimit = 60.0;
  // Frame-clock seconds the result panel is looked at before Next, as a player
  // would; the result panel's ad comes 2 s after a mission is completed.
  double resultPanelSeconds = 2.5;
  // RunAutoplay's frame step.
  double frameSeconds = 1.0 / 60.0;
  // "autoplay: ..." progress lines in the developer log.
  bool trace = true;
  // Which bot plays a mission (default: the autoplay's own, FindMissionBot).
  std::function<const autoplay::BotFactory*(int mission)> findBot;
};

// The exit status of a run in which some listed mission was not completed.
inline constexpr int kExitAutoplayFailed = 4;

// A mission list as given on the command line: "1,6" (in that order, spaces
// allowed) or "all" (missions 1 to 10). Nothing, with `error` set, when the
// list cannot be used.
std::optional<std::vector<int>> ParseAutoplayList(std::string_view text, std::string* error);

struct AutoplayMissionResult {
  enum class Outcome { Completed, Failed, NoBot, Locked, NotPlayed };
  int mission = 0;
  Outcome outcome = Outcome::NotPlayed;
  double gameSeconds = 0.0;  // from closing the briefing to the result
  std::string reason;
};

// One line of the runner's output, e.g. "mission 1: completed in 143.2 s game time".
std::string DescribeResult(const AutoplayMissionResult& result);

// Plays the listed missions from the first screen on, through the player's own
// controls: the consent screen, the main menu, the level selection (mission
// group, mission), the briefing, the mission's bot, then the result panel's
// Next (or Main Menu) for the next listed mission. An ad that covers the screen
// is closed first, with its close button, once that can be pressed. Advanced once per frame at
// the start of the frame, before the input is read.
class AutoplaySession {
 public:
  // Attaches to the engine; the engine's frames drive it from the next one on.
  // It must go before the engine does.
  AutoplaySession(Engine& engine, AutoplayOptions options, std::ostream& out);
  ~AutoplaySession();
  AutoplaySession(const AutoplaySession&) = delete;
  AutoplaySession& operator=(const AutoplaySession&) = delete;

  bool finished() const;
  // 0 when every listed mission was completed, else kExitAutoplayFailed.
  int exitCode() const;
  const std::vector<AutoplayMissionResult>& results() const;
  // Ends the run now; the missions without a result get `reason`.
  void Stop(const std::string& reason);

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
  EngineSubsystem* driver_ = nullptr;
};

// The whole run, headless: loads the first scene (registering the game's scenes
// if none are), then advances frames of options.frameSeconds until every listed
// mission has a result or the application quits. The caller attaches the store
// (Preferences, ProgressStore) first, as for a normal run. Writes one line per
// mission and a summary line to `out`; returns the exit status.
int RunAutoplay(Engine& engine, const AutoplayOptions& options, std::ostream& out);

}  // namespace ws
