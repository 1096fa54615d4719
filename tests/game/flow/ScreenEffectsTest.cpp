/*
 * Covers three timed screen effects: an instruction panel that hides itself, a fade that swaps two
 * animator flags, and text typed letter by letter. Each call acts at once and leaves a routine
 * waiting on scaled game time, so the waits stand still when timeScale is 0. The tests step the
 * engine by frames or seconds and look just before and just after a deadline. The count of active
 * routines shows whether a wait has ended even when nothing on screen changes.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "game/flow/AutoType.h"
#include "game/flow/Fader.h"
#include "game/flow/RunTimeInst.h"
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

using test::EngineTest;

// The instruction panel as the gameplay scene builds it: hidden until shown.
class InstructionTest : public EngineTest {
 protected:
  // The initialisers run in declaration order: the line needs the panel object as its parent, and
  // the component under test is added once both exist.
  GameObject& panelObject = engine.CreateObject("InstPanel");
  Image& panel = panelObject.AddComponent<Image>();
  GameObject& lineObject = engine.CreateObject("InstText", &panelObject.transform());
  Text& line = lineObject.AddComponent<Text>();
  RunTimeInst& inst = panelObject.AddComponent<RunTimeInst>();

  InstructionTest() {
    panel.SetEnabled(false);
    lineObject.SetActive(false);
  }
  // Both predicates demand that image and line agree. With only one of them switched, shown() and
  // hidden() are both false and either check fails.
  bool shown() const { return panel.enabled() && lineObject.activeSelf(); }
  bool hidden() const { return !panel.enabled() && !lineObject.activeSelf(); }
};

TEST_F(InstructionTest, ShowsAtOnceAndHidesAfterItsTime) {
  inst.ShowInst("Drive the Loader to the colonial house", 4);
  EXPECT_TRUE(shown());
  EXPECT_EQ(line.text, "Drive the Loader to the colonial house");
  // A frame is 1/60 s, so the 0.02 s that follows is about one frame, and the two checks bracket
  // the hide at 4 s.
  Seconds(3.98);
  EXPECT_TRUE(shown());
  Seconds(0.02);
  EXPECT_TRUE(hidden());
  EXPECT_EQ(line.text, "Drive the Loader to the colonial house") << "hiding leaves the text";
}

TEST_F(InstructionTest, ALaterCallDoesNotCancelTheEarlierHide) {
  inst.ShowInst("Dig the damaged spot", 8);
  Seconds(2);
  // Called at 2 s with a wait of 10 s, so its own hide is due at 12 s. The first call's hide at 8
  // s still stands, because a new call starts another routine without stopping the running one.
  inst.ShowInst("Dump the mud on the highlighted place", 10);
  EXPECT_EQ(line.text, "Dump the mud on the highlighted place");
  Seconds(5.98);
  EXPECT_TRUE(shown());
  Seconds(0.02);
  EXPECT_TRUE(hidden()) << "hidden at 8 s by the first call";
  EXPECT_EQ(line.text, "Dump the mud on the highlighted place");
  Seconds(4);
  EXPECT_TRUE(hidden()) << "the second hide at 12 s changes nothing";
  EXPECT_EQ(engine.routines().activeCount(), 0);

  // Each routine hides whatever shows when its own time is up.
  inst.ShowInst("first", 5);
  Seconds(4);
  // Called at 4 s, this text would last until 14 s by its own wait, but the first routine hides it
  // at 5 s, one second after it appeared.
  inst.ShowInst("second", 10);
  Seconds(1);
  EXPECT_TRUE(hidden());
  EXPECT_EQ(line.text, "second");
}

TEST_F(InstructionTest, ZeroSecondsHidesInTheNextFrame) {
  inst.ShowInst("Park the excavator", 0);
  EXPECT_TRUE(shown());
  // Even a wait of zero gives up one frame, so the panel is visible when ShowInst returns.
  Frames(1);
  EXPECT_TRUE(hidden());
}

TEST_F(InstructionTest, StaysUpWhileTimeIsStopped) {
  engine.time().timeScale = 0.0f;  // the briefing is open
  inst.ShowInst("Carry the pipe to its place", 4);
  // Frames keep running here but scaled time does not advance, so none of the 4 s is used up and
  // the full wait is still due afterwards.
  Seconds(30);
  EXPECT_TRUE(shown());
  engine.time().timeScale = 1.0f;
  Seconds(3.98);
  EXPECT_TRUE(shown());
  Seconds(0.02);
  EXPECT_TRUE(hidden());
}

TEST_F(InstructionTest, AMissingPartLeavesOnlyItsStepUndone) {
  // No text on the line.
  engine.Destroy(line);
  Frames(1);
  inst.ShowInst("x", 1);
  EXPECT_TRUE(shown());
  Seconds(1);
  EXPECT_TRUE(hidden());

  // No child and no image at all.
  RunTimeInst& bare = engine.CreateObject("Bare").AddComponent<RunTimeInst>();
  bare.ShowInst("y", 1);
  Seconds(1);
  EXPECT_EQ(engine.routines().activeCount(), 0);
}

TEST_F(InstructionTest, TheHideGoesWithThePanel) {
  inst.ShowInst("Walk into the bulldozer's hand", 3);
  Seconds(1);
  engine.Destroy(panelObject);
  Frames(1);
  EXPECT_EQ(engine.routines().activeCount(), 0);
  // Steps well past the moment the hide was due at 3 s, so a routine that had outlived the panel
  // would run into destroyed objects here.
  Seconds(3);
}

class FaderTest : public EngineTest {
 protected:
  GameObject& screen = engine.CreateObject("Fade");
  Animator& animator = screen.AddComponent<Animator>();
  Fader& fader = screen.AddComponent<Fader>();
  // Each predicate needs exactly one flag set, so both flags on or both off satisfies neither.
  // fadedOut() is therefore stricter than the opposite of fadedIn().
  bool fadedIn() const { return animator.GetBool("FadeIN") && !animator.GetBool("FadeOut"); }
  bool fadedOut() const { return !animator.GetBool("FadeIN") && animator.GetBool("FadeOut"); }
};

TEST_F(FaderTest, FadeInHoldsForTheTimeThenTheFlagsSwap) {
  // With this flag already on, FadeMe has to clear it as well as set the other; setting "FadeIN"
  // alone would fail the next check.
  animator.SetBool("FadeOut", true);  // left over from an earlier fade
  fader.FadeMe(4);
  EXPECT_TRUE(fadedIn());
  Seconds(3.98);
  EXPECT_TRUE(fadedIn());
  Seconds(0.02);
  EXPECT_TRUE(fadedOut());
  Seconds(5);
  EXPECT_TRUE(fadedOut());
}

TEST_F(FaderTest, HoldsWhileTimeIsStopped) {
  fader.FadeMe(4);
  Seconds(2);
  engine.time().timeScale = 0.0f;
  Seconds(10);
  EXPECT_TRUE(fadedIn());
  engine.time().timeScale = 1.0f;
  // Two seconds before the stop and two after make up the 4 s hold. The ten seconds in between do
  // not count.
  Seconds(2);
  EXPECT_TRUE(fadedOut());
}

TEST_F(FaderTest, WithoutAnAnimatorNothingHappens) {
  GameObject& bareObject = engine.CreateObject("Bare");
  Fader& bare = bareObject.AddComponent<Fader>();
  bare.FadeMe(1);
  EXPECT_EQ(bareObject.GetComponent<Animator>(), nullptr) << "no animator is made up";
  // The wait runs all the same and ends on time, touching nothing.
  Seconds(0.98);
  EXPECT_EQ(engine.routines().activeCount(), 1);
  Seconds(0.02);
  EXPECT_EQ(engine.routines().activeCount(), 0);
  EXPECT_EQ(bareObject.GetComponent<Animator>(), nullptr);
  EXPECT_FALSE(animator.GetBool("FadeIN") || animator.GetBool("FadeOut")) << "another object's animator is not used";
  EXPECT_TRUE(logLines().empty());
}

class AutoTypeTest : public EngineTest {
 protected:
  GameObject& holder = engine.CreateObject("Typer");
  AutoType& typer = holder.AddComponent<AutoType>();
  Text& txt = engine.CreateObject("Line").AddComponent<Text>();
  // Frames from one character to the next at the default pause: one frame,
  // then 0.2 s.
  static constexpr int kLetterFrames = 13;
};

TEST_F(AutoTypeTest, TypesOneCharacterAtATime) {
  EXPECT_EQ(typer.letterPause, 0.2f);
  txt.text = "old";
  typer.typeText(txt, "Dig");
  EXPECT_EQ(typer.message, "Dig");
  EXPECT_EQ(txt.text, "D") << "the first character shows at once";
  // "D" appears in frame 0, "Di" in frame 13 and "Dig" in frame 26. The routine ends at frame 52,
  // two more letter steps after the last character.
  Frames(kLetterFrames - 1);
  EXPECT_EQ(txt.text, "D");
  Frames(1);
  EXPECT_EQ(txt.text, "Di");
  Frames(kLetterFrames);
  EXPECT_EQ(txt.text, "Dig");
  // The last character's own frame and pause, then one frame and pause more.
  Frames(2 * kLetterFrames - 1);
  EXPECT_EQ(engine.routines().activeCount(), 1);
  Frames(1);
  EXPECT_EQ(engine.routines().activeCount(), 0);
  EXPECT_EQ(txt.text, "Dig");
}

TEST_F(AutoTypeTest, AnEmptyMessageClearsTheTextAndTypesNothing) {
  txt.text = "old";
  typer.typeText(txt, "");
  EXPECT_EQ(txt.text, "");
  Seconds(1);
  EXPECT_EQ(txt.text, "");
  EXPECT_EQ(engine.routines().activeCount(), 0);
}

TEST_F(AutoTypeTest, StopsWhileTimeIsStoppedAndFollowsThePause) {
  typer.letterPause = 0.5f;
  typer.typeText(txt, "abc");
  engine.time().timeScale = 0.0f;
  Seconds(10);
  EXPECT_EQ(txt.text, "a");
  engine.time().timeScale = 1.0f;
  // One frame plus 0.5 s at 60 frames a second. The first letter was typed inside the call, so it
  // shows even though time stood still.
  Frames(1 + 30);
  EXPECT_EQ(txt.text, "ab");
}

TEST_F(AutoTypeTest, ANewMessageReplacesTheOneBeingTyped) {
  typer.typeText(txt, "first message");
  // The first letter shows at once and each 13 frames add one, so three steps give four letters,
  // "firs".
  Frames(3 * kLetterFrames);
  EXPECT_EQ(txt.text, "firs");
  // The old routine has to stop here. Both write to the same text, and the rest of "first message"
  // would otherwise be mixed into "next".
  typer.typeText(txt, "next");
  EXPECT_EQ(txt.text, "n");
  Seconds(10);
  EXPECT_EQ(txt.text, "next");
  EXPECT_EQ(typer.message, "next");
}

TEST_F(AutoTypeTest, MultiByteCharactersAreNeverShownHalfTyped) {
  // In UTF-8 "ö" and "ß" take two bytes each, so the word is 7 bytes but 5 steps. Adding one byte
  // at a time would show a broken character after "Gr".
  typer.typeText(txt, "Größe");
  EXPECT_EQ(txt.text, "G");
  Frames(kLetterFrames);
  EXPECT_EQ(txt.text, "Gr");
  Frames(kLetterFrames);
  EXPECT_EQ(txt.text, "Grö");
  Seconds(5);
  EXPECT_EQ(txt.text, "Größe");
}

TEST_F(AutoTypeTest, TypingEndsWhenTheTextGoes) {
  const std::string line = "a long line of text";
  typer.typeText(txt, line);
  Frames(kLetterFrames);
  ASSERT_EQ(txt.text, "a ");
  // The routine runs on the typer's object, not on the text's, so destroying the text does not end
  // it by itself. txt is a plain reference and must not be read from here on.
  engine.Destroy(txt.gameObject());
  Frames(1);  // the text goes at the end of this frame
  // Typing on would take the other 17 letters, over 3 s; the routine ends at
  // the next letter, when it finds the text gone.
  Frames(kLetterFrames - 2);
  EXPECT_EQ(engine.routines().activeCount(), 1) << "not yet: the letter's pause is still running";
  Frames(1);
  EXPECT_EQ(engine.routines().activeCount(), 0);
}

}  // namespace
}  // namespace ws
