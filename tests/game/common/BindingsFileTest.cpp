/*
 * Takes the controls file through its whole life: a table of bindings is changed, saved, loaded
 * back and, in the first test, fed to a device source to prove that the new keys drive the game.
 * Loading is forgiving: a bad line costs that line and a log entry, and a file that cannot be used
 * gives the default table. Edits and saves are strict instead and report refusal by returning
 * false. The tests share one temporary folder per fixture and read the captured log to see what
 * was reported.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "GameControlsFixture.h"
#include "TempDir.h"
#include "platform/input/Bindings.h"
#include "platform/input/DeviceBindingsSource.h"
#include "platform/input/TouchControls.h"

namespace ws {
namespace {

using namespace std::string_literals;

// Binary mode keeps the CRLF endings and raw bytes as written, and the string_view carries its
// length, so a zero byte inside the text does not cut it short. The stream is a temporary, so the
// file is closed when the statement ends.
void WriteFile(const std::filesystem::path& p, std::string_view text) { std::ofstream(p, std::ios::binary) << text; }

class BindingsFileTest : public test::GameControlsTest {
 protected:
  // Must stay declared before the path below, which is built from it during construction.
  test::TempDir dir{"controls"};
  std::filesystem::path file = dir / Bindings::kFileName;
};

TEST_F(BindingsFileTest, RemapSaveAndReloadDrivesTheNewKey) {
  Bindings b = Defaults();
  // Moves the arm from R to I. The two calls after it take Escape away from Start and give it to
  // X, so the reloaded file must carry a rebind, a removal and an addition.
  ASSERT_TRUE(b.Rebind(InputDevice::Key, "R", "I"));
  b.Unbind(InputDevice::PadButton, "Start");
  ASSERT_TRUE(b.Add(Binding::ButtonPress("X", "Escape")));
  ASSERT_TRUE(b.Save(file));

  auto& device =
      TouchControls::Of(engine).AddSource<DeviceBindingsSource>(Bindings::Load(file, engine.log(), Defaults()));
  device.OnKey("I", true);
  Frames(1);
  EXPECT_EQ(TouchControls::Of(engine).GetAxis("ExcvatorArm"), 1.0f);
  device.OnKey("I", false);
  device.OnKey("R", true);
  device.OnGamepadButton("Start", true);
  Frames(1);
  EXPECT_EQ(TouchControls::Of(engine).GetAxis("ExcvatorArm"), 0.0f);
  EXPECT_FALSE(TouchControls::Of(engine).GetKeyDown("Escape"));
  device.OnGamepadButton("X", true);
  Frames(1);
  EXPECT_TRUE(TouchControls::Of(engine).GetKeyDown("Escape"));
  // A file written by Save must load without a single complaint.
  EXPECT_TRUE(logLines().empty());
}

TEST_F(BindingsFileTest, SaveAndLoadKeepTheWholeTable) {
  Bindings b = Defaults();
  b.SetDeadZone(0.15f);
  b.SetSnapThreshold(0.85f);
  ASSERT_TRUE(b.Save(file));
  const Bindings back = Bindings::Load(file, engine.log(), Defaults());
  EXPECT_EQ(back.all(), b.all());
  // Compared exactly, so the text form has to bring back the same float, not a rounded neighbour.
  EXPECT_EQ(back.deadZone(), 0.15f);
  EXPECT_EQ(back.snapThreshold(), 0.85f);
  EXPECT_FALSE(std::filesystem::exists(dir / "controls.cfg.tmp"));
}

// W starts with Throttle and WalkY and R with ExcvatorArm. After the swap R lists Throttle then
// WalkY, in that order, and W has ExcvatorArm, so neither key ends up empty.
TEST_F(BindingsFileTest, RebindSwapsSoNoActionLosesItsKey) {
  Bindings b = Defaults();
  ASSERT_TRUE(b.Rebind(InputDevice::Key, "W", "R"));
  std::vector<std::string> r, w;
  b.ForEach(InputDevice::Key, "R", [&](const Binding& x) { r.push_back(x.axis); });
  b.ForEach(InputDevice::Key, "W", [&](const Binding& x) { w.push_back(x.axis); });
  EXPECT_EQ(r, (std::vector<std::string>{"Throttle", "WalkY"}));
  EXPECT_EQ(w, (std::vector<std::string>{"ExcvatorArm"}));

  // A snapshot to prove that refused edits change nothing. Banana is no key, and W is a key name
  // but not a pad button, so both rebinds fail.
  const auto before = b.all();
  EXPECT_FALSE(b.Rebind(InputDevice::Key, "W", "Banana"));
  EXPECT_FALSE(b.Rebind(InputDevice::PadButton, "Start", "W"));
  EXPECT_EQ(b.all(), before);
  // Held keys must give exactly +-1, so half values are refused.
  EXPECT_FALSE(b.Add(Binding::KeyAxis("K", "Throttle", 0.5f)));
  EXPECT_FALSE(b.Add(Binding::KeyPress("K", "NotAKey")));
  EXPECT_FALSE(b.Add(Binding::KeyAxis("K", "../etc/passwd", 1)));
  EXPECT_EQ(b.all(), before);
}

TEST_F(BindingsFileTest, BadLinesAreSkippedWithALogLineAndGoodOnesKept) {
  // The s suffix at the end matters: it makes a std::string that keeps the text after the zero
  // byte, which a plain literal would lose. The first line also has a byte order mark and a CRLF
  // ending, which must not cost a log entry.
  WriteFile(file,
            "\xEF\xBB\xBF# my controls\r\n"
            "key I ExcvatorArm +1\r\n"
            "key Banana Throttle +1\n"
            "key K Throttle 0.5\n"
            "key K Throttle\n"
            "key K Throttle +1 extra\n"
            "key K press Banana\n"
            "key K ../../etc/passwd +1\n"
            "padaxis LeftY press Escape\n"
            "padaxis RightY ExcvatorArm -1 snap\n"
            "mouse Left Throttle +1\n"
            "deadzone lots\n"
            "deadzone 5\n"
            "button Start press Escape   # pause\n"
            "key \x01\x02\xff Throttle +1\n"
            "key J Throttle -1\0hidden\n"
            "\n"s);
  const Bindings b = Bindings::Load(file, engine.log(), Defaults());
  // Three lines of the file survive: 2, 10 and 14. Nothing from the default table is mixed in once
  // the file has a usable binding.
  EXPECT_EQ(b.all(), (std::vector<Binding>{Binding::KeyAxis("I", "ExcvatorArm", 1),
                                           Binding::PadAxis("RightY", "ExcvatorArm", -1, true),
                                           Binding::ButtonPress("Start", "Escape")}));
  EXPECT_EQ(b.deadZone(), Bindings::kDefaultDeadZone);
  for (int line : {3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 15, 16})
    EXPECT_TRUE(engine.log().ContainsPrefix("controls: controls.cfg:" + std::to_string(line) + ": skipped"))
        << "line " << line;
  // Twelve numbers in the list and twelve log lines in all, so the comment, the blank line and the
  // good lines stay quiet.
  EXPECT_EQ(logLines().size(), 12u);
  for (const auto& l : logLines())
    for (char c : l) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << l;  // raw bytes never reach the log
}

TEST_F(BindingsFileTest, FilesThatCannotBeUsedGiveTheDefaults) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* logPrefix;  // null: quiet
  };
  const std::filesystem::path p = file;
  // The folder and the fifo have to be recognised by file type before reading: opening a fifo to
  // read normally blocks until a writer appears, which would hang the test.
  const Case cases[] = {
      {"missing", [] {}, nullptr},
      {"empty", [&] { WriteFile(p, ""); }, "controls: controls.cfg has no usable binding"},
      {"only junk", [&] { WriteFile(p, std::string(4000, '\x7f')); }, "controls: controls.cfg has no usable binding"},
      {"too large", [&] { WriteFile(p, std::string(200 * 1024, '#')); }, "controls: controls.cfg is too large"},
      {"a folder", [&] { std::filesystem::create_directory(p); }, "controls: controls.cfg is not a regular file"},
      {"a fifo", [&] { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "controls: controls.cfg is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears whatever the case before left under this name, a folder included.
    std::filesystem::remove_all(p);
    // Two neighbouring cases expect the same message, so a line left from the first would let the
    // second pass wrongly.
    engine.log().ClearCaptured();
    c.make();
    const Bindings b = Bindings::Load(p, engine.log(), Defaults());
    EXPECT_EQ(b.all(), Defaults().all());
    if (c.logPrefix)
      EXPECT_TRUE(engine.log().ContainsPrefix(c.logPrefix));
    else
      EXPECT_TRUE(logLines().empty());
  }
}

TEST_F(BindingsFileTest, SaveReportsAFolderItCannotWrite) {
  std::filesystem::create_directory(file);  // the name is taken by a folder
  EXPECT_FALSE(Defaults().Save(file));
  // A failed save must clean up after itself too.
  EXPECT_FALSE(std::filesystem::exists(dir / "controls.cfg.tmp"));
}

}  // namespace
}  // namespace ws
