/*
 * Runs the whole game headless over a temporary data directory and checks the exit code, the scene
 * it stops in, the log and what was saved; the parser tests check options and help text without an
 * engine. A game test writes an input script, puts it in GameOptions, calls Run and then looks at
 * the engine that run left behind. Run puts a new engine in place each time but the directory
 * stays, so several runs in one test act like one player starting the game again. Nothing may use
 * the engine before the first Run, as it is null until then.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "app/lib/CommandLine.h"
#include "app/lib/Game.h"
#include "game/flow/GameSettings.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/core/Engine.h"
#include "platform/render/DisplaySettings.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"

namespace ws {
namespace {

// The whole game in-process, headless, over a data directory in a temp dir.
class GameRunTest : public ::testing::Test {
 protected:
  // The counter goes up before use, so the first file is script1.txt and no script overwrites
  // another within a test. The unnamed stream closes at the end of its statement, so the text is
  // on disk before the path is handed out.
  std::filesystem::path Script(const std::string& text) {
    const auto path = dir / ("script" + std::to_string(++scripts) + ".txt");
    std::ofstream(path) << text;
    return path;
  }
  // Names the data folder without making it. A test can therefore tell from its absence that a run
  // stopped before opening the store.
  GameOptions Options(std::optional<std::filesystem::path> script = std::nullopt) {
    GameOptions o;
    o.headless = true;
    o.dataDir = dir / "data";
    o.inputScript = std::move(script);
    return o;
  }
  // Runs on a fresh engine, kept for looking at the last scene afterwards.
  int Run(const GameOptions& options) {
    // The new engine is built first, then the old one is destroyed, before RunGame starts.
    // Pointers taken with Find in an earlier run dangle from here on.
    engine = std::make_unique<Engine>();
    // Capture has to be on before RunGame, or messages from startup and from a refused script
    // could not be searched afterwards.
    engine->log().SetCapture(true);
    return RunGame(*engine, options);
  }
  // The true lets the search reach inactive objects too: the tests still find BriefingPanel after
  // it has been closed. Callers use the result unchecked, so a name that is not in the scene
  // crashes the test.
  GameObject* Find(const char* name) { return engine->Find(name, true); }
  // Opens the store again from its file, so it checks what was saved and not what the game holds
  // in memory. A missing key gives -1, which differs from the 1 the tests expect. Call Run first,
  // as the engine's log is needed.
  int Stored(const char* key) {
    return KeyValueStore::Open(dir / "data" / kStoreFileName, engine->log())->GetInt(key, -1);
  }

  // Declared before the engine so that it is destroyed after it: the engine may still have files
  // open in this folder while it shuts down.
  test::TempDir dir;
  std::unique_ptr<Engine> engine;
  int scripts = 0;
};

// A press fails the run if its button is not active and enabled at that moment, so the waits carry
// the script over the scene changes. They add up to 0.2 + 3.5 + 0.2 + 5.5 = 9.4 seconds.
constexpr const char* kFirstRun =
    "wait 0.2\n"
    "press ContinueButton\n"
    "wait 3.5            # splash\n"
    "press PlayButton\n"
    "wait 0.2\n"
    "press RepairModeButton\n"
    "press Level1Button\n"
    "wait 5.5            # loading screen\n"
    "quit\n";

TEST_F(GameRunTest, FirstRunGoesFromConsentToMissionOneAndItsBriefing) {
  GameOptions options = Options(Script(kFirstRun));
  options.logFile = dir / "game.log";
  ASSERT_EQ(Run(options), 0);
  EXPECT_EQ(engine->activeScene().name, "GamePlay");
  EXPECT_TRUE(engine->log().Contains("level 1"));
  EXPECT_TRUE(Find("Level1")->activeSelf());
  EXPECT_TRUE(Find("BriefingPanel")->activeSelf());
  // The mission stands still behind its briefing: the time scale stays 0 until the close button
  // puts it back to 1.
  EXPECT_EQ(engine->time().timeScale, 0.0f);
  EXPECT_EQ(Stored("PolicyAgreed"), 1);
  EXPECT_EQ(Stored("level"), 1);

  // The script has quit and no more frames run, so the click must restore the time scale and hide
  // the panel within this call.
  Find("CloseBriefingButton")->GetComponent<Button>()->Click();
  EXPECT_EQ(engine->time().timeScale, 1.0f);
  EXPECT_FALSE(Find("BriefingPanel")->activeSelf());

  std::ifstream log(dir / "game.log");
  std::stringstream text;
  text << log.rdbuf();
  // The line breaks on both sides ask for a whole line, so "level 10" or a longer message that
  // contains "level 1" would not pass.
  EXPECT_NE(text.str().find("\nlevel 1\n"), std::string::npos) << "the log file has the lines too";
}

// All four runs share one data folder. The first stores the consent, so the later scripts start at
// the splash and never press ContinueButton.
TEST_F(GameRunTest, ASecondRunSkipsTheConsentScreen) {
  ASSERT_EQ(Run(Options(Script(kFirstRun))), 0);

  GameOptions glance = Options();
  // Half a second is well inside the 3.5 seconds the scripts wait for the splash, so the run ends
  // while that scene is still up.
  glance.maxSeconds = 0.5;
  ASSERT_EQ(Run(glance), 0);
  EXPECT_EQ(engine->activeScene().name, "Splash");

  ASSERT_EQ(Run(Options(Script("wait 3.5\n"
                               "press PlayButton\n"
                               "wait 0.2\n"
                               "press RepairModeButton\n"
                               "press Level2Button\n"  // locked until mission 1 is done
                               "quit\n"))),
            3);
  EXPECT_TRUE(engine->log().Contains("input script line 5: no active, enabled button named 'Level2Button'"));

  ASSERT_EQ(Run(Options(Script("wait 3.5\n"
                               "press PlayButton\n"
                               "wait 0.2\n"
                               "press RepairModeButton\n"
                               "press Level1Button\n"
                               "wait 5.5\n"
                               "press CloseBriefingButton\n"
                               "wait 1\n"
                               "quit\n"))),
            0);
  EXPECT_EQ(engine->activeScene().name, "GamePlay");
  EXPECT_EQ(engine->time().timeScale, 1.0f);
  EXPECT_FALSE(Find("BriefingPanel")->activeSelf());
}

// The script is parsed whole before the first frame. Its first two lines are valid, yet the
// mistake in the third leaves the frame count at 0 and the data folder unmade.
TEST_F(GameRunTest, MalformedScriptsStopBeforeAnythingRuns) {
  ASSERT_EQ(Run(Options(Script("wait 1\npress ContinueButton\nwiat 2\n"))), 2);
  EXPECT_TRUE(engine->log().ContainsPrefix("worksite: input script "));
  bool named = false;
  for (const auto& line : engine->log().lines())
    named |= line.find("line 3: unknown command 'wiat'") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_EQ(engine->time().frameCount, 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "no store made";
}

TEST_F(GameRunTest, MaxSecondsEndsTheRunOnTime) {
  GameOptions options = Options();
  options.maxSeconds = 2;
  ASSERT_EQ(Run(options), 0);
  // A headless run steps 60 frames to the second whatever the real speed, so 2 seconds are exactly
  // 120 frames.
  EXPECT_EQ(engine->time().frameCount, 120u);
  EXPECT_EQ(engine->activeScene().name, "Consent") << "waiting for the player";
}

// Code 1 stands for a file that cannot be opened, apart from 2 for a script with bad contents and
// 3 for a press that finds no button.
TEST_F(GameRunTest, FilesThatCannotBeUsedAreReported) {
  EXPECT_EQ(Run(Options(dir / "missing.txt")), 1);
  EXPECT_TRUE(engine->log().ContainsPrefix("worksite: cannot read the input script"));
  GameOptions badLog = Options();
  // None of the parent folders exist and the game does not make them for a log named by the
  // player, so opening it fails.
  badLog.logFile = dir / "no" / "such" / "dir" / "game.log";
  EXPECT_EQ(Run(badLog), 1);
}

TEST(CommandLine, ParsesTheOptionsAndRejectsTheRest) {
  const char* full[] = {"worksite",       "--headless", "--data-dir",    "/d", "--log", "/l",
                        "--input-script", "/s",         "--max-seconds", "2.5"};
  // The count includes the program name: 1 + 9 = 10. The array has no null at its end, so a larger
  // count would read past it.
  CommandLineResult r = ParseCommandLine(10, full);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.dataDir, std::filesystem::path("/d"));
  EXPECT_EQ(r.options.logFile, std::filesystem::path("/l"));
  EXPECT_EQ(r.options.inputScript, std::filesystem::path("/s"));
  EXPECT_EQ(r.options.maxSeconds, 2.5);
  EXPECT_FALSE(r.options.help);

  const char* none[] = {"worksite"};
  r = ParseCommandLine(1, none);
  EXPECT_TRUE(r.error.empty());
  EXPECT_FALSE(r.options.headless);
  EXPECT_FALSE(r.options.dataDir);

  const char* help[] = {"worksite", "--help"};
  EXPECT_TRUE(ParseCommandLine(2, help).options.help);
  for (const char* option : {"--headless", "--data-dir", "--log", "--input-script", "--max-seconds", "--help"})
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;

  struct Bad {
    std::vector<const char*> args;
    // Only the start of the message, so the parser may add detail after it. An option accepted by
    // mistake leaves an empty error, which fails the comparison as well.
    const char* error;
  };
  // An empty value counts as a missing one, and -1 is refused just like a word, since a time limit
  // cannot be negative.
  for (const Bad& b : std::vector<Bad>{{{"worksite", "--fast"}, "unknown option '--fast'"},
                                       {{"worksite", "--data-dir"}, "--data-dir needs a value"},
                                       {{"worksite", "--log", ""}, "--log needs a value"},
                                       {{"worksite", "--max-seconds", "-1"}, "--max-seconds needs a number"},
                                       {{"worksite", "--max-seconds", "soon"}, "--max-seconds needs a number"}}) {
    const CommandLineResult bad = ParseCommandLine(static_cast<int>(b.args.size()), b.args.data());
    EXPECT_TRUE(bad.error.starts_with(b.error)) << bad.error;
  }
}

TEST(CommandLine, AdOptionsSetTheLocalAdNetworks) {
  const char* none[] = {"worksite"};
  const GameOptions defaults = ParseCommandLine(1, none).options;
  EXPECT_TRUE(defaults.adsOn);
  EXPECT_EQ(defaults.adFill, 1.0);
  EXPECT_EQ(defaults.adLatency, 0.5);
  const char* set[] = {"worksite", "--ads", "off", "--ad-fill", "0.25", "--ad-latency", "2"};
  const CommandLineResult r = ParseCommandLine(7, set);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_FALSE(r.options.adsOn);
  EXPECT_EQ(r.options.adFill, 0.25);
  EXPECT_EQ(r.options.adLatency, 2.0);
  for (const char* option : {"--ads", "--ad-fill", "--ad-latency"})
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;

  struct Bad {
    std::vector<const char*> args;
    const char* error;
  };
  // The fill is a share, so 1.5 and -0.1 are refused although they are numbers. A negative latency
  // gets the same message as text would.
  for (const Bad& b : std::vector<Bad>{{{"worksite", "--ads", "maybe"}, "--ads needs on or off"},
                                       {{"worksite", "--ads"}, "--ads needs a value"},
                                       {{"worksite", "--ad-fill", "1.5"}, "--ad-fill needs a share from 0 to 1"},
                                       {{"worksite", "--ad-fill", "-0.1"}, "--ad-fill needs a share from 0 to 1"},
                                       {{"worksite", "--ad-fill", "most"}, "--ad-fill needs a share from 0 to 1"},
                                       {{"worksite", "--ad-latency", "-2"}, "--ad-latency needs a number"}}) {
    const CommandLineResult bad = ParseCommandLine(static_cast<int>(b.args.size()), b.args.data());
    EXPECT_TRUE(bad.error.starts_with(b.error)) << bad.error;
  }
}

// The script is the one used with ads on. Exit code 0 shows that each press found its button, so
// the way to mission 1 does not depend on an ad being shown.
TEST_F(GameRunTest, AdsOffRunsTheFirstRunWithoutAnAd) {
  GameOptions o = Options(Script(kFirstRun));
  o.adsOn = false;
  ASSERT_EQ(Run(o), 0);
  EXPECT_FALSE(engine->log().ContainsPrefix("input script line"));
  EXPECT_EQ(engine->Find(TestAdScreen::kObjectName), nullptr);
}

TEST(CommandLine, DisplayOptionsAreParsedAndNonsenseIsRefused) {
  const char* full[] = {"worksite",       "--window", "2560x1080", "--quality", "high",
                        "--render-scale", "0.75",     "--fps",     "0",         "--stats"};
  CommandLineResult r = ParseCommandLine(10, full);
  ASSERT_TRUE(r.error.empty()) << r.error;
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(r.options.window, (WindowSize{2560, 1080}));
  EXPECT_EQ(r.options.quality, RenderQuality::High);
  EXPECT_EQ(r.options.renderScale, 0.75f);
  EXPECT_EQ(r.options.fps, 0);
  EXPECT_TRUE(r.options.stats);
  const char* portrait[] = {"worksite", "--window", "1080x1920", "--render-scale", "auto"};
  r = ParseCommandLine(5, portrait);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.options.window, (WindowSize{1080, 1920}));
  // The word auto is held as scale 0. That cannot be mistaken for a fixed scale, because the
  // parser already refuses 0.1 as too small.
  EXPECT_EQ(r.options.renderScale, 0.0f);
  const char* none[] = {"worksite"};
  r = ParseCommandLine(1, none);
  EXPECT_FALSE(r.options.window);
  EXPECT_FALSE(r.options.quality);
  EXPECT_FALSE(r.options.renderScale);
  EXPECT_FALSE(r.options.fps);
  EXPECT_FALSE(r.options.stats);
  for (const char* option : {"--window", "--quality", "--render-scale", "--fps", "--stats"})
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;

  struct Bad {
    std::vector<const char*> args;
    const char* error;
  };
  // The window needs two whole positive numbers and nothing after them. 100x100 is well formed but
  // too small, while the portrait size above shows that the height may exceed the width.
  for (const Bad& b : std::vector<Bad>{{{"worksite", "--window", "1280"}, "--window needs WIDTHxHEIGHT"},
                                       {{"worksite", "--window", "1280x"}, "--window needs WIDTHxHEIGHT"},
                                       {{"worksite", "--window", "100x100"}, "--window needs WIDTHxHEIGHT"},
                                       {{"worksite", "--window", "1280x720x3"}, "--window needs WIDTHxHEIGHT"},
                                       {{"worksite", "--window", "-1280x720"}, "--window needs WIDTHxHEIGHT"},
                                       {{"worksite", "--quality", "ultra"}, "--quality needs low, medium or high"},
                                       {{"worksite", "--render-scale", "0.1"}, "--render-scale needs"},
                                       {{"worksite", "--render-scale", "2"}, "--render-scale needs"},
                                       {{"worksite", "--render-scale", "half"}, "--render-scale needs"},
                                       {{"worksite", "--fps", "-5"}, "--fps needs"},
                                       {{"worksite", "--fps", "60.5"}, "--fps needs"},
                                       {{"worksite", "--fps"}, "--fps needs a value"}}) {
    const CommandLineResult bad = ParseCommandLine(static_cast<int>(b.args.size()), b.args.data());
    EXPECT_TRUE(bad.error.starts_with(b.error)) << bad.error;
  }
}

// The help gives the render scale's limits the code holds, whatever they are
// set to, and the fixed scale's lower limit is what the parser takes.
TEST(CommandLine, HelpGivesTheRenderScaleLimitsTheCodeUses) {
  // Prints a limit as the help does: %g drops trailing zeros, giving 0.5 where std::to_string
  // would give 0.500000, and its six digits hide float rounding.
  const auto text = [](float v) {
    char s[16];
    std::snprintf(s, sizeof s, "%g", static_cast<double>(v));
    return std::string(s);
  };
  const std::string usage = UsageText();
  EXPECT_NE(usage.find("(never below " + text(DisplaySettings::kMinRenderScale) + ")"), std::string::npos) << usage;
  EXPECT_NE(usage.find("at S (" + text(DisplaySettings::kMinFixedRenderScale) + " to 1)"), std::string::npos);
  EXPECT_NE(usage.find("frames a second, frame time"), std::string::npos) << "--stats names the frame rate";

  // A named string, because the argument array holds only its c_str() pointer, which must stay
  // valid until the parser has run.
  const std::string lowest = text(DisplaySettings::kMinFixedRenderScale);
  const char* atFloor[] = {"worksite", "--render-scale", lowest.c_str()};
  EXPECT_TRUE(ParseCommandLine(3, atFloor).error.empty());
  // One hundredth under the limit must be refused while the limit itself passes, so the range
  // includes its lower end. With a limit of 0.5 this would be 0.49.
  const std::string under = text(DisplaySettings::kMinFixedRenderScale - 0.01f);
  const char* below[] = {"worksite", "--render-scale", under.c_str()};
  EXPECT_NE(ParseCommandLine(3, below).error.find("from " + lowest + " to 1"), std::string::npos);
}

// A player's own folders: no --data-dir, the base directories in a temp dir.
class DesktopPlacesTest : public GameRunTest {
 protected:
  // A file that cannot be opened reads as an empty string, so a check that some text is absent
  // also passes when the file is missing.
  std::string Text(const std::filesystem::path& f) const {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Sets no data folder, which makes the game look up the player's own places. The limit of 0.1
  // seconds is about six frames, enough for startup.
  GameOptions Player() {
    GameOptions o;
    o.headless = true;
    o.maxSeconds = 0.1;
    return o;
  }
  test::ScopedEnv named{"WORKSITE_DATA_DIR", nullptr};
  // The base class has already built dir when these members are set up. The path behind c_str() is
  // a temporary that is gone once the member is constructed.
  test::ScopedEnv data{"XDG_DATA_HOME", (dir / "data").c_str()};
  test::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").c_str()};
  test::ScopedEnv state{"XDG_STATE_HOME", (dir / "state").c_str()};
  std::filesystem::path oldPlace = dir / "data" / "worksite", newPlace = dir / "config" / "worksite";
};

TEST_F(DesktopPlacesTest, SettingsMoveOnceFromBesideTheProgressToTheConfigFolder) {
  std::filesystem::create_directories(oldPlace);
  std::ofstream(oldPlace / GameSettings::kFileName) << "quality high\n";
  std::ofstream(oldPlace / "controls.cfg") << "# the player's own\n";
  ASSERT_EQ(Run(Player()), 0);
  EXPECT_EQ(DisplaySettings::Of(*engine).quality(), RenderQuality::High) << "read from where it went";
  // The moved file must match to the byte, the player's own comments in controls.cfg included, so
  // it is not written anew from parsed settings.
  EXPECT_EQ(Text(newPlace / GameSettings::kFileName), "quality high\n");
  EXPECT_EQ(Text(newPlace / "controls.cfg"), "# the player's own\n");
  EXPECT_FALSE(std::filesystem::exists(oldPlace / GameSettings::kFileName));
  EXPECT_FALSE(std::filesystem::exists(oldPlace / "controls.cfg"));
  EXPECT_TRUE(engine->log().Contains("worksite: moved " + (oldPlace / GameSettings::kFileName).string() + " to " +
                                     (newPlace / GameSettings::kFileName).string()));

  // Once only: a file left in the old place later is not the player's settings.
  std::ofstream(oldPlace / GameSettings::kFileName) << "quality low\n";
  // The config folder already has a settings file, so the one in the old place is neither read nor
  // moved nor deleted. The engine is new, so High can only come from disk.
  ASSERT_EQ(Run(Player()), 0);
  EXPECT_EQ(DisplaySettings::Of(*engine).quality(), RenderQuality::High);
  EXPECT_EQ(Text(oldPlace / GameSettings::kFileName), "quality low\n");
}

TEST_F(DesktopPlacesTest, EachRunKeepsItsLogAndTheOneBeforeWithinABound) {
  const auto log = dir / "state" / "worksite" / "worksite.log";
  GameOptions o = Player();
  o.inputScript = Script("quit\n");
  ASSERT_EQ(Run(o), 0);
  // RunGame has returned, yet the log still goes to its file while the engine lives. Reading it
  // back right away works only because lines reach the disk without waiting for a close.
  engine->log().Write("first run");
  EXPECT_NE(Text(log).find("first run\n"), std::string::npos);
  // Run destroys the first engine before RunGame starts, so the earlier log is no longer being
  // written when it becomes worksite.log.1 and a new file begins.
  ASSERT_EQ(Run(o), 0);
  engine->log().Write("second run");
  EXPECT_NE(Text(log.string() + ".1").find("first run\n"), std::string::npos) << "the run before is kept";
  EXPECT_EQ(Text(log).find("first run"), std::string::npos);
  EXPECT_NE(Text(log).find("second run\n"), std::string::npos);

  // A run that logs without end fills its file to the bound, says so, and stops there.
  const std::string line(99, 'x');
  // Each line is 99 characters and a line break, so 20000 of them make 2,000,000 bytes, nearly
  // twice the bound of 1,048,576.
  for (int i = 0; i < 20000; ++i) engine->log().Write(line);
  const auto bytes = std::filesystem::file_size(log);
  // The allowed sizes run from 1,048,376 to 1,048,676 bytes. That leaves room for stopping short
  // of a 100-byte line that no longer fits and for the 67-byte closing notice.
  EXPECT_LE(bytes, 1024u * 1024u + 100u);
  EXPECT_GE(bytes, 1024u * 1024u - 200u);
  const std::string text = Text(log);
  EXPECT_NE(text.rfind("worksite: the log is full (1 MiB); later lines went to stderr only\n"), std::string::npos);
}

TEST(CommandLine, TheHelpNamesWhereTheLogAndTheSettingsAre) {
  const std::string help = UsageText();
  // The places are searched for with their variable names unexpanded, so the help has to read the
  // same whatever the environment holds.
  for (const char* place : {"$XDG_STATE_HOME/worksite/worksite.log", "$XDG_CONFIG_HOME/worksite/settings.cfg"})
    EXPECT_NE(help.find(place), std::string::npos) << place;
}

}  // namespace
}  // namespace ws
