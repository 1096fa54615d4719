// Whole runs of the game given hostile or impossible things to do: script files
// that are not scripts, pictures that cannot be taken, saved progress that
// cannot be written. Each ends with a clear line and the exit status it deserves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "StoreFiles.h"
#include "TempDir.h"
#include "app/lib/CommandLine.h"
#include "app/lib/Game.h"
#include "app/lib/InputScript.h"
#include "autoplay/MissionBots.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "tests/platform/render/OffscreenGl.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

class RunOutcomesTest : public ::testing::Test {
 protected:
  // The shared starting options; tests add a script, a picture or autoplay. All runs of a test use
  // the same data folder, so progress saved by one is there for the next unless the test removes
  // it.
  GameOptions Headless() {
    GameOptions o;
    o.headless = true;
    o.dataDir = data;
    return o;
  }
  int Run(const GameOptions& options) {
    // The engine of the run before is destroyed here, so objects found in it must be looked up
    // again after each Run.
    engine = std::make_unique<Engine>();
    engine->log().SetCapture(true);
    return RunGame(*engine, options);
  }
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  // Replaces "{dir}" with the test's folder.
  std::string Expand(std::string text) const {
    // Searches from the start again after each replacement, so the loop ends only because the
    // folder's own path does not hold "{dir}". The 5 is the length of that marker.
    for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
      text.replace(at, 5, dir.path().string());
    return text;
  }

  test::TempDir dir;
  // Built from `dir`, so it has to be declared after it. Members are destroyed in reverse order,
  // which also takes the engine down before its folder is removed.
  fs::path data = dir / "data";
  std::unique_ptr<Engine> engine;
};

// --- Input-script sources ----------------------------------------------------

struct ScriptSource {
  // Becomes the suffix of the test's name, so it must be unique within the table and made of
  // characters that GoogleTest accepts in a name.
  const char* name;
  // Makes the source inside the given folder and returns its path. It runs in the test body and
  // not when the table is built, because the folder exists only then.
  std::function<fs::path(const fs::path& dir)> make;
  int exit;
  const char* logged;  // the one line that says why ({dir}: the test's folder)
};

// GoogleTest finds this by its name and prints the case's name with a failure in place of the raw
// bytes of the struct.
void PrintTo(const ScriptSource& c, std::ostream* os) { *os << c.name; }

class InputScriptSourceTest : public RunOutcomesTest, public ::testing::WithParamInterface<ScriptSource> {};

TEST_P(InputScriptSourceTest, OnlyARegularFileWithinTheCapIsPlayed) {
  const ScriptSource& c = GetParam();
  GameOptions options = Headless();
  options.inputScript = c.make(dir.path());
  // A bound for the case where a source is accepted by mistake and holds no "quit".
  options.maxSeconds = 0.5;
  ASSERT_EQ(Run(options), c.exit);
  if (c.exit == 0) {
    EXPECT_TRUE(engine->log().lines().empty());
    // Half a second would take many frames, so a count of 1 shows that the script's "quit" ended
    // the run and not the time cap.
    EXPECT_EQ(engine->time().frameCount, 1u) << "played: its quit came in the first frame";
    return;
  }
  ASSERT_EQ(engine->log().lines().size(), 1u) << "one line";
  EXPECT_EQ(engine->log().lines()[0], Expand(c.logged));
  EXPECT_EQ(engine->time().frameCount, 0u) << "nothing ran";
  // The refusal has to come before the store is opened, since opening it would leave the data
  // folder behind.
  EXPECT_FALSE(fs::exists(data)) << "no store made";
}

