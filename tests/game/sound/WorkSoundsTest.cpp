/*
 * Plays out work-site scenes in simulated time and checks when each sound starts, repeats, holds
 * or ends. The tests of moving parts build a few objects, attach a sound component, then change
 * what it follows: a joint's pose, a child, an animator trigger or the bucket's load. Time has to
 * run after such a change, through Steps, Frames or Seconds, before the counters or the source are
 * read. Where a sound compares with an earlier state, time also runs before the change, so that it
 * has a baseline.
 */
#include <gtest/gtest.h>

#include "game/excavation/Digging.h"
#include "game/sound/DigSound.h"
#include "game/sound/HammerSound.h"
#include "game/sound/HydraulicSound.h"
#include "game/sound/MagnetSound.h"
#include "game/sound/SiteAmbience.h"
#include "game/sound/SoundBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/excavation/ExcavationFixture.h"

namespace ws::test {
namespace {

class WorkSoundsTest : public ExcavationTest {
 protected:
  AudioSystem& audio = AudioSystem::Of(engine);
  // Counts the voices of the whole mixer, so a click whose button is already gone is still
  // counted.
  int Voices() { return audio.mixer().voiceCount(); }
};

// The whine outlasts the last movement: it still counts as moving after 5 quiet steps (0.10 s) and
// no longer after 7 (0.14 s). Only then does the source fade and stop.
TEST_F(WorkSoundsTest, WhineSoundsWhileAJointMovesAndFadesAfter) {
  GameObject& arm = Make("Arm");
  GameObject& joint = Make("Boom", &arm);
  auto& whine = arm.AddComponent<HydraulicSound>();
  whine.joints = {joint.transform()};
  Steps(3);
  EXPECT_FALSE(whine.source()->isPlaying()) << "standing still";

  for (int i = 0; i < 5; ++i) {
    joint.transform().SetLocalEulerAngles(Vec3(0.6f * static_cast<float>(i + 1), 0.0f, 0.0f));
    Steps(1);
  }
  EXPECT_TRUE(whine.moving());
  EXPECT_TRUE(whine.source()->isPlaying());
  Steps(5);  // 0.1 s: a pause between steps is not a stop
  EXPECT_TRUE(whine.moving());
  Steps(2);
  EXPECT_FALSE(whine.moving());
  Steps(10);
  EXPECT_FALSE(whine.source()->isPlaying()) << "faded out";

  // Only the position changes here, so comparing angles alone would miss it.
  joint.transform().SetLocalPosition(Vec3(0.0f, -0.05f, 0.0f));  // a ram slides
  Steps(1);
  EXPECT_TRUE(whine.source()->isPlaying());
}

// A press starts slowly (a fifth of a joint's step): the first step of the
// slowest arm, a tenth of a degree, already sounds; standing still stays silent.
TEST_F(WorkSoundsTest, TheFirstSmallStepOfATapSounds) {
  struct Case {
    const char* what;
    Vec3 from, to;
    bool sounds;
  };
  // The seam case turns by a tenth of a degree although the raw angles differ by 359.9, and the
  // last case sets a pose without changing it.
  const Case cases[] = {
      {"a tenth of a degree", Vec3(30.0f, 180.0f, 0.0f), Vec3(30.1f, 180.0f, 0.0f), true},
      {"a tenth across the seam", Vec3(359.95f, 0.0f, 0.0f), Vec3(0.05f, 0.0f, 0.0f), true},
      {"set again to the same", Vec3(30.0f, 180.0f, 0.0f), Vec3(30.0f, 180.0f, 0.0f), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& joint = Make("Boom");
    auto& whine = joint.AddComponent<HydraulicSound>();
    whine.joints = {joint.transform()};
    joint.transform().SetLocalEulerAngles(c.from);
    // These steps make c.from the baseline. If the jump to it counted as movement, the unchanged
    // case would still be moving one step later, because the stop takes more than 0.1 s to be
    // noticed.
    Steps(2);
    joint.transform().SetLocalEulerAngles(c.to);
    Steps(1);
    EXPECT_EQ(whine.moving(), c.sounds);
    engine.Destroy(joint);
    Steps(1);
  }
}

TEST_F(WorkSoundsTest, WhineIsHeldWhileTheGameIsPaused) {
  GameObject& joint = Make("Boom");
  auto& whine = joint.AddComponent<HydraulicSound>();
  whine.joints = {joint.transform()};
  Steps(1);
  joint.transform().SetLocalEulerAngles(Vec3(3.0f, 0.0f, 0.0f));
  Steps(1);
  ASSERT_TRUE(whine.source()->isPlaying());
  engine.time().timeScale = 0.0f;
  audio.SetPaused(true);
  // Far longer than the 0.14 s after which a still joint counts as stopped in running time.
  Seconds(2.0);
  EXPECT_TRUE(whine.source()->isPlaying());
  EXPECT_TRUE(whine.moving()) << "paused time does not count toward the stop";
}

// A load is a child that joins later: Disc was there before the sound and gives 0, Pipe gives 1,
// and staying attached for three more frames adds nothing.
TEST_F(WorkSoundsTest, MagnetClunksOnceForEachLoadItTakes) {
  GameObject& magnet = Make("Magnet");
  Make("Disc", &magnet);
  auto& sound = magnet.AddComponent<MagnetSound>();
  Frames(2);
  EXPECT_EQ(sound.clunks(), 0) << "its own parts are no load";
  GameObject& pipe = Make("Pipe");
  pipe.transform().SetParent(&magnet.transform());
  Frames(1);
  EXPECT_EQ(sound.clunks(), 1);
  EXPECT_EQ(Voices(), 1);
  Frames(3);
  EXPECT_EQ(sound.clunks(), 1);
  pipe.transform().SetParent(nullptr);  // dropped, then taken again
  // A frame passes with the magnet empty, so the pipe's return is a new load.
  Frames(1);
  pipe.transform().SetParent(&magnet.transform());
  Frames(1);
  EXPECT_EQ(sound.clunks(), 2);
}

TEST_F(WorkSoundsTest, HammerHitsOnEverySwing) {
  GameObject& worker = Make("Worker");
  auto& animator = worker.AddComponent<Animator>();
  animator.SetTrigger("HitHammer");  // before the sound looked: not a new swing
  auto& sound = worker.AddComponent<HammerSound>();
  sound.animator = animator;
  Frames(1);
  EXPECT_EQ(sound.hits(), 0);
  animator.SetTrigger("HitHammer");
  Frames(1);
  // Another trigger on the same animator must not add a hit; the count stays at 1 until HitHammer
  // is set again.
  animator.SetTrigger("FlyBack");
  Frames(1);
  EXPECT_EQ(sound.hits(), 1);
  animator.SetTrigger("HitHammer");
  Frames(1);
  EXPECT_EQ(sound.hits(), 2);
}

TEST_F(WorkSoundsTest, ThudsWhenTheBucketTakesAndDropsItsLoad) {
  SetLevel(1);
  AddGameManager();
  AddInstructionPanel();
  GameObject& excavator = Make("Excavator");
  GameObject& bucket = Make("Bucket", &excavator);
  GameObject& load = Make("Load", &bucket, false);
  Make("Dust", &bucket, false);
  auto& digging = bucket.AddComponent<Digging>();
  digging.RuntimeInstr = instructionPanel;
  digging.Excavator = excavator;
  digging.Parking = Make("Parking", nullptr, false);
  BoxCollider& place = Volume("GravelPlace", "GravelPlace");
  Make("Heap", &place.gameObject());
  place.gameObject().SetActive(false);
  digging.GravelPlace = place.gameObject();
  auto& sound = bucket.AddComponent<DigSound>();
  sound.load = load;
  Frames(1);

  // The trigger handler is called directly, so no body has to be moved into the volume.
  digging.OnTriggerEnter(Volume("DigSpot", "DigArea"));
  Frames(1);
  EXPECT_EQ(sound.thuds(), 1);
  Seconds(2);
  digging.OnTriggerEnter(place);
  Seconds(0.9);
  EXPECT_EQ(sound.thuds(), 1) << "not yet: the bucket is still tipping";
  // Now 1.1 s after the bucket reached the place; the second thud falls between 0.9 s and 1.1 s.
  Seconds(0.2);
  EXPECT_EQ(sound.thuds(), 2);
}

TEST_F(WorkSoundsTest, AmbienceLoopsUnderTheMasterVolumeOnly) {
  auto& bed = Make("Site").AddComponent<SiteAmbience>();
  Frames(1);
  ASSERT_TRUE(bed.source()->isPlaying());
  EXPECT_TRUE(bed.source()->loop);
  // The group is what keeps the effects volume off this source, leaving the master volume to act
  // on it.
  EXPECT_EQ(bed.source()->group, AudioGroup::Ambience);
  Seconds(3);
  EXPECT_TRUE(bed.source()->isPlaying());
  EXPECT_FALSE(SoundBank::Ambience()->deferred->ready()) << "nobody hears a headless run: nothing synthesised";
}

TEST_F(WorkSoundsTest, EveryButtonClicksEvenWhenItsSceneGoesAndWhilePaused) {
  SoundBank::InstallButtonClicks(engine);
  GameObject& object = Make("Button");
  auto& button = object.AddComponent<Button>();
  bool clicked = false;
  // The listener destroys its own button in the middle of the click, so the click sound cannot
  // depend on a source that lives on that object.
  button.AddListener([&] {
    clicked = true;
    engine.Destroy(object);  // as a button that loads the next screen
  });
  audio.SetPaused(true);
  ASSERT_TRUE(button.Click());
  EXPECT_TRUE(clicked);
  EXPECT_EQ(Voices(), 1);
  Frames(1);
  EXPECT_EQ(Voices(), 1) << "the click outlives the button";
  Seconds(0.1);
  EXPECT_EQ(Voices(), 0) << "and plays through the pause to its end";

  GameObject& off = Make("Disabled");
  auto& disabled = off.AddComponent<Button>();
  // A disabled button refuses the click, and a refused click must not start a voice.
  disabled.SetEnabled(false);
  EXPECT_FALSE(disabled.Click());
  EXPECT_EQ(Voices(), 0);
}

}  // namespace
}  // namespace ws::test
