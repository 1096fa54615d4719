/*
 * Plays a list of missions unattended by pressing the game's own buttons and running a bot in
 * each, and writes one result line per mission. A driver subsystem ticks the session at the start
 * of each frame. A tick deals with a covering ad first, then the screen time limit, and only then
 * runs the step of the current phase: through the menus to the mission's button, the briefing,
 * play, and out again. NextMission moves through the list and picks the way out of the last
 * mission; past the end it calls Finish, after which ticks do nothing.
 */
#include "autoplay/AutoplayRunner.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>

#include "ads/AdCover.h"
#include "autoplay/BotContext.h"
#include "autoplay/SceneQuery.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelSelection.h"
#include "game/flow/Preferences.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSubsystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"
#include "scenes/Scenes.h"

namespace ws {

namespace {

constexpr int kMissionCount = 10;

// The controller's line when a mission is won.
constexpr const char* kCompleteLine = "Level Complete";

// Strips spaces and tabs only. Blank text is handled apart because `first` would be npos, which
// substr rejects by throwing.
std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

}  // namespace

// Order and duplicates are kept, so "6,1,1" plays mission 6 and then mission 1 twice. One bad item
// rejects the whole list. "all" is understood only as the entire text; in "1,all" it fails as a
// number.
std::optional<std::vector<int>> ParseAutoplayList(std::string_view text, std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<std::vector<int>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const std::string all = Trim(text);
  if (all.empty()) return fail("the mission list is empty (give e.g. 1,6 or all)");
  if (all == "all") {
    std::vector<int> every;
    for (int n = 1; n <= kMissionCount; ++n) every.push_back(n);
    return every;
  }
  std::vector<int> missions;
  size_t pos = 0;
  // The `<=` lets the loop see the empty item after a trailing comma: for "1," the size is 2, the
  // comma moves pos to 2, and the empty item is rejected. With no further comma pos becomes size +
  // 1, which ends the loop.
  while (pos <= all.size()) {
    const size_t comma = all.find(',', pos);
    const std::string item =
        Trim(std::string_view(all).substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
    pos = comma == std::string::npos ? all.size() + 1 : comma + 1;
    int n = 0;
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), n);
    // The number must use up the whole item, so "6x" is refused. A number too large for int sets
    // `ec` and is refused here too, before the range check.
    if (item.empty() || ec != std::errc() || end != item.data() + item.size())
      return fail("'" + item + "' is not a mission number (give e.g. 1,6 or all)");
    if (n < 1 || n > kMissionCount)
      return fail("mission " + item + " does not exist (missions are 1 to " + std::to_string(kMissionCount) + ")");
    missions.push_back(n);
  }
  return missions;
}

std::string DescribeResult(const AutoplayMissionResult& r) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", r.gameSeconds);
  const std::string head = "mission " + std::to_string(r.mission) + ": ";
  switch (r.outcome) {
    case AutoplayMissionResult::Outcome::Completed:
      return head + "completed in " + seconds + " game time";
    case AutoplayMissionResult::Outcome::Failed:
      return head + "failed after " + seconds + " game time: " + r.reason;
    case AutoplayMissionResult::Outcome::NoBot:
      return head + "not played: the autoplay has no bot for this mission";
    case AutoplayMissionResult::Outcome::Locked:
      return head + "not played: locked (" + r.reason + ")";
    case AutoplayMissionResult::Outcome::NotPlayed:
      return head + "not played: " + r.reason;
  }
  return head + r.reason;
}

// ------------------------------------------------------------------ session

class AutoplaySession::Impl {
 public:
  // NextMission runs here, so lines for missions without a bot can be written, and the session can
  // even be finished, before the first tick. The default findBot must be in place by then, because
  // NextMission calls it.
  Impl(Engine& engine, AutoplayOptions options, std::ostream& out)
      : engine_(engine), options_(std::move(options)), out_(out), ctx_(engine) {
    ctx_.SetTrace(options_.trace);
    if (!options_.findBot) options_.findBot = autoplay::FindMissionBot;
    NextMission(From::Start);
  }

