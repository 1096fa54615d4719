#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/lib/CommandLine.h"
#include "app/lib/Game.h"
#include "game/flow/SettingsMenu.h"
#include "platform/ads/AdService.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/core/Engine.h"
#include "platform/input/Bindings.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

// A scripted play of mission 1 recorded with --record, then replayed from the
// recording alone on a fresh engine and a fresh data folder.
class RecordReplayTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const auto path = dir / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // run opens the file.
    std::ofstream(path) << text;
    return path;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // `data` names a folder inside the temporary one: a new name starts without saved progress, a
  // used name carries it on. An empty `record` means no recording is made.
  int Run(const std::filesystem::path& script, const std::string& data, std::optional<std::filesystem::path> record) {
    // The previous engine is destroyed here, and pointers found in it end with it.
    engine = std::make_unique<Engine>();
    engine->log().SetCapture(true);
    GameOptions o;
    o.headless = true;
    o.dataDir = dir / data;
    o.inputScript = script;
    o.record = std::move(record);
    o.maxSeconds = maxSeconds;
    // Downloads finish on the wall clock, not on a frame: no replay can promise their order.
    o.offline = true;
    return RunGame(*engine, o);
  }
  // The game's lines: the script runner's notes on its own script ("closing an
  // ad first" before a press under an ad) differ, since the recording closes
  // the ad with a press of its own.
  std::vector<std::string> GameLog() const {
    std::vector<std::string> lines;
    for (const std::string& l : engine->log().lines())
      if (l.rfind("input script line ", 0) != 0) lines.push_back(l);
    return lines;
  }
  Vec3 Position(const char* name) {
    GameObject* o = engine->Find(name, true);
    // A missing object gets a far-off place instead of a null dereference, so callers can tell it
    // from a real one by comparing.
    return o ? o->transform().position() : Vec3(-1e9f);
  }

  test::TempDir dir;
  std::unique_ptr<Engine> engine;
  std::optional<double> maxSeconds = 20.0;  // a replay without "quit" still ends
};

// The waits add up to 14.05 s, which keeps the closing "quit" ahead of the 20 s cap.
constexpr const char* kPlay =
    "wait 0.2\n"
    "press ContinueButton\n"
    "wait 3.5\n"
    "press PlayButton\n"
    "wait 0.2\n"
    "press RepairModeButton\n"
    "press Level1Button\n"
    "wait 5.5\n"
    "press CloseBriefingButton\n"
    "axis Throttle 1\n"
    "wait 1.5\n"
    "axis Steering -0.5\n"
    "wait 1\n"
    "key Escape           # the pause key clicks Pause: only the key is the player's\n"
    "wait 0.5\n"
    "press ResumeButton\n"
    "axis Steering 0\n"
    "axis Throttle -0.25\n"
    "wait 0.75\n"
    "axis Throttle 0\n"
    "axis ExcvatorArm 1\n"
    "wait 0.6\n"
    "axis ExcvatorArm 0\n"
    "wait 0.3\n"
    "quit\n";

