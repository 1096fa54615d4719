/*
 * Checks the shared routine that completes a mission some seconds after a task is done. It runs an
 * optional step, waits in scaled time, tells the game controller, then runs a second optional
 * step. It lives on the task's object, so destroying that object cancels the completion.
 */
#include "PipeworkFixture.h"
#include "game/pipework/CompletionRoutine.h"

namespace ws::test {
namespace {

class Task : public Component {
 public:
  Routine CompleteMyLevel(float n) { return CompletionRoutine::Make(*this, n, before, after); }
  std::function<void()> before, after;
};

class CompletionRoutineTest : public PipeworkTest {
 protected:
  CompletionRoutineTest() { task = &Make("Task").AddComponent<Task>(); }
  Task* task;
};

TEST_F(CompletionRoutineTest, CompletesNSecondsLaterAndNotBefore) {
  for (float n : {3.0f, 5.0f}) {
    SCOPED_TRACE(n);
    // A controller already completed in the 3 s round would make the 5 s round fail its "not yet"
    // check, so each round gets a new one.
    GameManager::ResetInstance();
    GameManager& manager = AddGameManager();
    Frames(1);
    task->StartCoroutine(task->CompleteMyLevel(n));
    // For n = 3 this stops at 2.9 s, and the next step reaches 3.02 s, just past the deadline.
    StepFor(n - 0.1);
    EXPECT_FALSE(manager.isCompleted) << "not yet";
    StepFor(0.12);
    EXPECT_TRUE(manager.isCompleted);
  }
}

TEST_F(CompletionRoutineTest, ExtraStepsRunBeforeTheWaitAndAfterTheCall) {
  GameManager& manager = AddGameManager();
  Frames(1);
  int before = 0;
  bool completedWhenAfterRan = false;
  task->before = [&] { ++before; };
  task->after = [&] { completedWhenAfterRan = manager.isCompleted; };
  task->StartCoroutine(task->CompleteMyLevel(4));
  // No frame has run yet: the first step happens inside StartCoroutine itself.
  EXPECT_EQ(before, 1);
  StepFor(4.02);
  EXPECT_TRUE(completedWhenAfterRan);
}

TEST_F(CompletionRoutineTest, PausedTheWaitHolds) {
  GameManager& manager = AddGameManager();
  Frames(1);
  task->StartCoroutine(task->CompleteMyLevel(3));
  engine.time().timeScale = 0.0f;
  StepFor(10);
  EXPECT_FALSE(manager.isCompleted);
  engine.time().timeScale = 1.0f;
  StepFor(3.02);
  EXPECT_TRUE(manager.isCompleted);
}

TEST_F(CompletionRoutineTest, WithoutAControllerItIsReported) {
  Frames(1);
  task->StartCoroutine(task->CompleteMyLevel(1));
  StepFor(1.02);
  // The message names the task's type and object, not the helper that builds the routine, so the
  // log points to the task concerned.
  EXPECT_TRUE(engine.log().Contains(task->typeName() + " on Task: GameManager is missing"));
}

TEST_F(CompletionRoutineTest, GoesWithItsTask) {
  GameManager& manager = AddGameManager();
  Frames(1);
  task->StartCoroutine(task->CompleteMyLevel(1));
  engine.Destroy(task->gameObject());
  StepFor(2);
  EXPECT_FALSE(manager.isCompleted);
}

}  // namespace
}  // namespace ws::test
