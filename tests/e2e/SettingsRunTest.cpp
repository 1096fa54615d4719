/*
 * Runs the whole game headless and offline against a temporary data folder, then reads the
 * engine's state and captured log to see what the settings file did. Each run is driven by a
 * script file whose last command is quit, so RunGame returns with an exit code. One test runs
 * twice on the same folder, first with saved files and then with the reset option; the other feeds
 * in a settings file far over the size limit.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "app/lib/CommandLine.h"
#include "app/lib/Game.h"
#include "game/flow/GameSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Bindings.h"
#include "platform/render/DisplaySettings.h"

namespace ws {
namespace {

// The saved settings are applied at start; --reset-settings starts from the defaults.
TEST(SettingsRunTest, SavedSettingsApplyAndResetSettingsPutsTheDefaultsBack) {
  test::TempDir dir;
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before the
  // game reads the file.
  std::ofstream(dir / GameSettings::kFileName) << "quality high\nmaster_volume 0.4\neffects_volume 0.2\n";
  std::ofstream(dir / Bindings::kFileName) << "key I Throttle +1\n";
  std::ofstream(dir / "quit.txt") << "quit\n";
  GameOptions o;
  o.headless = true;
  o.offline = true;
  o.dataDir = dir.path();
  o.inputScript = dir / "quit.txt";
  {
    // The inner scope destroys the first engine before the second run starts on the same folder,
    // so nothing carries over except the files.
    Engine engine;
    engine.log().SetCapture(true);
    ASSERT_EQ(RunGame(engine, o), 0);
    EXPECT_EQ(DisplaySettings::Of(engine).quality(), RenderQuality::High);
    EXPECT_FLOAT_EQ(AudioSystem::Of(engine).masterVolume(), 0.4f);
    EXPECT_FLOAT_EQ(AudioSystem::Of(engine).effectsVolume(), 0.2f);
  }
  // Parsing is checked on its own here; the run below gets the flag set by hand on the options
  // already prepared.
  const char* argv[] = {"worksite", "--reset-settings"};
  ASSERT_TRUE(ParseCommandLine(2, argv).options.resetSettings);
  o.resetSettings = true;
  Engine engine;
  engine.log().SetCapture(true);
  ASSERT_EQ(RunGame(engine, o), 0);
  EXPECT_TRUE(engine.log().Contains("worksite: settings and controls reset to their defaults"));
  EXPECT_FALSE(std::filesystem::exists(dir / GameSettings::kFileName));
  EXPECT_FALSE(std::filesystem::exists(dir / Bindings::kFileName));
  EXPECT_EQ(DisplaySettings::Of(engine).quality(), DisplaySettings::kDefaultQuality);
  EXPECT_FLOAT_EQ(AudioSystem::Of(engine).masterVolume(), 1.0f);
}

// A settings.cfg of 5 MB is one short line, and the game starts as it would without one.
TEST(SettingsRunTest, AHugeSettingsFileIsOneShortLineAndTheGameStarts) {
  test::TempDir dir;
  {
    std::ofstream out(dir / GameSettings::kFileName, std::ios::binary);
    // Each line is 19 characters of text plus 1000 bytes of 0xFF, so 5120 of them with newlines
    // make about 5.2 million bytes against a limit of 65536.
    const std::string line = "fullscreen on \x1b[31m" + std::string(1000, '\xff');
    for (int i = 0; i < 5 * 1024; ++i) out << line << '\n';
  }
  std::ofstream(dir / "play.txt") << "wait 0.2\npress ContinueButton\nwait 3.5\npress PlayButton\nquit\n";
  GameOptions o;
  o.headless = true;
  o.offline = true;
  o.dataDir = dir.path();
  o.inputScript = dir / "play.txt";
  Engine engine;
  engine.log().SetCapture(true);
  ASSERT_EQ(RunGame(engine, o), 0);
  int settingsLines = 0;
  for (const std::string& l : engine.log().lines()) {
    // A file line echoed into the log would be over 1000 characters long and break this bound.
    EXPECT_LT(l.size(), 200u);
    if (l.find("settings.cfg") != std::string::npos) ++settingsLines;
  }
  EXPECT_EQ(settingsLines, 1);
  EXPECT_TRUE(engine.log().Contains("settings.cfg is larger than 64 KiB, using the default settings"));
  // The file asks for fullscreen from its first line on, so false here shows that not even its
  // beginning was applied.
  EXPECT_FALSE(DisplaySettings::Of(engine).fullscreen());
}

}  // namespace
}  // namespace ws
