/*
 * Checks the text form of input scripts and how a parsed script plays on a live engine. The parse
 * tests give text to InputScript::Parse and look at the resulting commands or at the message left
 * in the error string. The run tests attach a script to an engine that already shows scene A, step
 * frames, and compare the frame numbers that button listeners pushed into vectors. Showing scene A
 * uses up frame 1, so the first command of an attached script runs in frame 2; the expected frame
 * numbers below all build on that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "app/lib/InputScript.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

using Kind = InputScript::Command::Kind;

TEST(InputScriptParse, ReadsCommandsAndSkipsCommentsAndBlankLines) {
  std::string error;
  auto script = InputScript::Parse(
      "# a tour\n"
      "\n"
      "wait 1.5   # settle\n"
      "press Level 1 Button\n"
      "axis Throttle -0.5\n"
      "key Alpha7\n"
      "  quit\n",
      &error);
  ASSERT_TRUE(script) << error;
  const auto& c = script->commands();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_DOUBLE_EQ(c[0].value, 1.5);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].kind, Kind::Press);
  EXPECT_EQ(c[1].name, "Level 1 Button") << "a name is the rest of the line";
  EXPECT_EQ(c[2].kind, Kind::Axis);
  EXPECT_EQ(c[2].name, "Throttle");
  EXPECT_DOUBLE_EQ(c[2].value, -0.5);
  EXPECT_EQ(c[3].kind, Kind::Key);
  EXPECT_EQ(c[3].name, "Alpha7");
  EXPECT_EQ(c[4].kind, Kind::Quit);
  EXPECT_EQ(c[4].line, 7);
}

TEST(InputScriptParse, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : std::vector<Case>{
           {"jump 3", "line 1: unknown command 'jump'"},
           {"wait", "line 1: wait takes one number"},
           {"wait 1 2", "line 1: wait takes one number"},
           {"wait soon", "line 1: wait needs a number"},
           {"wait -1", "line 1: wait needs a number"},
           {"wait 1\n\npress", "line 3: press needs"},
           {"axis Throttle", "line 1: axis takes a name and a value"},
           {"axis Throttle 1.5", "line 1: axis value must be"},
           {"axis Throttle fast", "line 1: axis value must be"},
           {"key", "line 1: key takes one key name"},
           {"key A B", "line 1: key takes one key name"},
           {"quit now", "line 1: quit takes nothing"},
           {"until", "line 1: until needs the text"},
           {"wait 1x", "line 1: wait needs a number"},
       }) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, &error)) << c.text;
    // Compares only the start of the message, which pins the line number and the complaint and
    // leaves the rest of the wording free.
    EXPECT_TRUE(error.starts_with(c.error)) << c.text << " gave: " << error;
  }
}

TEST(InputScriptParse, MessagesShowAShortStartOfTheLineOnce) {
  const std::string huge(1'000'000, 'x');
  struct Case {
    std::string text;
    std::string error;  // the whole message
  };
  // Quoted text is cut after 60 characters and then gets "...". In the "wait" row the word and its
  // space take 5 of the 60, which leaves 55 x's. An unknown command quotes its word alone, so the
  // huge argument after "frobnicate" does not show. The bytes 0x01 and 0x7f come out as '?'.
  for (const Case& c : std::vector<Case>{
           {"jump 3", "line 1: unknown command 'jump'"},
           {huge + " 3", "line 1: unknown command '" + std::string(60, 'x') + "...'"},
           {"wait 1\nfrobnicate " + huge, "line 2: unknown command 'frobnicate'"},
           {"wait " + huge, "line 1: wait needs a number of seconds, 0 or more: wait " + std::string(55, 'x') + "..."},
           {"key A\x01\x7f B", "line 1: key takes one key name: key A?? B"},
       }) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, &error));
    // Whole-message equality: a second copy of the line anywhere in the message would fail here,
    // where a prefix check would let it through.
    EXPECT_EQ(error, c.error);
  }
}

// A scene with a button that counts its clicks, another that is disabled, and
// one that loads a second scene with a button of its own.
class InputScriptRun : public test::EngineTest {
 protected:
  InputScriptRun() {
    engine.sceneManager().Register("A", [this](Engine& e, ws::Scene&) {
      go = &e.CreateObject("Go").AddComponent<Button>();
      go->AddListener([this] { goClicks.push_back(engine.time().frameCount); });
      e.CreateObject("Off").AddComponent<Button>().SetEnabled(false);
      // Copied into the listener as a pointer, since the click comes long after this builder and
      // its parameter are gone.
      Engine* eng = &e;
      e.CreateObject("ToB").AddComponent<Button>().AddListener([eng] { eng->LoadScene("B"); });
    });
    engine.sceneManager().Register("B", [this](Engine& e, ws::Scene&) {
      e.CreateObject("InB").AddComponent<Button>().AddListener(
          [this] { inBClicks.push_back(engine.time().frameCount); });
    });
    engine.LoadSceneNow("A");
    Frames(1);  // on screen
  }
  // A failed ASSERT_TRUE leaves only this helper, not the calling test, which then runs on with no
  // script attached.
  void Attach(const char* text) {
    std::string error;
    auto script = InputScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    InputScript::Attach(engine, std::move(*script));
  }
  // Both parts matter: a script's own "quit" also requests an end, but with exit code 0.
  bool failed() { return engine.application().quitRequested() && engine.application().exitCode() == 3; }

  Button* go = nullptr;
  std::vector<std::uint64_t> goClicks;
  std::vector<std::uint64_t> inBClicks;
};

TEST_F(InputScriptRun, WaitsCountUnscaledTime) {
  Attach("wait 3\npress Go");
  // Scaled time stands still from here on, so a wait counted in it would never end and the press
  // would never come.
  engine.time().timeScale = 0.0f;  // a held game does not hold the script
  Seconds(2.98);
  EXPECT_TRUE(goClicks.empty()) << "not yet at 2.98 s";
  Seconds(0.04);
  // Reached in frame 2, so the first frame to begin 3 s later is frame 182.
  EXPECT_EQ(goClicks, (std::vector<std::uint64_t>{182}));
}

TEST_F(InputScriptRun, EachPressTakesAFrame) {
  Attach("press Go\npress Go\nwait 0.5\npress Go");
  Frames(2);
  EXPECT_EQ(goClicks, (std::vector<std::uint64_t>{2, 3}));
  Seconds(1);
  EXPECT_EQ(goClicks.size(), 3u);
}

TEST_F(InputScriptRun, AxesHoldUntilChangedAndKeysGoDownInTheirFrame) {
  // The axis and the key take effect in the same frame, since neither uses up a frame as a press
  // does. The wait counts from there: the checks below fall about 0.97 s and 1.07 s later, on
  // either side of the change to -0.25.
  Attach("axis Throttle 1\nkey Alpha8\nwait 1\naxis Throttle -0.25");
  Frames(1);
  TouchControls& input = TouchControls::Of(engine);
  EXPECT_TRUE(input.GetKeyDown("Alpha8")) << "down in the frame of the command";
  Frames(1);
  EXPECT_FALSE(input.GetKeyDown("Alpha8")) << "for one frame";
  Seconds(0.95);
  EXPECT_FLOAT_EQ(input.GetAxis("Throttle"), 1.0f);
  Seconds(0.1);
  EXPECT_FLOAT_EQ(input.GetAxis("Throttle"), -0.25f);
}

TEST_F(InputScriptRun, APressWaitsForAFreshSceneToShow) {
  // Frame 2 clicks ToB, frame 3 passes without a click, and frame 4 clicks InB.
  Attach("press ToB\npress InB");
  Frames(1);
  EXPECT_EQ(engine.activeScene().name, "B");
  Frames(1);
  EXPECT_TRUE(inBClicks.empty()) << "its scene has not started yet";
  Frames(1);
  EXPECT_EQ(inBClicks, (std::vector<std::uint64_t>{4}));
  // A button that is missing while its scene comes up must not be taken for the missing-button
  // failure, which would request a quit.
  EXPECT_FALSE(engine.application().quitRequested());
}

// Presses `name` as the second command, then the counting button.
class InputScriptFailure : public InputScriptRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(InputScriptFailure, PressingWhatIsNotOnScreenEndsTheRun) {
  const std::string name = GetParam();
  Attach(("wait 0.1\npress " + name + "\npress Go").c_str());
  Seconds(0.5);
  EXPECT_TRUE(failed());
  EXPECT_TRUE(engine.log().Contains("input script line 2: no active, enabled button named '" + name + "'"));
  EXPECT_TRUE(goClicks.empty()) << "nothing after the failure";
}
// "Off" exists in scene A but is disabled, while "Nothing" has no object at all; both must give
// the same message.
INSTANTIATE_TEST_SUITE_P(DisabledOrMissing, InputScriptFailure, ::testing::Values("Off", "Nothing"));

TEST_F(InputScriptRun, AMissingButtonOfAHugeNameIsNamedByItsStart) {
  const std::string name(1'000'000, 'n');
  Attach(("press " + name).c_str());
  Frames(1);
  EXPECT_TRUE(failed());
  EXPECT_TRUE(
      engine.log().Contains("input script line 1: no active, enabled button named '" + std::string(60, 'n') + "...'"));
}

TEST_F(InputScriptRun, QuitEndsTheRunWithSuccess) {
  // The press after "quit" is the probe: half a second of frames follows the quit, and no click
  // may be counted.
  Attach("wait 0.5\nquit\npress Go");
  Seconds(1);
  EXPECT_TRUE(engine.application().quitRequested());
  EXPECT_EQ(engine.application().exitCode(), 0);
  EXPECT_TRUE(goClicks.empty());
}

// "until" reads the screen: it holds the script until a shown text holds the words.
TEST_F(InputScriptRun, UntilWaitsForTheWordsOnScreenThenGoesOnInTheSameFrame) {
  GameObject& label = engine.CreateObject("Line");
  Text& line = label.AddComponent<Text>();
  line.text = "Step 1/2: Drive";
  Attach("until Step 2/2\npress Go\n");
  Frames(5);
  EXPECT_TRUE(goClicks.empty()) << "not yet: the line still says step 1";
  line.text = "Step 2/2: Park";
  label.SetActive(false);
  Frames(3);
  EXPECT_TRUE(goClicks.empty()) << "a hidden text is not read";
  label.SetActive(true);
  // Read before stepping, so frame + 1 is the first frame in which the text is both active and
  // holds the words.
  const auto frame = engine.time().frameCount;
  Frames(1);
  ASSERT_EQ(goClicks.size(), 1u);
  EXPECT_EQ(goClicks[0], frame + 1) << "the press follows in the frame the words show";
}

}  // namespace
}  // namespace ws