// Returns exactly `bytes` characters that parse as comments. A full line is 65 characters and the
// rest is filled with '#': 140 gives two lines (130) and a tail of ten. The loop never goes past
// `bytes`, so the subtraction cannot wrap. The tail has no newline, so text added after it must
// bring its own.
std::string Comments(size_t bytes) {
  std::string text;
  const std::string line = "# " + std::string(62, '-') + "\n";
  while (text.size() + line.size() <= bytes) text += line;
  return text + std::string(bytes - text.size(), '#');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptSourceTest,
    ::testing::Values(
        ScriptSource{"DevZero", [](const fs::path&) { return fs::path("/dev/zero"); }, 1,
                     "worksite: cannot read the input script /dev/zero: it is not a regular file (a device, a pipe "
                     "or a socket)"},
        ScriptSource{"DevUrandom", [](const fs::path&) { return fs::path("/dev/urandom"); }, 1,
                     "worksite: cannot read the input script /dev/urandom: it is not a regular file (a device, a "
                     "pipe or a socket)"},
        ScriptSource{"FifoWithoutAWriter",
                     [](const fs::path& dir) {
                       // Opening a pipe for reading normally blocks until a writer comes, and none
                       // does here, so the kind of file has to be checked before it is opened or
                       // the run would hang.
                       mkfifo((dir / "fifo").c_str(), 0600);
                       return dir / "fifo";
                     },
                     1,
                     "worksite: cannot read the input script {dir}/fifo: it is not a regular file (a device, a pipe "
                     "or a socket)"},
        ScriptSource{"LinkToADevice",
                     [](const fs::path& dir) {
                       // The check has to follow the link to what it points at, while the message
                       // still names the link that was given.
                       fs::create_symlink("/dev/zero", dir / "zero.txt");
                       return dir / "zero.txt";
                     },
                     1,
                     "worksite: cannot read the input script {dir}/zero.txt: it is not a regular file (a device, a "
                     "pipe or a socket)"},
        ScriptSource{"Folder",
                     [](const fs::path& dir) {
                       fs::create_directory(dir / "scripts");
                       return dir / "scripts";
                     },
                     1, "worksite: cannot read the input script {dir}/scripts: it is a folder, not a file"},
        ScriptSource{"OneByteOverTheCap",
                     [](const fs::path& dir) {
                       // The content is nothing but comments, so the size is the only ground for
                       // refusal. Together with the case exactly at the cap this pins the limit to
                       // the byte.
                       test::WriteBytes(dir / "big.txt", Comments(InputScript::kMaxFileBytes + 1));
                       return dir / "big.txt";
                     },
                     1, "worksite: cannot read the input script {dir}/big.txt: it is larger than 4 MiB"},
        ScriptSource{"Missing", [](const fs::path& dir) { return dir / "missing.txt"; }, 1,
                     "worksite: cannot read the input script {dir}/missing.txt: No such file or directory"},
        ScriptSource{"ExactlyAtTheCap",
                     [](const fs::path& dir) {
                       // The leading newline ends the '#' tail, without which "quit" would be part
                       // of a comment. These 6 bytes are taken off the filler, so the file is
                       // exactly as large as the cap, and its last line is reached only if the
                       // whole file is read.
                       const std::string end = "\nquit\n";
                       test::WriteBytes(dir / "full.txt", Comments(InputScript::kMaxFileBytes - end.size()) + end);
                       return dir / "full.txt";
                     },
                     0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Screenshot outcomes -----------------------------------------------------

struct ScreenshotCase {
  const char* name;
  const char* path;  // {dir}: the test's folder
  double at;
  // Empty means no time limit, so the script has to end the run.
  std::optional<double> maxSeconds;
  const char* script;  // or nullptr
  int exit;
  // Other lines may stand between these; only their order is checked.
  std::vector<std::string> logged;  // lines, in order, among the others
  bool needsGl;
};

void PrintTo(const ScreenshotCase& c, std::ostream* os) { *os << c.name; }

class ScreenshotOutcomeTest : public RunOutcomesTest, public ::testing::WithParamInterface<ScreenshotCase> {};

TEST_P(ScreenshotOutcomeTest, APictureAskedForIsWrittenOrTheRunFails) {
  const ScreenshotCase& c = GetParam();
  // The two rows whose path is refused do not ask for GL, so they can run where it is missing.
  if (c.needsGl) WS_REQUIRE_GL();
  test::KeepGlDriverLoaded();
  // Mesa's software renderer without its worker threads: deterministic, and
  // nothing for the leak checker to race.
  test::ScopedEnv threads("LP_NUM_THREADS", "0");
  GameOptions options = Headless();
  options.screenshot = fs::path(Expand(c.path));
  options.screenshotAt = {c.at};
  options.maxSeconds = c.maxSeconds;
  if (c.script) options.inputScript = Write("script.txt", c.script);
  ASSERT_EQ(Run(options), c.exit);
  int from = 0;
  for (const std::string& line : c.logged) {
    const int at = engine->log().IndexOf(Expand(line), from);
    EXPECT_GE(at, 0) << "missing or out of order: " << Expand(line);
    // A line that is not found gives a negative index; taking the larger value keeps the search
    // position where it was, so the lines after it are still checked.
    from = std::max(at, from);
  }
  // Ties the exit status to the disk in both directions: 0 needs the file and a failure must leave
  // none. A folder at that path does not count as a file.
  EXPECT_EQ(fs::is_regular_file(options.screenshot->string()), c.exit == 0);
}

// A bad path is caught at two stages. A folder as the target or a missing parent folder is
// reported as a "cannot write" line with no picture drawn. The /proc row passes that stage, since
// its folder exists, and fails when the file is created, so it logs both the failed write and the
// closing summary. The row that quits early has a good path but ends at 0.52 s, before its picture
// is due at 2 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotOutcomeTest,
    ::testing::Values(
        ScreenshotCase{"Written", "{dir}/shot.png", 1.0, 1.0, nullptr, 0, {"Screenshot: {dir}/shot.png"}, true},
        ScreenshotCase{"IntoAFolder",
                       "{dir}",
                       1.0,
                       2.0,
                       nullptr,
                       1,
                       {"worksite: cannot write the screenshot {dir}: it is a folder; give a file name"},
                       false},
        ScreenshotCase{"IntoAFolderThatIsNotThere",
                       "{dir}/no/such/shot.png",
                       1.0,
                       2.0,
                       nullptr,
                       1,
                       {"worksite: cannot write the screenshot {dir}/no/such/shot.png: the folder {dir}/no/such does "
                        "not exist"},
                       false},
        ScreenshotCase{"AfterTheScriptQuits",
                       "{dir}/late.png",
                       2.0,
                       std::nullopt,
                       "wait 0.5\nquit\n",
                       1,
                       {"worksite: no screenshot written to {dir}/late.png: the run ended at 0.52 s, before "
                        "--screenshot-at 2"},
                       true},
        ScreenshotCase{"WriteFails",
                       "/proc/worksite-shot.png",
                       0.5,
                       1.0,
                       nullptr,
                       1,
                       {"Screenshot failed: cannot write /proc/worksite-shot.png: No such file or directory",
                        "worksite: no screenshot written to /proc/worksite-shot.png"},
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenshotCommandLineTest, APictureAfterTheLastSecondIsRefusedUpFront) {
  struct Case {
    std::vector<const char*> args;
    const char* error;  // empty: accepted
  };
  // The order of the options does not matter, and a picture at exactly the last second is accepted
  // (3 against 3). A time past the end is an error only when --screenshot asks for a picture.
  for (const Case& c : std::vector<Case>{
           {{"worksite", "--max-seconds", "2", "--screenshot", "x.png", "--screenshot-at", "5"},
            "--screenshot-at 5 is after the end of the run (--max-seconds 2)"},
           {{"worksite", "--screenshot", "x.png", "--max-seconds", "2.5"},
            ""},  // the picture at 1 s comes before the end
           {{"worksite", "--screenshot-at", "3", "--screenshot", "x.png", "--max-seconds", "3"}, ""},
           {{"worksite", "--screenshot-at", "9", "--max-seconds", "3"}, ""},  // no picture asked for
       }) {
    const CommandLineResult r = ParseCommandLine(static_cast<int>(c.args.size()), c.args.data());
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(ScreenshotCommandLineTest, SeveralTimesAreAnAscendingListOfSeconds) {
  struct Case {
    std::vector<const char*> args;
    std::vector<double> times;  // empty: refused
    const char* error;
  };
  // Times are sorted and repeats dropped: "20,10.5,20,0" becomes 0, 10.5, 20. With no option the
  // list is the single time 1. One bad entry refuses the whole list, be it the empty one after a
  // trailing comma, a negative number or a wrong separator.
  for (const Case& c : std::vector<Case>{
           {{"worksite"}, {1.0}, ""},
           {{"worksite", "--screenshot-at", "2.5"}, {2.5}, ""},
           {{"worksite", "--screenshot-at", "20,10.5,20,0"}, {0.0, 10.5, 20.0}, ""},
           {{"worksite", "--screenshot-at", "10,"}, {}, "--screenshot-at needs a number of seconds"},
           {{"worksite", "--screenshot-at", "5,-1"}, {}, "--screenshot-at needs a number of seconds"},
           {{"worksite", "--screenshot-at", "5;6"}, {}, "--screenshot-at needs a number of seconds"},
           // The last picture decides whether the run lasts long enough.
           {{"worksite", "--screenshot", "s.png", "--screenshot-at", "1,9", "--max-seconds", "5"},
            {},
            "--screenshot-at 9 is after the end of the run (--max-seconds 5)"},
       }) {
    const CommandLineResult r = ParseCommandLine(static_cast<int>(c.args.size()), c.args.data());
    if (c.times.empty()) {
      // Refused rows compare the start of the message only; accepted rows need an empty error and
      // the exact list.
      EXPECT_TRUE(r.error.starts_with(c.error)) << r.error;
    } else {
      EXPECT_TRUE(r.error.empty()) << r.error;
      EXPECT_EQ(r.options.screenshotAt, c.times);
    }
  }
}

// A file that cannot be opened gives an empty string and no error, so callers must check for that
// before comparing.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A headless run draws only just before each picture; what it draws must not
// depend on the frames it skipped. Mission 1 is in play from 14 s, its
// excavator and shadows moving.
TEST_F(RunOutcomesTest, SeveralPicturesEachNamedByItsTimeAndDrawnAsIfEveryFrameWere) {
  WS_REQUIRE_GL();
  test::KeepGlDriverLoaded();
  test::ScopedEnv threads("LP_NUM_THREADS", "0");
  GameOptions every = Headless();
  every.autoplay = std::vector<int>{1};
  every.offline = true;
  every.maxSeconds = 15.5;
  every.screenshot = dir / "every.png";
  // A picture every 0.1 s: every frame from 13.9 s on is drawn.
  every.screenshotAt.clear();
  // Counts whole tenths and divides, so no rounding error builds up: 145 gives 14.5, the time that
  // appears in the file name. The eleven pictures run from 14.0 to 15.0, inside the 15.5 s of the
  // run.
  for (int tenth = 140; tenth <= 150; ++tenth) every.screenshotAt.push_back(tenth / 10.0);
  ASSERT_EQ(Run(every), 0);
  for (const char* name : {"every-14.0.png", "every-14.5.png", "every-15.0.png"})
    EXPECT_TRUE(fs::is_regular_file(dir / name)) << name;
  // With several times each file carries its time and the plain name stays unused; the single
  // picture below keeps the plain name.
  EXPECT_FALSE(fs::exists(dir / "every.png"));

  // Progress saved by the first run would make the second start differently, and the pictures
  // could then differ for that reason alone.
  fs::remove_all(data);
  GameOptions once = every;
  once.screenshot = dir / "once.png";
  once.screenshotAt = {15.0};
  ASSERT_EQ(Run(once), 0);
  const std::string picture = FileBytes(dir / "once.png");
  // Two unreadable files would both give empty strings and compare equal below.
  ASSERT_FALSE(picture.empty());
  // Compared inside EXPECT_TRUE so that a mismatch prints the message and not the bytes of two
  // pictures.
  EXPECT_TRUE(picture == FileBytes(dir / "every-15.0.png")) << "the picture depends on the frames drawn before it";
}

// --- How a run without a player ends ------------------------------------------

struct RunEndCase {
  const char* name;
  std::optional<double> screenshotAt;
  const char* script;  // or nullptr
  int exit;
  double endsAt;       // unscaled seconds of the last frame; 0: no frame ran
  const char* logged;  // a line starting so must be logged; "" for none
  bool needsGl;
};

void PrintTo(const RunEndCase& c, std::ostream* os) { *os << c.name; }

class RunEndTest : public RunOutcomesTest, public ::testing::WithParamInterface<RunEndCase> {};

TEST_P(RunEndTest, ARunWithoutAPlayerEndsWhenNothingIsLeftToPlay) {
  const RunEndCase& c = GetParam();
  if (c.needsGl) WS_REQUIRE_GL();
  test::KeepGlDriverLoaded();
  test::ScopedEnv threads("LP_NUM_THREADS", "0");
  GameOptions options = Headless();
  if (c.screenshotAt) {
    options.screenshot = dir / "shot.png";
    options.screenshotAt = {*c.screenshotAt};
  }
  if (c.script) options.inputScript = Write("script.txt", c.script);
  ASSERT_EQ(Run(options), c.exit);
  EXPECT_NEAR(engine->time().unscaledTime, c.endsAt, 1.0 / 60.0 + 1e-6);
  // An empty `logged` asks for no line: a run that short may log nothing at all
  // (the failed feed lookups that usually come first arrive when they will).
  if (*c.logged) {
    EXPECT_TRUE(engine->log().ContainsPrefix(c.logged)) << c.logged;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunEndTest,
    ::testing::Values(
        RunEndCase{"NothingToPlay", std::nullopt, nullptr, 1, 0.0,
                   "worksite: nothing to play headless: give --max-seconds, --input-script, --autoplay or "
                   "--screenshot",
                   false},
        RunEndCase{"AfterTheLastPicture", 0.5, nullptr, 0, 0.5, "Screenshot: ", true},
        RunEndCase{"AfterAScriptWithoutQuit", std::nullopt, "wait 0.4\nkey Pause\n", 0, 0.4, "", false},
        // The script is done long before the picture, which still ends the run.
        RunEndCase{"AfterThePictureThatOutlastsTheScript", 0.6, "wait 0.2\n", 0, 0.6, "Screenshot: ", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunOutcomesTest, NoDisplayAndNothingToPlaySaysSoInOneLine) {
  test::ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
  GameOptions options;
  options.dataDir = data;
  ASSERT_EQ(Run(options), 1);
  int lines = 0;
  for (const std::string& line : engine->log().lines())
    if (line.starts_with("worksite: no window")) {
      ++lines;
      EXPECT_TRUE(
          line.ends_with("); nothing to play headless: give --max-seconds, --input-script, --autoplay or "
                         "--screenshot"))
          << line;
    }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(engine->time().frameCount, 0u);
}

// SDL's offscreen driver makes a window nobody sees, played in real time: a
// script runs through it at a screen's pace, as in an X window. Unpaced, its
// frames queued GL work without end and the driver stalled for seconds, time
// the clock never saw, so a script crawled or never left the consent screen.
TEST_F(RunOutcomesTest, AScriptOnSdlsOffscreenDriverRunsAsInAWindow) {
  WS_REQUIRE_GL();
  test::KeepGlDriverLoaded();
  test::ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
      driver("SDL_VIDEODRIVER", "offscreen"), audio("SDL_AUDIODRIVER", "dummy");
  GameOptions options;
  options.dataDir = data;
  options.offline = true;
  options.inputScript = Write("s.txt", "wait 0.3\npress ContinueButton\nwait 3.3\npress PlayButton\nwait 0.3\nquit\n");
  ASSERT_EQ(Run(options), 0);
  EXPECT_TRUE(engine->log().ContainsPrefix("worksite: OpenGL")) << "played in a window";
  EXPECT_TRUE(engine->Find("RepairModeButton", true)) << "the level selection was reached";
  EXPECT_NEAR(engine->time().unscaledTime, 3.9, 0.2);
  // At a screen's pace: about 60 frames a second, not thousands of empty ones.
  EXPECT_LT(static_cast<double>(engine->time().frameCount), 70.0 * engine->time().unscaledTime);
}

// --- Saved progress that cannot be written -----------------------------------

TEST_F(RunOutcomesTest, AStoreLockedByAnotherProcessIsReadAndLeftAlone) {
  {
    // The log is declared before the store that uses it and so outlives it. The block closes the
    // store before the lock is taken.
    Log quiet;
    auto store = KeyValueStore::Open(data / kStoreFileName, quiet);
    store->SetInt("PolicyAgreed", 1);
    store->SetInt("levelUnlock", 6);
    store->SetInt("rateUs", 4);
  }
  test::LockHolder lock(data / kStoreFileName);
  ASSERT_TRUE(lock.holding());
  // Taken while the lock is held, so a difference later can come only from the run.
  const auto before = test::Snapshot(data);

  GameOptions options = Headless();
  options.inputScript = Write("menu.txt",
                              "wait 3.5\n"  // no consent screen: the agreement was read
                              "press PlayButton\n"
                              "wait 0.2\n"
                              "press RepairModeButton\n"
                              "press Level6Button\n"
                              "quit\n");
  // A store that cannot be written is not a failure of the run, so the exit status stays 0.
  ASSERT_EQ(Run(options), 0);

  // The count of 1 matters: the run goes on changing values in memory, and the notice must not
  // come again with them.
  EXPECT_EQ(engine->log().Count("Store: cannot write to " + (data / kStoreFileName).string() +
                                " (database is locked); read the saved progress from it, changes are kept in memory "
                                "for this run"),
            1);
  EXPECT_TRUE(engine->log().Contains("5")) << "the menu counted its opening from the saved 4";
  EXPECT_EQ(test::Snapshot(data), before) << "nothing on disk changed";
}

TEST_F(RunOutcomesTest, TheMainMenuSaysWhenProgressIsNotBeingSaved) {
  // The data folder's place is taken by a file: no store can be made at all.
  std::ofstream(data) << "not a folder";
  GameOptions options = Headless();
  // Nothing could be saved, so the consent screen comes up and has to be passed before the menu.
  options.inputScript = Write("menu.txt", "wait 0.2\npress ContinueButton\nwait 3.5\nquit\n");
  ASSERT_EQ(Run(options), 0);
  GameObject* note = engine->Find("NotSavingNote", true);
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->activeInHierarchy());
  EXPECT_EQ(test::ReadBytes(data), "not a folder");

  // With the file out of the way the same options can make a real store, which leaves the store as
  // the one difference between the two runs.
  fs::remove(data);
  ASSERT_EQ(Run(options), 0);
  // Looked up again because the earlier pointer went with the first engine. The note exists in
  // both runs and only its active state tells them apart, hence the null check before it.
  note = engine->Find("NotSavingNote", true);
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->activeInHierarchy()) << "saved as usual";
}

// --- Autoplay opening --------------------------------------------------------

TEST_F(RunOutcomesTest, AutoplayOpensMissionsForTheRunOnly) {
  GameOptions options = Headless();
  options.autoplay = std::vector<int>{1, 6};
  ASSERT_EQ(Run(options), 0);
  EXPECT_TRUE(engine->log().Contains("autoplay: missions up to 6 opened for this run"));
  // Opens the store anew on each call, so it reads what is on disk and not what a run held in
  // memory. A missing key gives -1.
  const auto stored = [&](const char* key) {
    Log quiet;
    return KeyValueStore::Open(data / kStoreFileName, quiet)->GetInt(key, -1);
  };
  // Mission 1 was the highest unlocked and unlocked 2; mission 6 was only
  // opened for the run, so completing it unlocked nothing.
  EXPECT_EQ(stored("levelUnlock"), 2);

  // A mission without a bot: nothing is played.
  int botless = 0;
  // Keeps the last match, so `botless` is the highest mission without a bot, or 0 when there is
  // none.
  for (int m = 1; m <= 10; ++m)
    if (!autoplay::FindMissionBot(m)) botless = m;
  if (botless == 0) GTEST_SKIP() << "every mission has its bot";
  options.autoplay = std::vector<int>{botless};
  EXPECT_NE(Run(options), 0);
  // The store has missions up to 2 unlocked by now, so the line about opening is expected only for
  // a mission above that.
  if (botless > 2) {
    EXPECT_TRUE(engine->log().Contains("autoplay: missions up to " + std::to_string(botless) + " opened for this run"));
  }
  // Still 2 after the failed run: opening a higher mission for one run must not reach the disk.
  EXPECT_EQ(stored("levelUnlock"), 2);
}

}  // namespace
}  // namespace ws