TEST_F(RecordReplayTest, ARecordedPlayOfMissionOneReplaysToTheSameLogAndPlace) {
  const auto recording = dir / "play.txt";
  ASSERT_EQ(Run(Write("script.txt", kPlay), "first", recording), 0);
  const std::vector<std::string> firstLog = GameLog();
  const Vec3 firstPlace = Position("Excavator");
  const double firstEnd = engine->time().unscaledTime;
  // Without this, two runs that both got stuck in the menus would match and pass.
  ASSERT_TRUE(engine->log().Contains("level 1"));

  const std::string text = Read(recording);
  for (const char* line : {"press ContinueButton\n", "press PlayButton\n", "press Level1Button\n",
                           "press CloseBriefingButton\n", "axis Throttle 1\n", "axis Steering -0.5\n", "key Escape\n",
                           "press ResumeButton\n", "axis Throttle -0.25\n", "axis ExcvatorArm 1\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  EXPECT_EQ(text.find("press PauseButton"), std::string::npos) << "the key's click would happen twice";
  // The replay needs this line to stop where the first run did; without it the run would go on to
  // the time cap and the end times below would differ.
  EXPECT_EQ(text.substr(text.size() - 5), "quit\n");

  // A new data folder, so the play meets the same first-run screens: the recorded press on
  // ContinueButton needs its button again.
  ASSERT_EQ(Run(recording, "second", std::nullopt), 0);
  EXPECT_EQ(GameLog(), firstLog);
  EXPECT_EQ(Position("Excavator"), firstPlace) << "the same physics, step for step";
  EXPECT_DOUBLE_EQ(engine->time().unscaledTime, firstEnd);
  // Shows that the excavator was found: had it been missing in both runs, the two fallback
  // positions would have compared equal above.
  EXPECT_NE(firstPlace, Position("NoSuchObject"));
}

TEST_F(RecordReplayTest, ThePauseMenuSavesTheRunSoFarIntoTheDataFolder) {
  const std::string script =
      "wait 0.2\npress ContinueButton\nwait 3.5\npress PlayButton\nwait 0.2\npress RepairModeButton\n"
      "press Level1Button\nwait 5.5\npress CloseBriefingButton\nwait 0.5\npress PauseButton\n"
      "press SaveReplayButton\nwait 0.1\nquit\n";
  ASSERT_EQ(Run(Write("pause.txt", script), "data", std::nullopt), 0);
  const auto replays = dir / "data" / "replays";
  ASSERT_TRUE(std::filesystem::is_directory(replays));
  std::vector<std::filesystem::path> files;
  for (const auto& f : std::filesystem::directory_iterator(replays)) files.push_back(f.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("replay-", 0), 0u);
  EXPECT_TRUE(engine->log().Contains("Replay saved: " + files[0].string()));
  const std::string text = Read(files[0]);
  EXPECT_NE(text.find("press PauseButton\n"), std::string::npos);
  EXPECT_EQ(text.find("SaveReplayButton"), std::string::npos) << "saved before its own click is written";
  // Belongs to the engine of this run, so its label has to be read before the next Run replaces
  // that engine.
  Button* save = engine->Find("SaveReplayButton", true)->GetComponent<Button>();
  EXPECT_EQ(save->transform().Find("Label")->gameObject().GetComponent<Text>()->text, "Replay Saved");

  // The saved replay plays the run up to the pause menu.
  ASSERT_EQ(Run(files[0], "again", std::nullopt), 0);
  EXPECT_TRUE(engine->Find("pnPause", true)->activeSelf());
}

// A run that changes the settings and remaps a key replays to the same log,
// remap included, and leaves the replay's data folder as it was: the settings
// and controls a script changes last for its own run.
TEST_F(RecordReplayTest, AReplayOfSettingsAndARemapLeavesThePlayersFilesAsTheyWere) {
  const std::string settings = "quality high\nmaster_volume 0.5\n";
  const std::string controls = "key I Throttle +1\n";
  for (const char* folder : {"first", "second"}) {
    std::filesystem::create_directories(dir / folder);
    std::ofstream(dir / folder / "settings.cfg") << settings;
    std::ofstream(dir / folder / "controls.cfg") << controls;
  }
  const std::string script =
      "wait 0.2\npress ContinueButton\nwait 3.5\npress SettingsButton\nwait 0.1\n"
      "press SettingsWindowButton\npress SettingsQualityButton\npress MasterUpButton\n"
      "press RemapKey0\nwait 0.1\nkey K\nwait 0.1\npress RemapKey1\nwait 0.1\nkey Escape\nwait 0.1\n"
      "press SettingsBackButton\nwait 0.3\nquit\n";
  const auto recording = dir / "settings-run.txt";
  // K was taken by the remap in this run: the first row's action is on it.
  const auto remapped = [&] {
    const auto menus = engine->FindObjectsOfType<SettingsMenu>(true);
    if (menus.empty()) return false;
    for (const Binding& b : menus[0]->bindings().all())
      if (b.device == InputDevice::Key && b.control == "K") return true;
    return false;
  };
  ASSERT_EQ(Run(Write("s.txt", script), "first", recording), 0);
  EXPECT_TRUE(remapped());
  const std::vector<std::string> firstLog = GameLog();
  const std::string text = Read(recording);
  EXPECT_NE(text.find("start PolicyAgreed 0\nstart levelUnlock 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("press RemapKey0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("key K\n"), std::string::npos) << "the key the remap took\n" << text;
  EXPECT_NE(text.find("key Escape\n"), std::string::npos) << "the key that cancelled a remap\n" << text;

  ASSERT_EQ(Run(recording, "second", std::nullopt), 0);
  EXPECT_EQ(GameLog(), firstLog);
  EXPECT_TRUE(remapped()) << "the replay remapped too";
  for (const char* folder : {"first", "second"}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(Read(dir / folder / "settings.cfg"), settings);
    EXPECT_EQ(Read(dir / folder / "controls.cfg"), controls);
  }
}

// A recording says the saved progress it starts from; a replay on a folder
// that cannot get there stops before anything runs, saying why.
TEST_F(RecordReplayTest, AReplayRecordedAfterTheConsentScreenSaysWhyItCannotStartOnAFreshFolder) {
  ASSERT_EQ(Run(Write("consent.txt", "wait 0.2\npress ContinueButton\nwait 0.2\nquit\n"), "agreed", std::nullopt), 0);
  const auto recording = dir / "after-consent.txt";
  ASSERT_EQ(Run(Write("menu.txt", "wait 3.5\npress SettingsButton\nwait 0.2\nquit\n"), "agreed", recording), 0);
  EXPECT_NE(Read(recording).find("start PolicyAgreed 1\n"), std::string::npos);
  EXPECT_EQ(Run(recording, "fresh", std::nullopt), kExitUsage);
  EXPECT_TRUE(engine->log().Contains("worksite: input script " + recording.string() +
                                     " line 2: it starts after the consent screen, but this data folder has no "
                                     "consent given yet; replay it on a data folder like the one it was recorded on"));
  EXPECT_EQ(engine->time().frameCount, 0u);
  // On the folder it was recorded on it plays.
  EXPECT_EQ(Run(recording, "agreed", std::nullopt), 0);
}

// Under a full-screen ad the game gets no key and no stick, as on a phone the
// ad takes every touch; the recording, which reads the same input, writes none.
TEST_F(RecordReplayTest, NoInputReachesTheGameUnderACoveringAd) {
  ASSERT_EQ(Run(Write("menu.txt", "wait 0.2\nquit\n"), "data", std::nullopt), 0);
  TouchControls& controls = TouchControls::Of(*engine);
  ASSERT_TRUE(controls.covered);
  controls.scripted().SetAxis("Throttle", 1.0f);
  controls.scripted().PressKey("Escape");
  engine->RunFrame(1.0 / 60.0);
  EXPECT_EQ(controls.state().Axis("Throttle"), 1.0f);
  EXPECT_TRUE(controls.state().IsKeyDown("Escape"));
  FullScreenAd ad;
  ad.network = "Test";
  TestAdScreen& screen = AdService::Of(*engine).ShowFullScreen(std::move(ad));
  controls.scripted().PressKey("Escape");
  engine->RunFrame(1.0 / 60.0);
  EXPECT_EQ(controls.state().Axis("Throttle"), 0.0f);
  EXPECT_FALSE(controls.state().IsKeyDown("Escape"));
  ASSERT_NE(screen.closeButton(), nullptr);
  screen.closeButton()->Click();
  engine->RunFrame(1.0 / 60.0);
  engine->RunFrame(1.0 / 60.0);
  EXPECT_EQ(controls.state().Axis("Throttle"), 1.0f) << "the held stick counts again once the ad is closed";
}

TEST_F(RecordReplayTest, ARecordFileThatCannotBeWrittenStopsTheRunWithOneLine) {
  struct Case {
    std::filesystem::path file;
    const char* reason;
  };
  const std::vector<Case> cases{
      {dir / "no" / "such" / "folder" / "r.txt", "No such file or directory"},
      {dir.path(), "Is a directory"},
      // Opens, but takes no byte: the recording would be lost while the run says all went well.
      {"/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Run(Write("s.txt", "quit\n"), "data", c.file), kExitUsage);
    int lines = 0;
    for (const std::string& l : engine->log().lines())
      if (l.rfind("worksite: ", 0) == 0) {
        ++lines;
        EXPECT_EQ(l, "worksite: cannot write the record file " + c.file.string() + ": " + c.reason);
      }
    EXPECT_EQ(lines, 1);
  }
}

TEST(RecordCommandLineTest, RecordAndVersionAreOptions) {
  const char* argv[] = {"worksite", "--record", "/tmp/r.txt", "--version"};
  const CommandLineResult r = ParseCommandLine(4, argv);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.record, std::filesystem::path("/tmp/r.txt"));
  EXPECT_TRUE(r.options.version);
  // Here --record is the last argument, which leaves nothing to take as its value.
  const char* bad[] = {"worksite", "--record"};
  EXPECT_EQ(ParseCommandLine(2, bad).error, "--record needs a value");
}

}  // namespace
}  // namespace ws
