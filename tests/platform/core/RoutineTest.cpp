/*
 * Checks coroutines and named delayed calls against a clock that moves only when a test calls
 * Frames or Seconds. A Worker's routines append to its steps, which shows how far each has run;
 * the Invoke tests count what arrives in InvokeByName. Starting a routine runs it to its first
 * wait at once, whereas a delayed call waits for at least the next frame. Deactivating an object
 * ends its routines immediately, while destruction takes effect at the end of the frame. The
 * counts of active routines and pending calls show that nothing is left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "Probes.h"
#include "platform/core/Engine.h"

namespace ws {
namespace {

using test::EngineTest;
using test::Journal;
using test::Probe;

class Worker : public Component {
 public:
  std::vector<std::string> steps;
  bool flag = false;

  Routine TwoSteps() {
    steps.push_back("1");
    co_await Wait(2.0f);
    steps.push_back("2");
  }
  // Has no exit of its own, so it ends only when it is stopped or when its component is
  // deactivated or destroyed.
  Routine Forever() {
    for (;;) {
      steps.push_back("tick");
      co_await NextFrame();
    }
  }
  Routine WaitForFlag() {
    // The predicate reads the member through this each time it is evaluated, so a test can release
    // the routine by setting flag from outside.
    co_await Until([this] { return flag; });
    steps.push_back("flag");
  }
  Routine StartsAnother() {
    steps.push_back("outer");
    // The inner routine logs "1" before this call returns; after that the two run independently.
    StartCoroutine(TwoSteps());
    co_await NextFrame();
    steps.push_back("outer done");
  }
  Routine DeactivatesItself() {
    co_await NextFrame();
    steps.push_back("before");
    // The routine is still executing here, so it carries on to the next co_await and is ended
    // there; "after" is not reached.
    gameObject().SetActive(false);
    co_await NextFrame();
    steps.push_back("after");
  }
};

class RoutineTest : public EngineTest {
 protected:
  // Must be declared before worker, since members are initialised in declaration order and worker
  // is added to this object.
  GameObject& holder = engine.CreateObject("Holder");
  Worker& worker = holder.AddComponent<Worker>();
  using Steps = std::vector<std::string>;
};

TEST_F(RoutineTest, TwoSecondWaitIsNotOverAt1_98AndIsAt2) {
  worker.StartCoroutine(worker.TwoSteps());
  EXPECT_EQ(worker.steps, Steps{"1"}) << "runs to its first wait at once";
  Seconds(1.98);
  EXPECT_EQ(worker.steps, Steps{"1"});
  Seconds(0.02);
  EXPECT_EQ(worker.steps, (Steps{"1", "2"}));
  // A routine that runs off its end is removed without being stopped.
  EXPECT_EQ(engine.routines().activeCount(), 0);
}

TEST_F(RoutineTest, WaitStartedMidFrameCountsFromThatFrame) {
  // Moves the clock off zero, so a wait measured from engine start instead of from the starting
  // frame would end too early.
  Seconds(0.5);
  struct Starter : Component {
    Worker* w = nullptr;
    bool once = false;
    void Update() override {
      if (!once) w->StartCoroutine(w->TwoSteps());
      once = true;
    }
  };
  holder.AddComponent<Starter>().w = &worker;
  Frames(1);  // started here, at 0.5 + 1/60
  Seconds(1.98);
  EXPECT_EQ(worker.steps, Steps{"1"});
  Seconds(0.02);
  EXPECT_EQ(worker.steps, (Steps{"1", "2"}));
}

TEST_F(RoutineTest, NextFrameAndUntilResumeInLaterFramesOnly) {
  worker.StartCoroutine(worker.Forever());
  worker.flag = true;  // already true: Until is met without waiting
  worker.StartCoroutine(worker.WaitForFlag());
  EXPECT_EQ(worker.steps, (Steps{"tick", "flag"}));
  worker.steps.clear();
  worker.flag = false;
  worker.StartCoroutine(worker.WaitForFlag());
  // With flag false the second WaitForFlag stays suspended, so three frames add three ticks and
  // nothing else.
  Frames(3);
  EXPECT_EQ(worker.steps, (Steps{"tick", "tick", "tick"}));
  worker.flag = true;
  Frames(1);
  // In the fourth frame the ticking routine, started first, resumes ahead of the one whose
  // condition has just come true.
  EXPECT_EQ(worker.steps, (Steps{"tick", "tick", "tick", "tick", "flag"}));
}

TEST_F(RoutineTest, RoutineStartedInsideARoutineRunsToItsFirstWait) {
  worker.StartCoroutine(worker.StartsAnother());
  EXPECT_EQ(worker.steps, (Steps{"outer", "1"}));
  Seconds(2);
  EXPECT_EQ(worker.steps, (Steps{"outer", "1", "outer done", "2"}));
}

TEST_F(RoutineTest, StopCoroutineAndStopAllEndRoutines) {
  const RoutineId ticking = worker.StartCoroutine(worker.Forever());
  worker.StartCoroutine(worker.TwoSteps());
  Frames(1);
  worker.StopCoroutine(ticking);
  Frames(2);
  // One tick came from the start and one from the first frame; the two frames after the stop add
  // none.
  EXPECT_EQ(std::count(worker.steps.begin(), worker.steps.end(), "tick"), 2);
  worker.StopAllCoroutines();
  // Longer than the two-second wait, so a surviving TwoSteps would have logged "2" by now.
  Seconds(3);
  EXPECT_EQ(worker.steps, (Steps{"tick", "1", "tick"}));
  EXPECT_EQ(engine.routines().activeCount(), 0);
}

TEST_F(RoutineTest, DeactivatingEndsTheRoutinesOfTheObjectAndItsChildren) {
  GameObject& child = engine.CreateObject("Child", &holder.transform());
  Worker& childWorker = child.AddComponent<Worker>();
  worker.StartCoroutine(worker.TwoSteps());
  childWorker.StartCoroutine(childWorker.TwoSteps());
  Seconds(1);
  // Both routines are halfway through their wait, and switching off the parent must end the
  // child's as well.
  holder.SetActive(false);
  EXPECT_EQ(engine.routines().activeCount(), 0);
  holder.SetActive(true);
  Seconds(3);
  EXPECT_EQ(worker.steps, Steps{"1"}) << "reactivating does not bring them back";
  EXPECT_EQ(childWorker.steps, Steps{"1"});
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsObjectStopsAtItsNextWait) {
  worker.StartCoroutine(worker.DeactivatesItself());
  Frames(5);
  EXPECT_EQ(worker.steps, Steps{"before"});
  EXPECT_EQ(engine.routines().activeCount(), 0);
}

TEST_F(RoutineTest, InactiveObjectsCannotStartRoutines) {
  holder.SetActive(false);
  // Zero is the id for "not started". Calling TwoSteps() only creates the routine; its body does
  // not run until StartCoroutine accepts it, which is why steps stays empty.
  EXPECT_EQ(worker.StartCoroutine(worker.TwoSteps()), 0u);
  EXPECT_TRUE(worker.steps.empty());
}

TEST_F(RoutineTest, DestroyingEndsRoutinesAtTheEndOfTheFrame) {
  worker.StartCoroutine(worker.Forever());
  Frames(1);
  engine.Destroy(holder);
  EXPECT_EQ(engine.routines().activeCount(), 1) << "still there until the end of the frame";
  Frames(1);
  EXPECT_EQ(engine.routines().activeCount(), 0);
}

TEST_F(RoutineTest, DestroyingOnlyTheComponentEndsItsRoutines) {
  Worker& other = holder.AddComponent<Worker>();
  worker.StartCoroutine(worker.Forever());
  other.StartCoroutine(other.Forever());
  // Destroys just this component, so the object and its second Worker, with its own routine, must
  // remain.
  engine.Destroy(worker);
  Frames(1);
  EXPECT_EQ(engine.routines().activeCount(), 1);
  EXPECT_EQ(holder.GetComponents<Worker>().size(), 1u);
}

// Delayed and repeating calls by name.
class InvokeTest : public test::WithJournal, public EngineTest {
 protected:
  Probe& probe = engine.CreateObject("Caller").AddComponent<Probe>(journal, "Caller");
};

TEST_F(InvokeTest, InvokeCallsOnceAfterTheDelay) {
  probe.Invoke("Ping", 1.0f);
  EXPECT_TRUE(probe.IsInvoking("Ping"));
  Seconds(0.98);
  EXPECT_EQ(probe.pings, 0);
  Seconds(0.02);
  EXPECT_EQ(probe.pings, 1);
  EXPECT_FALSE(probe.IsInvoking("Ping"));
  Seconds(3);
  EXPECT_EQ(probe.pings, 1);
}

TEST_F(InvokeTest, InvokeRepeatingCallsAtTheRateUntilCancelledByName) {
  probe.InvokeRepeating("Ping", 0.5f, 0.25f);
  Seconds(0.49);
  EXPECT_EQ(probe.pings, 0);
  Seconds(0.01);
  EXPECT_EQ(probe.pings, 1);
  Seconds(1.0);
  // Calls fall due at 0.5, 0.75, 1.0, 1.25 and 1.5 seconds, which makes five by now.
  EXPECT_EQ(probe.pings, 5);
  // Probe does not know this name, but a name is not checked until its call comes due, and ten
  // seconds lies beyond the end of the test.
  probe.Invoke("Other", 10.0f);
  probe.CancelInvoke("Ping");
  EXPECT_FALSE(probe.IsInvoking("Ping"));
  EXPECT_TRUE(probe.IsInvoking("Other")) << "cancelling by name leaves other names";
  Seconds(2);
  EXPECT_EQ(probe.pings, 5);
  probe.CancelInvoke();
  EXPECT_FALSE(probe.IsInvoking("Other"));
  EXPECT_EQ(engine.invoker().pendingCount(), 0);
}

TEST_F(InvokeTest, ZeroDelayMeansTheNextFrameAndZeroRateEveryFrame) {
  probe.Invoke("Ping", 0.0f);
  EXPECT_EQ(probe.pings, 0);
  Frames(1);
  EXPECT_EQ(probe.pings, 1);
  probe.InvokeRepeating("Ping", 0.0f, 0.0f);
  // The repeat also waits for the next frame, then fires in each of the four: 1 + 4 = 5.
  Frames(4);
  EXPECT_EQ(probe.pings, 5);
}

TEST_F(InvokeTest, AnUnknownNameIsLoggedEachTimeItComesDue) {
  probe.InvokeRepeating("Nope", 1.0f, 1.0f);
  Seconds(0.98);
  EXPECT_TRUE(logLines().empty());
  // Reaches 3.00 seconds in total, so the call has come due at 1, 2 and 3. Returning false from
  // InvokeByName logs a line but does not end the repetition.
  Seconds(2.02);
  const std::string line = "Trying to Invoke method: " + probe.typeName() + ".Nope couldn't be called.";
  EXPECT_EQ(engine.log().Count(line), 3);
  EXPECT_TRUE(probe.typeName().ends_with("Probe"));
}

TEST_F(InvokeTest, CallsOfADestroyedComponentAreDropped) {
  probe.InvokeRepeating("Ping", 0.0f, 0.1f);
  Frames(1);
  engine.Destroy(probe.gameObject());
  Frames(1);
  EXPECT_EQ(engine.invoker().pendingCount(), 0);
  // Ten more calls would have come due in this second if the repetition had outlived its
  // component.
  Seconds(1);
  EXPECT_TRUE(logLines().empty());
}

// Delayed calls made from inside a delayed call wait for the next frame, and a
// call may cancel itself.
class Chain : public Component {
 public:
  int a = 0;
  int b = 0;
  bool InvokeByName(std::string_view name) override {
    if (name == "A") {
      ++a;
      Invoke("B", 0.0f);
      // Cancels the repetition from inside its own third call. Only "A" is dropped, so the "B"
      // requested just before still arrives.
      if (a == 3) CancelInvoke("A");
      return true;
    }
    if (name == "B") {
      ++b;
      return true;
    }
    return false;
  }
};

TEST_F(InvokeTest, CallsMadeInsideACallWaitForTheNextFrame) {
  Chain& c = engine.CreateObject("Chain").AddComponent<Chain>();
  c.InvokeRepeating("A", 0.0f, 0.0f);
  Frames(1);
  EXPECT_EQ(c.a, 1);
  EXPECT_EQ(c.b, 0);
  Frames(1);
  EXPECT_EQ(c.b, 1);
  // The third frame brings a to 3 and b to 2, the fourth delivers the last "B", and the remaining
  // three change nothing.
  Frames(5);
  EXPECT_EQ(c.a, 3);
  EXPECT_EQ(c.b, 3);
}

}  // namespace
}  // namespace ws
