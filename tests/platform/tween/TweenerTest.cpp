/*
 * Runs tweens in a real engine and checks where they put their targets and when they call back. A
 * test starts a tween through the engine's Tweener, steps the engine by frames or seconds, then
 * compares the transform, a flag or counter set by the completion call, and the number of tweens
 * still active. The frame counts rest on 60 frames to a second: a 1 s tween is half done after 30,
 * still running after 59 and ended after 60. Completion calls hold references to the test's local
 * variables, so these have to outlive the frames that may run the calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tweener.h"

namespace ws {
namespace {

using test::EngineTest;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A routine owner, to line tweens up against waits.
class Waiter : public Component {
 public:
  bool done = false;
  // `done` turns true in the frame in which the wait is over, which gives tests a moment to
  // compare a tween's end with.
  Routine WaitFor(float seconds) {
    co_await Wait(seconds);
    done = true;
  }
};

class TweenerTest : public EngineTest {
 protected:
  // Bound when the fixture is built, which works because the base class, and with it `engine`, is
  // constructed first.
  Tweener& tweens = Tweener::Of(engine);
  Transform& Make(const char* name = "Target") { return engine.CreateObject(name).transform(); }
};

// Each channel reads, at a quarter, half and the end of a 1 s tween, the
// ease-in-out quad curve: 0.125, 0.5 and exactly 1.
TEST_F(TweenerTest, EachChannelFollowsTheDefaultEasingAndEndsExactly) {
  enum class Kind { Move, MoveY, Scale, Rotate };
  struct Case {
    const char* name;
    Kind kind;
    Vec3 start;
    Vec3 end;
  };
  // The moveY row repeats the x and z of its start in its end, since whole vectors are compared
  // although only y is tweened. The rotation turns 40 degrees per axis, well under half a turn, so
  // no angle wraps and plain arithmetic on the span holds.
  const Case cases[] = {
      {"move", Kind::Move, {1, 2, 3}, {9, -6, 3.3f}},
      {"moveY", Kind::MoveY, {1, 2, 3}, {1, 10, 3}},
      {"scale", Kind::Scale, {1, 1, 1}, {2, 0.5f, 3}},
      {"rotate", Kind::Rotate, {10, 20, 30}, {50, 60, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& t = Make();
    // Reads back the channel the case tweens; both kinds of move share the position.
    auto read = [&] {
      if (c.kind == Kind::Scale) return t.localScale();
      if (c.kind == Kind::Rotate) return t.localEulerAngles();
      return t.localPosition();
    };
    int calls = 0;
    auto done = [&calls] { ++calls; };
    switch (c.kind) {
      case Kind::Move:
        t.SetLocalPosition(c.start);
        tweens.MoveLocal(t, c.end, 1.0f, done);
        break;
      case Kind::MoveY:
        t.SetLocalPosition(c.start);
        tweens.MoveLocalY(t, c.end.y, 1.0f, done);
        break;
      case Kind::Scale:
        t.SetLocalScale(c.start);
        tweens.ScaleLocal(t, c.end, 1.0f, done);
        break;
      case Kind::Rotate:
        t.SetLocalEulerAngles(c.start);
        tweens.RotateLocal(t, c.end, 1.0f, done);
        break;
    }
    // For the move case x runs from 1 to 9, a span of 8: it should be at 1 + 8 * 0.125 = 2 after
    // 15 frames and at 5 after 30.
    const Vec3 span = c.end - c.start;
    Frames(15);
    ExpectNear(read(), c.start + span * 0.125f);
    Frames(15);
    ExpectNear(read(), c.start + span * 0.5f);
    Frames(29);
    EXPECT_EQ(calls, 0) << "not yet at 59 frames";
    Frames(1);
    EXPECT_EQ(calls, 1);
    // Exact on purpose: the last frame must leave the target itself, not a value that is off by
    // rounding.
    EXPECT_EQ(read(), c.end);
    // Half a second more shows that an ended tween neither calls back again nor goes on writing.
    Frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(read(), c.end);
  }
}

TEST_F(TweenerTest, MoveLocalYLeavesXAndZToOthers) {
  Transform& t = Make();
  t.SetLocalPosition({1, 0, 2});
  tweens.MoveLocalY(t, 4.0f, 1.0f);
  Frames(30);
  // The current y is passed back in, so only x and z change. A tween that wrote the whole position
  // would put them back to 1 and 2.
  t.SetLocalPosition({7, t.localPosition().y, -7});  // something else moves the load sideways
  Frames(30);
  EXPECT_EQ(t.localPosition(), Vec3(7, 4, -7));
}

TEST_F(TweenerTest, RotationsTakeTheShortestWayPerAxisAndEndNormalised) {
  struct Case {
    Vec3 from;
    Vec3 to;
    Vec3 halfway;
    Vec3 end;
  };
  // In the first row 350 to 10 is a turn of +20, so halfway is 360, which is 0. In the third, 0 to
  // -90 is at -45 halfway, read as 315, and ends at 270. In the last, y goes from 350 to 370, a
  // turn of +20 ending at 10, while z from 100 to 460 is a full turn and stays put.
  const Case cases[] = {
      {{350, 0, 0}, {10, 0, 0}, {0, 0, 0}, {10, 0, 0}},           // across 0 upwards
      {{10, 0, 0}, {350, 0, 0}, {0, 0, 0}, {350, 0, 0}},          // across 0 downwards
      {{0, 0, 0}, {-90, 0, 0}, {315, 0, 0}, {270, 0, 0}},         // negative target, folded
      {{0, 0, 0}, {180, 0, 0}, {90, 0, 0}, {180, 0, 0}},          // exactly half a turn goes up
      {{0, 350, 100}, {0, 370, 460}, {0, 0, 100}, {0, 10, 100}},  // per axis; a full turn is no turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z);
    Transform& t = Make();
    t.SetLocalEulerAngles(c.from);
    bool done = false;
    tweens.RotateLocal(t, c.to, 1.0f, [&] { done = true; });
    Frames(30);
    const Vec3 e = t.localEulerAngles();
    // Compared as an angle difference, so that 359.9999 counts as close to 0.
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(DeltaAngle(e[axis], c.halfway[axis]), 0.0f, 1e-3f);
    Frames(30);
    EXPECT_TRUE(done);
    // The end is compared directly, so it must already be folded: 270 for a target of -90.
    EXPECT_EQ(t.localEulerAngles(), c.end);
  }
}

// The start is set as a quaternion here, so the tween has to work from angles computed from it.
// From 300 to 20 the short way is +80, which puts halfway at 340; the tolerance is wider because
// of the conversion, but the end is still exact.
TEST_F(TweenerTest, RotationStartsFromEulerAnglesDerivedFromAQuaternion) {
  Transform& t = Make();
  t.SetLocalRotation(QuatFromEuler({0, 300, 0}));
  tweens.RotateLocal(t, {0, 20, 0}, 1.0f);
  Frames(30);
  EXPECT_NEAR(DeltaAngle(t.localEulerAngles().y, 340.0f), 0.0f, 1e-2f);
  Frames(30);
  EXPECT_EQ(t.localEulerAngles(), Vec3(0, 20, 0));
}

// Code that waits for the length of a tween relies on both ending together; one frame of
// difference would let a step run before its object has arrived.
TEST_F(TweenerTest, EndsInTheSameFrameAsAWaitOfTheSameLength) {
  GameObject& o = engine.CreateObject("O");
  Waiter& w = o.AddComponent<Waiter>();
  Frames(7);  // start mid-run, not at time 0
  bool tweenDone = false;
  w.StartCoroutine(w.WaitFor(2.0f));
  tweens.MoveLocal(o.transform(), {1, 0, 0}, 2.0f, [&] { tweenDone = true; });
  // Two seconds take 120 frames; the cap of 130 ends the loop if the wait never finishes.
  for (int i = 0; i < 130 && !w.done; ++i) {
    Frames(1);
    EXPECT_EQ(tweenDone, w.done) << "frame " << i;
  }
  // Without this, a tween and a wait that both never ended would pass the comparison in the loop.
  EXPECT_TRUE(w.done);
}

TEST_F(TweenerTest, TimeScaleZeroFreezesTweensWhereTheyAre) {
  Transform& t = Make();
  bool done = false;
  tweens.MoveLocal(t, {10, 0, 0}, 1.0f, [&] { done = true; });
  Frames(30);
  const Vec3 held = t.localPosition();
  engine.time().timeScale = 0.0f;
  Seconds(5);
  EXPECT_EQ(t.localPosition(), held);
  EXPECT_FALSE(done);
  engine.time().timeScale = 1.0f;
  // 30 frames before the pause and 29 after it make 59, one short of the end.
  Frames(29);
  EXPECT_FALSE(done) << "the paused time does not count";
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(t.localPosition(), Vec3(10, 0, 0));
}

TEST_F(TweenerTest, InactiveTargetsKeepTweening) {
  GameObject& o = engine.CreateObject("O");
  // Switched off before the tween starts, so both starting and running are covered for an inactive
  // object.
  o.SetActive(false);
  bool done = false;
  tweens.ScaleLocal(o.transform(), {3, 3, 3}, 0.5f, [&] { done = true; });
  Seconds(0.5);
  EXPECT_TRUE(done);
  EXPECT_EQ(o.transform().localScale(), Vec3(3, 3, 3));
}

TEST_F(TweenerTest, DestroyedTargetStopsWithoutCallingBack) {
  GameObject& doomed = engine.CreateObject("Doomed");
  // A child of the doomed object: destroying the parent must end the child's tween as well.
  GameObject& child = engine.CreateObject("Child", &doomed.transform());
  GameObject& other = engine.CreateObject("Other");
  int calls = 0;
  const TweenId onParent = tweens.MoveLocal(doomed.transform(), {5, 0, 0}, 1.0f, [&] { ++calls; });
  const TweenId onChild = tweens.RotateLocal(child.transform(), {0, 90, 0}, 1.0f, [&] { ++calls; });
  const TweenId onOther = tweens.MoveLocal(other.transform(), {5, 0, 0}, 1.0f, [&] { ++calls; });
  Frames(10);
  engine.Destroy(doomed);
  Frames(1);
  EXPECT_FALSE(tweens.IsTweening(onParent));
  EXPECT_FALSE(tweens.IsTweening(onChild));
  EXPECT_TRUE(tweens.IsTweening(onOther));
  EXPECT_EQ(tweens.activeCount(), 1);
  Seconds(2);
  // The single call is from the tween on the object that was left alone, so the other two stayed
  // silent.
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenerTest, CancelStopsWithoutCallingBack) {
  Transform& t = Make();
  int calls = 0;
  const TweenId id = tweens.MoveLocal(t, {10, 0, 0}, 1.0f, [&] { ++calls; });
  Frames(30);
  EXPECT_TRUE(tweens.IsTweening(id));
  tweens.Cancel(id);
  tweens.Cancel(id);       // twice is harmless
  tweens.Cancel(id + 99);  // unknown id too
  EXPECT_FALSE(tweens.IsTweening(id));
  // Taken after cancelling: the object has to stay where the tween left it, neither jumping to the
  // end nor back to the start.
  const Vec3 held = t.localPosition();
  Seconds(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(t.localPosition(), held);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenerTest, ZeroOrNegativeDurationEndsInTheNextFrame) {
  for (float seconds : {0.0f, -1.0f}) {
    // A new target for each duration, so both begin at the origin that is checked below.
    Transform& t = Make();
    bool done = false;
    tweens.MoveLocal(t, {1, 2, 3}, seconds, [&] { done = true; });
    EXPECT_FALSE(done) << "never calls back from inside the call that made it";
    EXPECT_EQ(t.localPosition(), Vec3(0));
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.localPosition(), Vec3(1, 2, 3));
  }
}

// The task scripts run their next step from a completion call: it may start
// tweens, cancel others and destroy objects while the tween pass is running.
TEST_F(TweenerTest, CompletionCallsMayChainCancelAndDestroy) {
  Transform& arm = Make("Arm");
  GameObject& load = engine.CreateObject("Load");
  std::vector<std::string> steps;
  int loadCalls = 0;
  // Lasts 10 s, so it is still running when the arm's call cancels it at 0.5 s; `loadCalls` must
  // stay 0.
  const TweenId loadTween = tweens.MoveLocal(load.transform(), {0, 9, 0}, 10.0f, [&] { ++loadCalls; });
  // Plenty of other tweens so that starting more inside a call grows the storage.
  for (int i = 0; i < 200; ++i) tweens.MoveLocal(Make("Filler"), {1, 1, 1}, 0.5f);
  // The chain: at 0.5 s this call cancels the load, adds tweens and starts the lift. At 1 s the
  // lift's call destroys the arm and starts one more tween on it, which must never call back.
  tweens.RotateLocal(arm, {0, 90, 0}, 0.5f, [&] {
    steps.push_back("turned");
    tweens.Cancel(loadTween);
    // Added from inside a completion call, while the pass is still going through the tweens, so
    // anything the pass holds on to has to survive the storage moving.
    for (int i = 0; i < 500; ++i) tweens.MoveLocal(Make("More"), {2, 2, 2}, 0.25f);
    tweens.MoveLocalY(arm, 3.0f, 0.5f, [&] {
      steps.push_back("lifted");
      engine.Destroy(arm.gameObject());
      tweens.MoveLocal(arm, {0, 0, 0}, 1.0f, [&] { steps.push_back("never"); });
    });
  });
  Seconds(0.5);
  EXPECT_EQ(steps, std::vector<std::string>{"turned"});
  // The lift was started during the pass that ended the turn. That pass must not advance it, or y
  // would already be above 0.
  EXPECT_EQ(arm.localPosition().y, 0.0f) << "the chained tween starts in the next frame";
  Seconds(0.5);
  EXPECT_EQ(steps, (std::vector<std::string>{"turned", "lifted"}));
  Seconds(2);
  EXPECT_EQ(steps, (std::vector<std::string>{"turned", "lifted"}));
  EXPECT_EQ(loadCalls, 0);
  EXPECT_EQ(engine.Find("Arm"), nullptr);
  EXPECT_EQ(tweens.activeCount(), 0);
}

// Two tweens on the same channel both run, the newer one writing last; the
// older still ends and calls back.
TEST_F(TweenerTest, OverlappingTweensOnOneChannelBothRunNewestWritesLast) {
  Transform& t = Make();
  std::vector<std::string> calls;
  tweens.MoveLocal(t, {10, 0, 0}, 1.0f, [&] { calls.push_back("first"); });
  Frames(30);
  // Starts from x = 5, halfway through the first tween, and takes 15 frames. While both run, this
  // one's value is what remains after each frame. Once it has ended at frame 45 the first writes
  // alone again and reaches 10 at frame 60.
  tweens.MoveLocal(t, {-10, 0, 0}, 0.25f, [&] { calls.push_back("second"); });
  Frames(15);
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_EQ(t.localPosition(), Vec3(-10, 0, 0));
  Frames(15);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(t.localPosition(), Vec3(10, 0, 0));
}

// The crate belongs to scene A, so loading B must drop its tween without calling back. The `crate`
// pointer is not used after the load.
TEST_F(TweenerTest, TweensOfALeftSceneGoWithIt) {
  engine.sceneManager().Register("A", [](Engine& e, Scene&) { e.CreateObject("Crate"); });
  engine.sceneManager().Register("B", [](Engine&, Scene&) {});
  engine.LoadSceneNow("A");
  GameObject* crate = engine.Find("Crate");
  ASSERT_NE(crate, nullptr);
  int calls = 0;
  tweens.MoveLocal(crate->transform(), {1, 0, 0}, 1.0f, [&] { ++calls; });
  Frames(5);
  // The change is checked only after the next frame has run, unlike LoadSceneNow above, after
  // which the crate can be found at once.
  engine.LoadScene("B");
  Frames(1);
  EXPECT_EQ(tweens.activeCount(), 0);
  Seconds(2);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace ws
