/*
 * Checks what goes on while the game's clock stands still: coroutine waits and delayed calls on
 * the unscaled clock, and the queue that brings finished work back into a frame. The timing tests
 * set the time scale to zero, run the engine for just under and just over the time awaited, and
 * read the steps a component recorded. The queue tests post callbacks with and without an owner,
 * from frames, from other callbacks and from threads. They check that a callback runs in a later
 * frame, once, and is dropped when its owner has gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/Engine.h"

namespace ws {
namespace {

using test::EngineTest;

// A component that does its work on the unscaled clock, as an ad screen or a
// download timeout would while the game is paused.
class PausedWork : public Component {
 public:
  // The routines and the delayed calls append here, so a test reads both what ran and in which
  // order.
  std::vector<std::string> steps;

  // Changes clocks halfway, to show that the kind of wait belongs to the single wait and not to
  // the coroutine.
  Routine CountDownUnscaled() {
    steps.push_back("start");
    co_await WaitUnscaled(2.0f);
    steps.push_back("unscaled done");
    co_await Wait(1.0f);
    steps.push_back("scaled done");
  }
  Routine CountDownScaled() {
    co_await Wait(2.0f);
    steps.push_back("scaled wait");
  }
  // Delayed calls arrive here with the name they were scheduled under. Any name is recorded, so
  // "Tick" needs no method of its own.
  bool InvokeByName(std::string_view name) override {
    steps.push_back(std::string(name));
    return true;
  }
};

class UnscaledTimeTest : public EngineTest {
 protected:
  // Members are initialised in the order declared, so the object must stand before the component
  // added to it.
  GameObject& holder = engine.CreateObject("Holder");
  PausedWork& work = holder.AddComponent<PausedWork>();
  using Steps = std::vector<std::string>;
};

TEST_F(UnscaledTimeTest, UnscaledWaitEndsAtTimeScaleZeroAndScaledWaitDoesNot) {
  engine.time().timeScale = 0.0f;
  work.StartCoroutine(work.CountDownUnscaled());
  // 1.98 s and then 2.01 s in total lie on either side of the 2 second wait, with a little room
  // for whole frames.
  Seconds(1.98);
  EXPECT_EQ(work.steps, (Steps{"start"}));  // not yet
  Seconds(0.03);
  EXPECT_EQ(work.steps, (Steps{"start", "unscaled done"}));
  // The scaled wait that follows stands still while paused ...
  Seconds(5.0);
  EXPECT_EQ(work.steps, (Steps{"start", "unscaled done"}));
  // ... and runs its second once the game goes on.
  engine.time().timeScale = 1.0f;
  // Again on either side of the wait: 0.98 s is too short for the scaled second, 1.02 s is enough.
  // The paused 5 s must not count towards it.
  Seconds(0.98);
  EXPECT_EQ(work.steps.size(), 2u);
  Seconds(0.04);
  EXPECT_EQ(work.steps.back(), "scaled done");
}

TEST_F(UnscaledTimeTest, ScaledWaitHoldsWhileAnUnscaledOneRunsBesideIt) {
  // Started before the pause, so a wait already running must also stop when the scale drops to
  // zero.
  work.StartCoroutine(work.CountDownScaled());
  engine.time().timeScale = 0.0f;
  work.StartCoroutine(work.CountDownUnscaled());
  Seconds(3.0);
  EXPECT_EQ(work.steps, (Steps{"start", "unscaled done"}));
}

TEST_F(UnscaledTimeTest, DelayedCallsByClock) {
  struct Case {
    const char* name;
    bool unscaled;
    bool repeating;
    Steps after3sPaused;
  };
  const Case cases[] = {
      {"scaled once", false, false, {}},
      {"scaled repeating", false, true, {}},
      {"unscaled once", true, false, {"Tick"}},
      {"unscaled repeating", true, true, {"Tick", "Tick", "Tick"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so no call or clock carries over from the one before.
    Engine e;
    PausedWork& w = e.CreateObject("W").AddComponent<PausedWork>();
    e.time().timeScale = 0.0f;
    if (c.unscaled && c.repeating) w.InvokeRepeatingUnscaled("Tick", 1.0f, 1.0f);
    if (c.unscaled && !c.repeating) w.InvokeUnscaled("Tick", 1.0f);
    if (!c.unscaled && c.repeating) w.InvokeRepeating("Tick", 1.0f, 1.0f);
    if (!c.unscaled && !c.repeating) w.Invoke("Tick", 1.0f);
    // The two runs reach 0.98 s and 3.02 s. Calls due at 1, 2 and 3 s therefore give three ticks
    // when repeating and one when not, and none on the scaled clock.
    e.RunFor(0.98);
    EXPECT_TRUE(w.steps.empty());  // not yet
    e.RunFor(2.04);
    EXPECT_EQ(w.steps, c.after3sPaused);
  }
}

TEST_F(UnscaledTimeTest, CancelStopsAnUnscaledCall) {
  work.InvokeUnscaled("Tick", 1.0f);
  work.CancelInvoke("Tick");
  Seconds(2.0);
  EXPECT_TRUE(work.steps.empty());
}

class CompletionQueueTest : public EngineTest {
 protected:
  std::vector<std::string> ran;
};

TEST_F(CompletionQueueTest, RunsInTheNextFrameAtAnyTimeScale) {
  PausedWork& owner = engine.CreateObject("Owner").AddComponent<PausedWork>();
  engine.time().timeScale = 0.0f;
  engine.completions().Post(owner, [this] { ran.push_back("owned"); });
  // Posted second and without an owner; both kinds share one order, so it must also run second.
  engine.completions().Post([this] { ran.push_back("unowned"); });
  EXPECT_TRUE(ran.empty());  // never inside the call that posted it
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"owned", "unowned"}));
  Frames(3);
  EXPECT_EQ(ran.size(), 2u);  // once only
}

// Posts a result for itself and is destroyed in the same frame, as a screen
// closed while its download runs.
class GoesWhileWaiting : public Component {
 public:
  int* delivered = nullptr;
  void Update() override {
    // The callback uses this, so running it after the object has gone would touch freed memory.
    // Passing the component as owner is what lets the queue drop it.
    engine().completions().Post(*this, [this] { ++*delivered; });
    engine().Destroy(gameObject());
  }
};

TEST_F(CompletionQueueTest, DropsACompletionWhoseOwnerWentFirst) {
  int delivered = 0;
  engine.CreateObject("Owner").AddComponent<GoesWhileWaiting>().delivered = &delivered;
  Frames(3);
  EXPECT_EQ(delivered, 0);
  // A dropped completion must also leave the queue, not wait there for good.
  EXPECT_EQ(engine.completions().pending(), 0u);
  EXPECT_EQ(engine.Find("Owner"), nullptr);
}

TEST_F(CompletionQueueTest, DropsWhenOnlyTheComponentIsDestroyed) {
  GameObject& holder = engine.CreateObject("Owner");
  PausedWork& owner = holder.AddComponent<PausedWork>();
  // Taken while the component still exists. Being weak, it does not keep the component's life
  // going, and it can be asked later whether that life has ended.
  std::weak_ptr<const int> life = owner.lifeToken();
  engine.Destroy(owner);
  Frames(1);
  ASSERT_TRUE(life.expired());
  // Here the owner is already gone at the time of posting, unlike the test above, where it goes
  // while the callback waits.
  engine.completions().Post(life, [this] { ran.push_back("dropped"); });
  Frames(1);
  EXPECT_TRUE(ran.empty());
}

TEST_F(CompletionQueueTest, APostFromACompletionWaitsForTheNextFrame) {
  engine.completions().Post([this] {
    ran.push_back("first");
    // Posted while the queue is being run. If it ran in the same frame, a callback that keeps
    // posting itself would never let the frame end.
    engine.completions().Post([this] { ran.push_back("second"); });
  });
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(CompletionQueueTest, PostsFromOtherThreadsAllArriveInOrderPerThread) {
  PausedWork& owner = engine.CreateObject("Owner").AddComponent<PausedWork>();
  // Fetched before the threads start, so they handle only the token and never touch the component.
  std::weak_ptr<const int> life = owner.lifeToken();
  constexpr int kPerThread = 200;
  std::vector<std::vector<int>> seen(2);
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      // Only the post happens on the thread; the callback runs in the frame below, after both
      // threads have joined, so the lists need no lock. The order between the two threads is left
      // open, which is why each has its own list.
      for (int i = 0; i < kPerThread; ++i) engine.completions().Post(life, [&seen, t, i] { seen[t].push_back(i); });
    });
  for (auto& th : threads) th.join();
  Frames(1);
  for (int t = 0; t < 2; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(seen[t][i], i);
  }
}

}  // namespace
}  // namespace ws