  void Tick();
  void Stop(const std::string& reason);
  bool finished() const { return phase_ == Phase::Done; }
  // A run still going counts as failed. After that a single result other than Completed, including
  // NoBot and Locked, is enough to fail it.
  int exitCode() const {
    if (!finished()) return kExitAutoplayFailed;
    for (const auto& r : results_)
      if (r.outcome != AutoplayMissionResult::Outcome::Completed) return kExitAutoplayFailed;
    return 0;
  }
  const std::vector<AutoplayMissionResult>& results() const { return results_; }

 private:
  enum class Phase { ToSelection, PickMission, ToGamePlay, Briefing, Playing, Leaving, Done };
  enum class From { Start, ResultPanel, Abandoned, Selection };

  // Valid only while index_ lies within the list: not before the first NextMission, nor once
  // index_ has moved past the end.
  int mission() const { return options_.missions[static_cast<size_t>(index_)]; }
  // Restarts the screen time limit, so every phase change must go through here, except the last
  // one to Done, which has no limit. Re-entering the same phase also gives it a fresh allowance.
  void Enter(Phase p) {
    phase_ = p;
    phaseSince_ = ctx_.now();
    pending_.clear();
  }
  // Clicks the button if a player could now; remembers it for a time-out message.
  bool Click(const char* name) {
    // Set before the search, so that a button that cannot be clicked yet is the one named if the
    // phase times out. On false the caller simply tries again next frame.
    pending_ = name;
    Button* b = autoplay::FindClickableButton(engine_, name);
    if (!b) return false;
    ctx_.Trace("press " + std::string(name));
    b->Click();
    return true;
  }
  // Remembers the change count at the time of a press; SceneChanged then holds once Tick has seen
  // another scene name. The count is needed because the name alone cannot tell the old GamePlay
  // scene from the next one.
  void AwaitSceneChange() { awaitFrom_ = sceneChanges_; }
  bool SceneChanged() const { return sceneChanges_ > awaitFrom_; }

  void Record(AutoplayMissionResult::Outcome outcome, int mission, double seconds, std::string reason) {
    AutoplayMissionResult r{mission, outcome, seconds, std::move(reason)};
    const std::string line = DescribeResult(r);
    out_ << line << '\n';
    // Flushed per mission, so that the line can be read while a long run is still going.
    out_.flush();
    ctx_.Trace(line);
    results_.push_back(std::move(r));
  }
  void NextMission(From from);
  void Finish();
  void StepToSelection(const std::string& scene);
  void StepPickMission();
  void StepBriefing();
  void StepPlaying();
  void Abandon(std::string reason);

  Engine& engine_;
  AutoplayOptions options_;
  std::ostream& out_;
  autoplay::BotContext ctx_;
  std::vector<AutoplayMissionResult> results_;

  int index_ = -1;
  // The mission that ended last, which is what the result panel on screen belongs to. Missions
  // skipped for want of a bot do not change it.
  int previousMission_ = 0;
  Phase phase_ = Phase::ToSelection;
  double phaseSince_ = 0.0;
  std::string pending_;  // the button being waited for

  std::string lastScene_;
  // Raised by Tick whenever the active scene's name differs from lastScene_, so the first tick in
  // a named scene counts as a change as well.
  int sceneChanges_ = 0;
  int awaitFrom_ = -1;

  // Leaving: the buttons still to press, in order, then the phase to go on with.
  std::vector<const char*> leaveButtons_;
  Phase afterLeaving_ = Phase::ToSelection;

  std::unique_ptr<autoplay::Bot> bot_;
  // The same moment on two clocks: missionStart_ in game time, for results and the mission limit,
  // and missionStartFrame_ on the frame clock.
  double missionStart_ = 0.0;
  double missionStartFrame_ = 0.0;
  int logFrom_ = 0;
  // Negative means not yet. completedAt_ is game time and goes into the result; resultShownAt_ is
  // on the frame clock and times the look at the panel.
  double completedAt_ = -1.0;
  double resultShownAt_ = -1.0;
};

