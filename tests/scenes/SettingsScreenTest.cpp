/*
 * Tests the settings screen by clicking its buttons in the real menus, and the settings file's
 * loader on its own. A press changes the live display, sound or key bindings, the labels follow,
 * and the change is written to a file in the test's temporary folder, so the checks compare live
 * system, label and file. The fixture's order matters: preferences, controls, input source and
 * folder are in place before a scene loads. The loader tests need no scene: they write a file,
 * load it and compare the resulting settings and the captured log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "EngineFixture.h"
#include "TempDir.h"
#include "game/common/GameControls.h"
#include "game/flow/GameSettings.h"
#include "game/flow/Preferences.h"
#include "game/flow/SettingsMenu.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/ControlRegistry.h"
#include "platform/input/DeviceBindingsSource.h"
#include "platform/input/TouchControls.h"
#include "platform/render/DisplaySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Scenes.h"

namespace ws {
namespace {

// The main menu with the game's control groups, a keyboard source as a
// window run has, and a data folder for the two files.
class SettingsScreenTest : public test::EngineTest {
 protected:
  // The preferences instance is shared by the whole process, so it is detached and reset before
  // anything reads it. The controls are registered before the device source, which starts from a
  // registry's defaults that would otherwise lack the game's actions. The folder is set before the
  // scene loads, so nothing the menu reads or writes falls outside it.
  SettingsScreenTest() {
    Preferences::Attach(nullptr);
    Preferences::ResetInstance();
    RegisterGameControls(engine);
    device = &TouchControls::Of(engine).AddSource<DeviceBindingsSource>(ControlRegistry::Of(engine).defaults());
    SettingsFiles::Of(engine).directory = dir.path();
    RegisterScenes(engine);
    engine.LoadSceneNow(SceneNames::kMainMenu);
    Frames(2);
  }
  // The instance outlives the fixture, so a level set by one test would otherwise reach the next.
  ~SettingsScreenTest() override { Preferences::ResetInstance(); }

  // Finds inactive objects too, and gives false when the name is unknown or the click is not
  // taken. The frame runs in either case, so a caller can check labels and files straight after.
  bool Press(const std::string& name) {
    GameObject* o = engine.Find(name, true);
    bool clicked = o && UiSystem::Of(engine).ClickObject(*o);
    Frames(1);
    return clicked;
  }
  // Nothing is checked for null on the way: the button must exist and have a direct child named
  // Label that carries a Text.
  std::string Label(const std::string& button) {
    return engine.Find(button, true)->transform().Find("Label")->gameObject().GetComponent<Text>()->text;
  }
  // Reads the file afresh on each call. A file that cannot be opened gives an empty string, so a
  // search in it simply finds nothing.
  std::string File(const char* name) {
    std::ifstream in(dir / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  SettingsMenu& Menu() { return *engine.Find("SettingsPanel", true)->GetComponent<SettingsMenu>(); }

  // Holds both the settings file and the bindings file, so each test starts with neither.
  test::TempDir dir;
  // Not owned: the source belongs to the engine's TouchControls. Tests feed it key events as a
  // window would.
  DeviceBindingsSource* device = nullptr;
};

TEST_F(SettingsScreenTest, DisplayAndSoundChangeAtOnceAndAreSaved) {
  ASSERT_TRUE(Press("SettingsButton"));
  ASSERT_TRUE(engine.Find("SettingsPanel", true)->activeInHierarchy());
  EXPECT_EQ(Label("SettingsWindowButton"), "Window");
  EXPECT_EQ(Label("SettingsQualityButton"), "Medium");

  ASSERT_TRUE(Press("SettingsWindowButton"));
  EXPECT_TRUE(DisplaySettings::Of(engine).fullscreen());
  EXPECT_EQ(Label("SettingsWindowButton"), "Fullscreen");
  // The button steps through the qualities and wraps round: Medium to High here, then High to Low
  // on the next press.
  ASSERT_TRUE(Press("SettingsQualityButton"));
  EXPECT_EQ(DisplaySettings::Of(engine).quality(), RenderQuality::High);
  ASSERT_TRUE(Press("SettingsQualityButton"));
  EXPECT_EQ(DisplaySettings::Of(engine).quality(), RenderQuality::Low);

  // Each press takes a tenth off: from 1.0, three presses leave 0.7, shown as 70%.
  for (int i = 0; i < 3; ++i) Press("MasterDownButton");
  EXPECT_FLOAT_EQ(AudioSystem::Of(engine).masterVolume(), 0.7f);
  EXPECT_EQ(engine.Find("MasterValue", true)->GetComponent<Text>()->text, "70%");
  for (int i = 0; i < 12; ++i) Press("EffectsDownButton");  // stops at silence
  EXPECT_FLOAT_EQ(AudioSystem::Of(engine).effectsVolume(), 0.0f);
  // Ten of the twelve presses reach zero and the last two must not count. One press up therefore
  // gives 0.1; a volume that had run on to -0.2 would still be below zero.
  Press("EffectsUpButton");
  EXPECT_FLOAT_EQ(AudioSystem::Of(engine).effectsVolume(), 0.1f);

  // No save button was pressed: the file already follows the changes. The newline in each search
  // pins the whole value, so 0.7 does not match a longer number such as 0.70001.
  const std::string saved = File(GameSettings::kFileName);
  EXPECT_NE(saved.find("fullscreen on\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("quality low\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("master_volume 0.7\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("effects_volume 0.1\n"), std::string::npos) << saved;
  // Reading the file back must give exactly the settings in use, which also covers the fields not
  // searched for above.
  const GameSettings loaded = GameSettings::Load(dir / GameSettings::kFileName, engine.log());
  EXPECT_EQ(loaded, SettingsFiles::Of(engine).current);

  ASSERT_TRUE(Press("SettingsBackButton"));
  EXPECT_FALSE(engine.Find("SettingsPanel", true)->activeInHierarchy());
  EXPECT_TRUE(engine.Find(ButtonNames::kPlay, true)->activeInHierarchy());
}

TEST_F(SettingsScreenTest, ANewKeyIsPressedConflictsAreSaidAndDefaultsComeBack) {
  Press("SettingsButton");
  SettingsMenu& menu = Menu();
  const auto& groups = ControlRegistry::Of(engine).groups();
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(engine.Find("ControlsGroup", true)->GetComponent<Text>()->text, groups[0].name);
  const ControlAction& first = groups[0].actions[0];
  EXPECT_EQ(engine.Find("Action0", true)->GetComponent<Text>()->text, first.label);
  // Kept as a copy of the text, since the label changes below and the reset at the end must bring
  // this key back.
  const std::string oldKey = Label("RemapKey0");

  // The key goes to the screen, not to the game, while it waits.
  ASSERT_TRUE(Press("RemapKey0"));
  EXPECT_TRUE(menu.capturing());
  EXPECT_EQ(Label("RemapKey0"), "...");
  device->OnKey("I", true);
  Frames(1);
  EXPECT_FALSE(menu.capturing());
  EXPECT_EQ(Label("RemapKey0"), "I");
  EXPECT_EQ(TouchControls::Of(engine).GetAxis(first.axis), 0.0f) << "the captured key drove nothing";
  device->OnKey("I", false);
  EXPECT_NE(File(Bindings::kFileName).find("key I " + first.axis), std::string::npos);

  // A key that already did something else swaps with the old one, and the screen says so.
  const ControlAction& second = groups[0].actions[1];
  const std::string secondKey = Label("RemapKey1");
  Press("RemapKey1");
  ASSERT_TRUE(menu.Capture(InputDevice::Key, "I"));
  EXPECT_EQ(Label("RemapKey1"), "I");
  EXPECT_EQ(Label("RemapKey0"), secondKey);
  EXPECT_NE(menu.statusText().find("it did " + first.label), std::string::npos) << menu.statusText();
  EXPECT_NE(engine.Find("SettingsStatus", true)->GetComponent<Text>()->text.find(second.label), std::string::npos);

  // Escape cancels a wait; the pad column waits for the pad only.
  Press("RemapPad0");
  EXPECT_FALSE(menu.Capture(InputDevice::Key, "J")) << "a key is no answer for the gamepad column";
  // The refused J left the wait open, so there is still something to cancel. True here means the
  // screen took the key, not that Escape was bound.
  EXPECT_TRUE(menu.Capture(InputDevice::Key, "Escape"));
  EXPECT_FALSE(menu.capturing());

  Press("ControlsNextButton");
  ASSERT_GT(groups.size(), 1u);
  EXPECT_EQ(engine.Find("ControlsGroup", true)->GetComponent<Text>()->text, groups[1].name);
  // Back to the first group, because RemapKey0 below must again stand for the action whose old key
  // was kept.
  Press("ControlsPrevButton");

  // Moves the volume off its default, so that the reset has a sound setting to undo as well as the
  // swapped keys.
  Press("MasterDownButton");
  ASSERT_TRUE(Press("ResetSettingsButton"));
  EXPECT_EQ(Label("RemapKey0"), oldKey);
  // The labels alone could be right while the game still used the old keys, so the live source's
  // whole set is compared with the defaults.
  EXPECT_EQ(device->bindings().all(), ControlRegistry::Of(engine).defaults().all());
  EXPECT_FLOAT_EQ(AudioSystem::Of(engine).masterVolume(), 1.0f);
  // A whole number is written without a decimal point: 1, not 1.0.
  EXPECT_EQ(File(GameSettings::kFileName).find("master_volume 1\n") != std::string::npos, true);
}

TEST_F(SettingsScreenTest, ThePauseMenuOpensItsOwnSettingsOverThePausedGame) {
  // The level is chosen before the load, as the mission scene starts from it.
  Preferences::Instance().SetLevel(1);
  engine.LoadSceneNow(SceneNames::kGamePlay);
  Frames(2);
  // The briefing comes first and has to be closed before the game can be paused.
  Press("CloseBriefingButton");
  ASSERT_TRUE(Press("PauseButton"));
  ASSERT_TRUE(Press(ButtonNames::kPauseSettings));
  EXPECT_TRUE(engine.Find("SettingsPanel", true)->activeInHierarchy());
  EXPECT_EQ(engine.time().timeScale, 0.0f) << "still paused";
  Press("SettingsBackButton");
  // Back leads to the pause menu that opened the settings, not straight into the game.
  EXPECT_TRUE(engine.Find("pnPause", true)->activeInHierarchy());
}

TEST_F(SettingsScreenTest, VsyncAmbienceAndAFullscreenKeyAreKept) {
  Press("SettingsButton");
  EXPECT_EQ(Label("SettingsVsyncButton"), "On");
  ASSERT_TRUE(Press("SettingsVsyncButton"));
  EXPECT_FALSE(DisplaySettings::Of(engine).vsync());
  EXPECT_EQ(Label("SettingsVsyncButton"), "Off");
  for (int i = 0; i < 3; ++i) Press("AmbienceDownButton");
  EXPECT_FLOAT_EQ(AudioSystem::Of(engine).ambienceVolume(), 0.7f);
  EXPECT_FLOAT_EQ(AudioSystem::Of(engine).effectsVolume(), 1.0f) << "the two groups are apart";
  EXPECT_EQ(engine.Find("AmbienceValue", true)->GetComponent<Text>()->text, "70%");
  std::string saved = File(GameSettings::kFileName);
  EXPECT_NE(saved.find("vsync off\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("ambience_volume 0.7\n"), std::string::npos) << saved;

  // F11 asks the window directly, not through the screen; the file keeps it all the same.
  DisplaySettings::Of(engine).SetFullscreen(true);
  // No Press runs a frame here, so one is run by hand to let the change be noticed and saved.
  Frames(1);
  saved = File(GameSettings::kFileName);
  EXPECT_NE(saved.find("fullscreen on\n"), std::string::npos) << saved;
  EXPECT_EQ(GameSettings::Load(dir / GameSettings::kFileName, engine.log()), SettingsFiles::Of(engine).current);
  // The screen was open while the window changed from outside. Closing and opening it again makes
  // the label show the present state.
  Press("SettingsBackButton");
  Press("SettingsButton");
  EXPECT_EQ(Label("SettingsWindowButton"), "Fullscreen");

  // A scripted run's settings last for the run only: the key is not saved either.
  SettingsFiles::Of(engine).save = false;
  // The file says fullscreen on, so a save of this change would alter it and the comparison of the
  // whole text would fail.
  DisplaySettings::Of(engine).SetFullscreen(false);
  Frames(1);
  EXPECT_EQ(File(GameSettings::kFileName), saved);
}

// Keys the game reads by their own name (C for the camera view, B for the
// briefing) have no binding; the screen shows them like any other.
TEST_F(SettingsScreenTest, EveryActionOfEveryGroupShowsItsKey) {
  Press("SettingsButton");
  const auto& groups = ControlRegistry::Of(engine).groups();
  // The Next press at the end of each round keeps the rows on the screen in step with groups[g].
  // The press after the last group must wrap to the first, since the search below counts its
  // presses from there.
  for (size_t g = 0; g < groups.size(); ++g) {
    SCOPED_TRACE(groups[g].name);
    for (size_t i = 0; i < groups[g].actions.size(); ++i)
      EXPECT_NE(Label("RemapKey" + std::to_string(i)), "-") << groups[g].actions[i].label;
    Press("ControlsNextButton");
  }
  for (size_t g = 0; g < groups.size(); ++g)
    if (groups[g].name == "Driving") {
      for (size_t i = 0; i < g; ++i) Press("ControlsNextButton");
      for (size_t i = 0; i < groups[g].actions.size(); ++i)
        if (groups[g].actions[i].label == "Camera view") {
          EXPECT_EQ(Label("RemapKey" + std::to_string(i)), "C");
        }
    }
}

TEST_F(SettingsScreenTest, AMissionPausesWhenTheWindowLosesFocusAndItsSoundWithIt) {
  Preferences::Instance().SetLevel(1);
  engine.LoadSceneNow(SceneNames::kGamePlay);
  Frames(2);
  // Still at the briefing: nothing runs to pause.
  engine.application().SetFocused(false);
  Frames(1);
  EXPECT_FALSE(engine.Find("pnPause", true)->activeInHierarchy());
  // The mixer can be silenced for lost focus alone, without a pause of the game. That is why the
  // mixer's state and the audio system's own are checked separately below.
  EXPECT_TRUE(AudioSystem::Of(engine).mixer().paused()) << "silent while the player is elsewhere";
  engine.application().SetFocused(true);
  Frames(1);
  EXPECT_FALSE(AudioSystem::Of(engine).mixer().paused());

  Press("CloseBriefingButton");
  Frames(5);
  // Time must be running first, or the zero time scale below would not show that losing focus
  // caused the pause.
  ASSERT_GT(engine.time().timeScale, 0.0f);
  engine.application().SetFocused(false);
  Frames(1);
  EXPECT_TRUE(engine.Find("pnPause", true)->activeInHierarchy());
  EXPECT_EQ(engine.time().timeScale, 0.0f);
  EXPECT_TRUE(AudioSystem::Of(engine).paused());
  engine.application().SetFocused(true);
  // Several frames, so that a resume triggered by the returning focus would have time to show.
  Frames(3);
  EXPECT_EQ(engine.time().timeScale, 0.0f) << "back at the window, the player resumes";
  // Focus is back, but the game's pause still holds the mixer. Only the Resume press releases
  // both.
  EXPECT_TRUE(AudioSystem::Of(engine).mixer().paused());
  ASSERT_TRUE(Press("ResumeButton"));
  EXPECT_GT(engine.time().timeScale, 0.0f);
  EXPECT_FALSE(AudioSystem::Of(engine).paused());
  EXPECT_FALSE(AudioSystem::Of(engine).mixer().paused());
}

TEST(GameSettingsFileTest, MissingFileGivesDefaultsAndBadLinesAreSkipped) {
  test::TempDir dir;
  Engine engine;
  engine.log().SetCapture(true);
  EXPECT_EQ(GameSettings::Load(dir / "none.cfg", engine.log()), GameSettings{});
  std::ofstream(dir / "s.cfg") << "# mine\nfullscreen on\nquality ultra\nmaster_volume 2\neffects_volume 0.5\nfov 90\n";
  const GameSettings s = GameSettings::Load(dir / "s.cfg", engine.log());
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(s.quality, DisplaySettings::kDefaultQuality);
  // The default and a value clamped to the top would both be 1, so it is the log line below that
  // shows 2 was skipped.
  EXPECT_FLOAT_EQ(s.masterVolume, 1.0f);
  EXPECT_FLOAT_EQ(s.effectsVolume, 0.5f);
  EXPECT_TRUE(engine.log().Contains("s.cfg line 3 skipped: quality ultra"));
  EXPECT_TRUE(engine.log().Contains("s.cfg line 4 skipped: master_volume 2"));
  EXPECT_TRUE(engine.log().Contains("s.cfg line 6 skipped: fov 90"));
  ASSERT_TRUE(s.Save(dir / "again.cfg"));
  EXPECT_EQ(GameSettings::Load(dir / "again.cfg", engine.log()), s);
}

// What reaches the log from a hostile settings.cfg is short and printable, and
// a file too large to be the player's is not read at all.
TEST(GameSettingsFileTest, HostileFilesGiveFewShortCleanLines) {
  // One file and what loading it must give. The fullscreen flag tells whether a good line in the
  // file still took effect: it is off by default, and stays off when the file is refused as a
  // whole.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::vector<std::string> lines;  // the whole log
    bool fullscreen;
  };
  // The returned function holds its own copy of the body, as it runs long after this call. Binary
  // mode writes the bytes unchanged, control bytes and line ends included.
  const auto text = [](std::string body) {
    return [body](const std::filesystem::path& f) { std::ofstream(f, std::ios::binary) << body; };
  };
  std::string many;
  for (int i = 0; i < 500; ++i) many += "volume " + std::to_string(i) + "\n";
  std::vector<std::string> manyLines;
  for (int i = 1; i <= 10; ++i)
    manyLines.push_back("settings.cfg line " + std::to_string(i) + " skipped: volume " + std::to_string(i - 1));
  manyLines.push_back("settings.cfg: 490 more lines skipped");
  // In the broken text each unprintable byte becomes one question mark, while [2J stays. The long
  // line is cut to 60 characters, the 8 of the word quality and its space plus 52 of u, and then
  // gets three dots. The NUL text needs its explicit length, as a plain literal would end at the
  // NUL. The byte-order mark is a literal of its own because its last hex escape would otherwise
  // take in the f of fullscreen.
  const std::vector<Case> cases{
      {"5 MB",
       [](const std::filesystem::path& f) {
         std::ofstream out(f, std::ios::binary);
         // With its newline each line is 1024 bytes, so 5 * 1024 of them make 5 MiB.
         const std::string line(1023, 'x');
         for (int i = 0; i < 5 * 1024; ++i) out << line << '\n';
       },
       {"settings.cfg is larger than 64 KiB, using the default settings"},
       false},
      {"just over 64 KiB",
       text("fullscreen on\n" + std::string(64 * 1024, '#')),
       {"settings.cfg is larger than 64 KiB, using the default settings"},
       false},
      {"a folder",
       [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
       {"settings.cfg is not a regular file, using the default settings"},
       false},
      {"control bytes and broken UTF-8",
       text("fullscreen on\nquality \x1b[2J\x07\xff\xfe\xc3\n"),
       {"settings.cfg line 2 skipped: quality ?[2J????"},
       true},
      {"a very long line",
       text("quality " + std::string(10000, 'u') + "\nfullscreen on\n"),
       {"settings.cfg line 1 skipped: quality " + std::string(52, 'u') + "..."},
       true},
      {"a NUL in a line",
       text(std::string("fullscreen o\0n\nfullscreen on\n", 28)),
       {"settings.cfg line 1 skipped: fullscreen o?n"},
       true},
      {"a byte-order mark",
       text("\xEF\xBB\xBF"
            "fullscreen on\n"),
       {},
       true},
      {"many bad lines", text(many + "fullscreen on\n"), manyLines, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder and engine for each case, so no file or log line carries over to the next.
    test::TempDir dir;
    Engine engine;
    engine.log().SetCapture(true);
    c.make(dir / GameSettings::kFileName);
    const GameSettings s = GameSettings::Load(dir / GameSettings::kFileName, engine.log());
    // The whole log is compared, in order, so one extra line fails as surely as a missing one.
    EXPECT_EQ(engine.log().lines(), c.lines);
    EXPECT_EQ(s.fullscreen, c.fullscreen);
  }
}

}  // namespace
}  // namespace ws
