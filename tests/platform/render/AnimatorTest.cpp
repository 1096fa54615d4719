/*
 * Plays animation clips on a small worker with one arm and checks the arm's angles, or a canvas
 * group's alpha, at chosen moments. Triggers start a swing that runs once, while bools blend
 * towards a pose or fade value and keep it. Clip time follows the engine's time scale, and the
 * tests advance it with Frames and Seconds, so the expected values come from elapsed time against
 * clip length.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/render/Animator.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

class AnimatorTest : public test::EngineTest {
 protected:
  // These initialisers run in the order of declaration: the arm needs the worker as its parent,
  // and the constructor needs both the arm and the animator.
  GameObject& worker = engine.CreateObject("Worker");
  Transform& arm = engine.CreateObject("Arm", &worker.transform()).transform();
  Animator& anim = worker.AddComponent<Animator>();
  // Not zero, so a clip that set angles outright instead of adding to the rest pose would be
  // noticed: the swing's peak is 10 + 60 = 70.
  const Vec3 rest{10.0f, 20.0f, 0.0f};

  AnimatorTest() {
    arm.SetLocalEulerAngles(rest);
    anim.clips.push_back(AnimatorClip::Swing("HitHammer", "Arm", Vec3(60.0f, 0.0f, 0.0f), 0.6f));
    anim.clips.push_back(AnimatorClip::Pose("hold", "Arm", Vec3(0.0f, 0.0f, 40.0f), 0.3f));
  }
  Vec3 angles() const { return arm.localEulerAngles(); }
};

TEST_F(AnimatorTest, HitHammerSwingsDownAndBackToTheExactRestPose) {
  anim.SetTrigger("HitHammer");
  Frames(1);
  EXPECT_FALSE(anim.IsTriggerSet("HitHammer"));
  EXPECT_TRUE(anim.IsPlaying("HitHammer"));
  // One frame has already run, so this brings the total to 0.3 s, half of the 0.6 s swing.
  Seconds(0.3 - kFrame);
  EXPECT_NEAR(angles().x, rest.x + 60.0f, 0.5f);  // the peak, half way
  EXPECT_FLOAT_EQ(angles().y, rest.y);
  Seconds(0.25);
  EXPECT_GT(angles().x, rest.x + 1.0f);  // not yet back
  Seconds(0.1);
  // Exact equality: the rest pose has to be restored as it was, or small errors would add up over
  // many swings.
  EXPECT_EQ(angles(), rest);
  EXPECT_FALSE(anim.IsPlaying("HitHammer"));
  EXPECT_EQ(anim.TriggerCount("HitHammer"), 1);
}

TEST_F(AnimatorTest, ClipsHoldAtTimeScaleZero) {
  anim.SetTrigger("HitHammer");
  anim.SetBool("hold", true);
  // Swing and pose both work on the arm, one about x and the other about z, and have to combine.
  Seconds(0.1);
  const Vec3 mid = angles();
  ASSERT_NE(mid, rest);
  engine.time().timeScale = 0.0f;
  Seconds(2.0);
  EXPECT_EQ(angles(), mid);
  EXPECT_TRUE(anim.IsPlaying("HitHammer"));
  engine.time().timeScale = 1.0f;
  Seconds(0.6);
  EXPECT_FALSE(anim.IsPlaying("HitHammer"));
  EXPECT_NEAR(angles().x, rest.x, 1e-3f);
  EXPECT_NEAR(angles().z, 40.0f, 1e-3f);  // the held pose stays
}

TEST_F(AnimatorTest, ATriggerSetDuringASwingPlaysAfterIt) {
  anim.SetTrigger("HitHammer");
  Seconds(0.3);
  anim.SetTrigger("HitHammer");
  Seconds(0.1);
  EXPECT_TRUE(anim.IsTriggerSet("HitHammer"));  // waits
  // 0.65 s after the start the first swing of 0.6 s is over, and the waiting trigger has been used
  // up to start the second.
  Seconds(0.25);
  EXPECT_FALSE(anim.IsTriggerSet("HitHammer"));
  EXPECT_TRUE(anim.IsPlaying("HitHammer"));
  Seconds(0.6);
  EXPECT_EQ(angles(), rest);
}

TEST_F(AnimatorTest, HoldPosesWhileTrueAndReturnsWhenFalse) {
  anim.SetBool("hold", true);
  Seconds(0.15);
  // Wide bounds half way through the 0.3 s blend leave the shape of the curve open.
  EXPECT_GT(angles().z, 5.0f);
  EXPECT_LT(angles().z, 35.0f);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(angles().z, 40.0f);
  // A pose that has been reached no longer counts as playing, though it still holds the arm.
  EXPECT_FALSE(anim.IsPlaying("hold"));
  Seconds(1.0);
  EXPECT_FLOAT_EQ(angles().z, 40.0f);
  anim.SetBool("hold", false);
  Seconds(0.4);
  EXPECT_EQ(angles(), rest);
}

TEST_F(AnimatorTest, FadeFlagsDriveTheCanvasGroupAlpha) {
  auto& group = worker.AddComponent<CanvasGroup>();
  group.alpha = 0.0f;
  anim.clips.push_back(AnimatorClip::Fade("FadeIN", 1.0f, 0.5f));
  anim.clips.push_back(AnimatorClip::Fade("FadeOut", 0.0f, 0.5f));
  anim.SetBool("FadeIN", true);
  // Half of the 0.5 s fade from 0 to 1, so alpha is about 0.5.
  Seconds(0.25);
  EXPECT_NEAR(group.alpha, 0.5f, 0.02f);
  engine.time().timeScale = 0.0f;
  Seconds(1.0);
  EXPECT_NEAR(group.alpha, 0.5f, 0.02f);
  engine.time().timeScale = 1.0f;
  Seconds(0.5);
  EXPECT_EQ(group.alpha, 1.0f);
  anim.SetBool("FadeIN", false);
  anim.SetBool("FadeOut", true);
  Seconds(0.6);
  EXPECT_EQ(group.alpha, 0.0f);
}

TEST_F(AnimatorTest, TriggersWithoutAClipOrTargetDoNotBreakAnything) {
  anim.SetTrigger("FlyBack");  // no clip: stays set for whoever asks
  // The clip exists but its target does not: the trigger is still used up, unlike the one above
  // that has no clip.
  anim.clips.push_back(AnimatorClip::Swing("Wave", "NoSuchChild", Vec3(10.0f)));
  anim.SetTrigger("Wave");
  Frames(5);
  EXPECT_TRUE(anim.IsTriggerSet("FlyBack"));
  EXPECT_FALSE(anim.IsTriggerSet("Wave"));
  EXPECT_EQ(angles(), rest);

  // A copy has the clips and parameters but plays on its own.
  anim.SetTrigger("HitHammer");
  // Puts the original in the middle of its swing before it is copied.
  Frames(3);
  GameObject& copy = engine.Instantiate(worker);
  auto* copied = copy.GetComponent<Animator>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->clips.size(), anim.clips.size());
  EXPECT_FALSE(copied->IsPlaying("HitHammer"));
}

}  // namespace
}  // namespace ws