// Called when the current mission has its result, and once at the start. `from` says which screen
// the game is on, which decides the buttons that lead away from it. The bot and the held controls
// are let go first, so nothing stays pressed in the menus.
void AutoplaySession::Impl::NextMission(From from) {
  bot_.reset();
  ctx_.input().ReleaseAll();
  if (index_ >= 0) previousMission_ = mission();
  ++index_;
  // The size test must come first, since mission() may not be called with index_ past the end.
  while (index_ < static_cast<int>(options_.missions.size()) && !options_.findBot(mission())) {
    Record(AutoplayMissionResult::Outcome::NoBot, mission(), 0.0, {});
    ++index_;
  }
  if (index_ >= static_cast<int>(options_.missions.size())) {
    Finish();
    return;
  }
  const int next = mission();
  leaveButtons_.clear();
  switch (from) {
    case From::Start:
    case From::Selection:
      Enter(Phase::ToSelection);
      return;
    case From::ResultPanel: {
      // The result panel leads straight on to the next mission or back to this one.
      const GameManager* gm = GameManager::Instance();
      const bool nextShown = gm && gm->nextButton && gm->nextButton->activeInHierarchy();
      // After mission 1, a list "1,2" uses Next if it is shown, "1,1" uses Replay, and "1,6" goes
      // by way of the main menu. Next and Replay lead into GamePlay directly, so the level
      // selection is skipped.
      if (next == previousMission_ + 1 && nextShown) {
        leaveButtons_ = {ButtonNames::kNext};
        afterLeaving_ = Phase::ToGamePlay;
      } else if (next == previousMission_) {
        leaveButtons_ = {ButtonNames::kCompleteReplay};
        afterLeaving_ = Phase::ToGamePlay;
      } else {
        leaveButtons_ = {ButtonNames::kCompleteMainMenu};
        afterLeaving_ = Phase::ToSelection;
      }
      break;
    }
    case From::Abandoned: {
      const GameManager* gm = GameManager::Instance();
      // A lost mission shows the Game Over panel, which has its own menu button. In other cases
      // the mission is still on and has to be paused first to reach one.
      const bool over = gm && gm->pnGameOver && gm->pnGameOver->activeInHierarchy();
      if (over)
        leaveButtons_ = {ButtonNames::kFailedMainMenu};
      else
        leaveButtons_ = {ButtonNames::kPause, ButtonNames::kPauseMainMenu};
      afterLeaving_ = Phase::ToSelection;
      break;
    }
  }
  Enter(Phase::Leaving);
}

void AutoplaySession::Impl::Finish() {
  if (phase_ == Phase::Done) return;
  bot_.reset();
  ctx_.input().ReleaseAll();
  int completed = 0;
  for (const auto& r : results_) completed += r.outcome == AutoplayMissionResult::Outcome::Completed ? 1 : 0;
  const std::string line =
      "autoplay: " + std::to_string(completed) + " of " + std::to_string(results_.size()) + " missions completed";
  out_ << line << '\n';
  out_.flush();
  phase_ = Phase::Done;
}

// Gives each mission from index_ on a result, so the list is fully accounted for. The current one
// counts as Failed only while Playing; in other phases it has not begun. During Leaving index_
// already points at the next mission, so the one just recorded is not recorded twice.
void AutoplaySession::Impl::Stop(const std::string& reason) {
  if (phase_ == Phase::Done) return;
  if (bot_) bot_->Stop(ctx_);
  const int count = static_cast<int>(options_.missions.size());
  for (int i = std::max(index_, 0); i < count; ++i) {
    const int n = options_.missions[static_cast<size_t>(i)];
    if (i == index_ && phase_ == Phase::Playing)
      Record(AutoplayMissionResult::Outcome::Failed, n, ctx_.gameTime() - missionStart_, reason);
    else
      Record(options_.findBot(n) ? AutoplayMissionResult::Outcome::NotPlayed : AutoplayMissionResult::Outcome::NoBot, n,
             0.0, reason);
  }
  index_ = count;
  Finish();
}

void AutoplaySession::Impl::Tick() {
  if (phase_ == Phase::Done) return;
  const std::string& scene = engine_.activeScene().name;
  // Must come before the phase steps, which rely on the change count being up to date for this
  // frame.
  if (scene != lastScene_) {
    lastScene_ = scene;
    ++sceneChanges_;
  }

  // A player can do nothing under a full-screen ad but wait for its close button.
  if (AdCoversScreen(engine_)) {
    // Playing is exempt from the screen limit, since a mission is meant to last far longer than
    // one screen. Time spent under an ad still counts for the other phases, as closing it does not
    // restart the phase.
    if (phase_ != Phase::Playing && ctx_.now() - phaseSince_ > options_.screenTimeLimit) {
      Stop("stuck under an ad that cannot be closed");
      return;
    }
    Button* close = CoveringAdCloseButton(engine_);
    if (close && close->isActiveAndEnabled() && close->started()) {
      ctx_.Trace("press " + close->gameObject().name);
      close->Click();
      ctx_.Trace("closed an ad");
    }
    return;
  }

  if (phase_ != Phase::Playing && ctx_.now() - phaseSince_ > options_.screenTimeLimit) {
    std::string why = "stuck on the '" + scene + "' screen";
    if (!pending_.empty()) why += ": " + autoplay::WhyNotClickable(engine_, pending_);
    Stop(why);
    return;
  }

  switch (phase_) {
    case Phase::ToSelection:
      StepToSelection(scene);
      break;
    case Phase::PickMission:
      if (scene != SceneNames::kLevelSelection) {
        Enter(Phase::ToSelection);
        break;
      }
      StepPickMission();
      break;
    case Phase::ToGamePlay:
      // Waits for the scene to change first: after Next or Replay the finished mission's GamePlay
      // scene may still be active for a moment.
      if (SceneChanged() && scene == SceneNames::kGamePlay) Enter(Phase::Briefing);
      break;
    case Phase::Briefing:
      StepBriefing();
      break;
    case Phase::Playing:
      StepPlaying();
      break;
    case Phase::Leaving:
      if (leaveButtons_.empty()) {
        Enter(afterLeaving_);
        break;
      }
      // One button per tick at most. A button stays at the front of the list until it has really
      // been clicked, so Main Menu is not tried before Pause has worked.
      if (Click(leaveButtons_.front())) {
        leaveButtons_.erase(leaveButtons_.begin());
        if (leaveButtons_.empty()) {
          AwaitSceneChange();
          Enter(afterLeaving_);
        }
      }
      break;
    case Phase::Done:
      break;
  }
}

void AutoplaySession::Impl::StepToSelection(const std::string& scene) {
  // A press that leads to another screen is made once; the screen may take a frame or two to go.
  if (awaitFrom_ >= 0 && !SceneChanged()) return;
  // Clears the wait, so that later ticks on this screen act freely until the next press that
  // changes the scene.
  awaitFrom_ = -1;
  if (scene == SceneNames::kConsent) {
    if (Click(ButtonNames::kConsentContinue)) AwaitSceneChange();
  } else if (scene == SceneNames::kMainMenu) {
    if (Click(ButtonNames::kPlay)) AwaitSceneChange();
  } else if (scene == SceneNames::kLevelSelection) {
    Enter(Phase::PickMission);
  } else if (scene == SceneNames::kGamePlay) {
    // A mission is on (e.g. the game was started into one): leave it for the menu.
    leaveButtons_ = {ButtonNames::kPause, ButtonNames::kPauseMainMenu};
    afterLeaving_ = Phase::ToSelection;
    Enter(Phase::Leaving);
  }
  // The splash and the loading screen move on by themselves.
}

void AutoplaySession::Impl::StepPickMission() {
  const LevelSelection* selection = engine_.FindObjectOfType<LevelSelection>();
  // The buttons are locked or unlocked when the screen starts.
  if (!selection || !selection->started()) return;
  const int n = mission();
  const std::string name = ButtonNames::Mission(n);
  // The object can be found while its group's panel is hidden, which is why activeInHierarchy is
  // tested separately below.
  GameObject* object = engine_.Find(name, true);
  Button* button = object ? object->GetComponent<Button>() : nullptr;
  if (!button) {
    Record(AutoplayMissionResult::Outcome::NotPlayed, n, 0.0, "the level selection has no button '" + name + "'");
    NextMission(From::Selection);
    return;
  }
  if (object->activeInHierarchy()) {
    // As a player sees it: the button shows its lock once its group is open.
    if (!button->enabled()) {
      Record(AutoplayMissionResult::Outcome::Locked, n, 0.0,
             "the highest unlocked mission is " + std::to_string(Preferences::Instance().SelectableUpTo()));
      NextMission(From::Selection);
    } else if (Click(name.c_str())) {
      pending_.clear();
      AwaitSceneChange();
      Enter(Phase::ToGamePlay);
    }
    return;
  }
  // Open the mission's group first, backing out of the other group if it is open.
  const Transform& t = object->transform();
  const bool inRepair = selection->RepairModePanel && t.IsChildOf(selection->RepairModePanel->transform());
  const bool inPipeline = selection->NewPipelineModePanel && t.IsChildOf(selection->NewPipelineModePanel->transform());
  // One press per tick moves a step nearer: a wrong or open group is backed out of to the mode
  // selection, and a later tick opens the right one. If no panel is up, nothing is pressed until
  // the next tick.
  if (selection->ModeSelection && selection->ModeSelection->activeInHierarchy()) {
    if (inRepair) Click(ButtonNames::kRepairMode);
    if (inPipeline) Click(ButtonNames::kPipelineMode);
  } else if (selection->RepairModePanel && selection->RepairModePanel->activeInHierarchy()) {
    Click(ButtonNames::kRepairBack);
  } else if (selection->NewPipelineModePanel && selection->NewPipelineModePanel->activeInHierarchy()) {
    Click(ButtonNames::kPipelineBack);
  }
}

void AutoplaySession::Impl::StepBriefing() {
  if (!Click(ButtonNames::kCloseBriefing)) return;
  const int n = mission();
  // The start values are set before the checks below, because Abandon works out the mission's time
  // from missionStart_.
  missionStart_ = ctx_.gameTime();
  missionStartFrame_ = ctx_.now();
  // The search for the completion line starts here, so the line left by an earlier mission of the
  // same run is not taken for this one's.
  logFrom_ = ctx_.log().size();
  completedAt_ = -1.0;
  resultShownAt_ = -1.0;
  Enter(Phase::Playing);
  const int level = Preferences::Instance().Level();
  // The level the game has set decides, not the button that was pressed: a bot made for another
  // mission would act on the wrong scene.
  if (level != n) {
    Abandon("the game started mission " + std::to_string(level));
    return;
  }
  bot_ = (*options_.findBot(n))(engine_);
  if (!bot_) Abandon("its bot could not be made");
}

void AutoplaySession::Impl::StepPlaying() {
  const GameManager* gm = GameManager::Instance();
  if (completedAt_ < 0.0 && ctx_.log().Find(kCompleteLine, logFrom_) >= 0) {
    completedAt_ = ctx_.gameTime();
    // The bot is stopped at the moment of completion and is not ticked again, since the block
    // below returns in every case once completedAt_ is set.
    if (bot_) bot_->Stop(ctx_);
  }
  if (completedAt_ >= 0.0) {
    // Go on once the result panel is up.
    if (gm && gm->pnLevelComplete && gm->pnLevelComplete->activeInHierarchy()) {
      if (resultShownAt_ < 0.0) resultShownAt_ = ctx_.now();
      // With the default of 2.5 s, the ad due about 2 s after completion has come up before Next
      // is pressed. Tick closes that ad first, while the frame clock runs on.
      if (ctx_.now() - resultShownAt_ < options_.resultPanelSeconds) return;
      Record(AutoplayMissionResult::Outcome::Completed, mission(), completedAt_ - missionStart_, {});
      NextMission(From::ResultPanel);
    }
    return;
  }
  if (gm && gm->isOver && !gm->isCompleted) {
    Abandon("the mission was lost (Game Over)");
    return;
  }
  // Only failure is acted on. A bot that has done all its steps does not end the mission; the
  // completion line in the log does.
  if (bot_ && bot_->Tick(ctx_) == autoplay::TaskState::Failed) {
    Abandon(bot_->failure());
    return;
  }
  const double played = ctx_.gameTime() - missionStart_;
  // The frame clock bounds a game that is held still as well.
  const double frames = ctx_.now() - missionStartFrame_;
  // With the defaults the mission may take 600 s of game time, or 2 * 600 + 60 = 1260 s on the
  // frame clock, whichever runs out first.
  if (played > options_.missionTimeLimit || frames > 2.0 * options_.missionTimeLimit + options_.screenTimeLimit) {
    char limit[32];
    std::snprintf(limit, sizeof limit, "%.0f s", options_.missionTimeLimit);
    const std::string at = bot_ ? bot_->CurrentStep() : std::string();
    Abandon(std::string("not completed within ") + limit + " of game time" +
            (at.empty() ? "" : " (at step '" + at + "')"));
  }
}

// Ends the mission being played as Failed and goes on with the rest of the list, unlike Stop,
// which ends the whole run. The result must be recorded before NextMission moves index_.
void AutoplaySession::Impl::Abandon(std::string reason) {
  if (bot_) bot_->Stop(ctx_);
  Record(AutoplayMissionResult::Outcome::Failed, mission(), ctx_.gameTime() - missionStart_, std::move(reason));
  NextMission(From::Abandoned);
}

// ------------------------------------------------------------------- driver

namespace {

// Runs the session at the start of each frame, before the touch controls read
// their sources, so what the bot sets this frame is what the game reads.
class AutoplayDriver : public EngineSubsystem {
 public:
  explicit AutoplayDriver(Engine&) {}
  int priority() const override { return -150; }
  void BeginFrame(Engine&) override {
    if (session) session->Tick();
  }
  // Not owned. Null before a session is attached and after it has gone, when frames pass without
  // effect.
  AutoplaySession::Impl* session = nullptr;
};

}  // namespace

AutoplaySession::AutoplaySession(Engine& engine, AutoplayOptions options, std::ostream& out) {
  // Made now, not while the frame walks its subsystems.
  TouchControls::Of(engine);
  AutoplayDriver& driver = engine.GetSubsystem<AutoplayDriver>();
  impl_ = std::make_unique<Impl>(engine, std::move(options), out);
  // Linked only once Impl is fully built, so no frame can tick a half-made session.
  driver.session = impl_.get();
  driver_ = &driver;
}

AutoplaySession::~AutoplaySession() {
  // The driver belongs to the engine and stays behind. Its pointer is cleared before impl_ is
  // destroyed, or the next frame would tick a dead session.
  if (driver_) static_cast<AutoplayDriver*>(driver_)->session = nullptr;
}

bool AutoplaySession::finished() const { return impl_->finished(); }
int AutoplaySession::exitCode() const { return impl_->exitCode(); }
const std::vector<AutoplayMissionResult>& AutoplaySession::results() const { return impl_->results(); }
void AutoplaySession::Stop(const std::string& reason) { impl_->Stop(reason); }

int RunAutoplay(Engine& engine, const AutoplayOptions& options, std::ostream& out) {
  if (engine.sceneManager().sceneCountInBuildSettings() == 0) RegisterScenes(engine);
  // Made before the first scene loads, so its log watch also catches the lines written during that
  // load.
  AutoplaySession session(engine, options, out);
  engine.LoadSceneNow(engine.sceneManager().Get(0)->name);
  while (!session.finished() && !engine.application().quitRequested()) engine.RunFrame(options.frameSeconds);
  // Gives the missions still open a result and writes the summary line, which a finished session
  // has already done.
  if (!session.finished()) session.Stop("the game quit");
  return session.exitCode();
}

}  // namespace ws
