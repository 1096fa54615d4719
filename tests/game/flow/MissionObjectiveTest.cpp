/*
 * Tests the line that tells the player the current step of a mission, and the scene conditions
 * that decide when a step is done. The objective tests declare steps for a level, change the scene
 * or a captured variable, run frames and compare the text, plate colour, targets and needed
 * controls. Steps advance as frames run, so most checks follow a frame, while targets are worked
 * out when asked for. The condition tests call the predicates directly, without an objective.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowFixture.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/StepConditions.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

using test::FlowTest;

// The objective line as the gameplay HUD builds it: a plate with the text on it.
class ObjectiveTest : public FlowTest {
 protected:
  // Members are initialised in the order they are declared, so the plate's object must stay above
  // the image and the text that are built on it.
  GameObject& plateObject = engine.CreateObject("ObjectivePlate");
  Image& plate = plateObject.AddComponent<Image>();
  Text& text = engine.CreateObject("ObjectiveText", &plateObject.transform()).AddComponent<Text>();
  MissionObjective* objective = nullptr;
  GameObject& a = engine.CreateObject("A");
  GameObject& b = engine.CreateObject("B");

  // Must come first in a test, because the objective pointer is null until then. The level is
  // saved before the component exists, and the component's start has not yet run when this
  // returns, so steps declared before the first frame are there in time for it.
  void Make(int level) {
    prefs().SetLevel(level);
    objective = &engine.CreateObject("MissionObjective").AddComponent<MissionObjective>();
    objective->line = text;
    objective->plate = plate;
  }
  // The second step lists both objects as targets although it waits for B alone. This lets the
  // target tests tell a declared target from one that is still marked.
  std::vector<ObjectiveStep> TwoSteps() {
    return {{"Switch A off", steps::Inactive(a), {a}, {}}, {"Switch B off", steps::Inactive(b), {a, b}, {}}};
  }
};

TEST_F(ObjectiveTest, ShowsTheCurrentStepWithItsCountAndMovesOnInTheFrameItIsDone) {
  Make(3);
  objective->Declare(3, TwoSteps());
  Frames(1);
  EXPECT_EQ(text.text, "Step 1/2: Switch A off");
  EXPECT_TRUE(plateObject.activeSelf());
  // Thirty idle frames show that a step waits for its condition and does not move on with time.
  Frames(30);
  EXPECT_EQ(text.text, "Step 1/2: Switch A off") << "not yet: nothing was done";

  a.SetActive(false);
  Frames(1);
  EXPECT_EQ(text.text, "Step 2/2: Switch B off");
  // The index counts from 0 while the text counts from 1, so index 1 goes with "Step 2/2".
  EXPECT_EQ(objective->stepIndex(), 1);
  EXPECT_EQ(logLines().back(), "Objective 1/2 done: Switch A off");

  b.SetActive(false);
  Frames(1);
  EXPECT_TRUE(objective->finished());
  EXPECT_EQ(text.text, objective->finishedText);
  // B's condition is false again from here on, so a line that tested finished steps anew would
  // fall back to step 2.
  b.SetActive(true);
  Frames(1);
  EXPECT_TRUE(objective->finished()) << "a done step stays done";
}

TEST_F(ObjectiveTest, FollowsTheSavedMissionAndHidesWithoutSteps) {
  Make(2);
  // The saved level is 2 and these steps belong to level 1, so none of them are taken up.
  objective->Declare(1, TwoSteps());
  Frames(1);
  EXPECT_EQ(objective->stepCount(), 0);
  EXPECT_FALSE(plateObject.activeSelf()) << "no empty plate for a mission without steps";
  EXPECT_EQ(text.text, "");
}

TEST_F(ObjectiveTest, StepsAlreadyDoneAreSkippedTogether) {
  Make(1);
  a.SetActive(false);
  b.SetActive(false);
  objective->Declare(1, TwoSteps());
  // Both conditions hold before the first frame, and that one frame passes both steps and logs
  // them, instead of spending a frame on each.
  Frames(1);
  EXPECT_TRUE(objective->finished());
  EXPECT_GE(logLines().size(), 2u);
  EXPECT_EQ(logLines().back(), "Objective 2/2 done: Switch B off");
}

TEST_F(ObjectiveTest, ADeclarationAfterStartRestartsTheLine) {
  Make(1);
  Frames(1);
  EXPECT_FALSE(plateObject.activeSelf());
  objective->Declare(1, TwoSteps());
  // No frame runs between the declaration and this check: a late declaration draws the line and
  // shows the plate at once.
  EXPECT_EQ(text.text, "Step 1/2: Switch A off");
  EXPECT_TRUE(plateObject.activeSelf());
}

TEST_F(ObjectiveTest, TargetsAreTheActiveOnesOfTheCurrentStep) {
  Make(1);
  objective->Declare(1, TwoSteps());
  Frames(1);
  EXPECT_EQ(objective->CurrentTargets(), std::vector<GameObject*>{&a});
  a.SetActive(false);
  Frames(1);
  EXPECT_EQ(objective->CurrentTargets(), std::vector<GameObject*>{&b}) << "A is inactive: no beacon on it";
  b.SetActive(false);
  Frames(1);
  EXPECT_TRUE(objective->CurrentTargets().empty());
}

// A target the step counts as done goes from the marks while it still stands.
TEST_F(ObjectiveTest, ATargetDoneButNotYetGoneIsNoLongerMarked) {
  Make(1);
  bool aDone = false;
  std::vector<ObjectiveStep> steps = TwoSteps();
  // The filter is asked about each target by identity and drops A once the flag is set. It
  // captures the flag by reference, so the flag must outlive the calls.
  steps[1].open = [&](const GameObject& t) { return &t != &a || !aDone; };
  objective->Declare(1, std::move(steps));
  a.name = "A";
  a.SetActive(false);
  Frames(1);
  // A was switched off only to finish step one. Switched on again it is an active target of step
  // two, so just the filter can remove it.
  a.SetActive(true);
  EXPECT_EQ(objective->CurrentTargets(), (std::vector<GameObject*>{&a, &b}));
  aDone = true;
  EXPECT_EQ(objective->CurrentTargets(), std::vector<GameObject*>{&b});
}

TEST_F(ObjectiveTest, ThePlateFlashesWhenAStepIsDoneThenSettles) {
  Make(1);
  objective->plateColor = Vec4(0.1f, 0.1f, 0.1f, 1.0f);
  objective->Declare(1, TwoSteps());
  Frames(1);
  a.SetActive(false);
  Frames(1);
  EXPECT_EQ(plate.color, objective->flashColor);
  // The two waits bracket the end of the flash: 0.1 s before it the flash colour must still be on,
  // and 0.1 s after it the plate must have its own colour back.
  Seconds(objective->flashSeconds - 0.1);
  EXPECT_EQ(plate.color, objective->flashColor) << "not yet";
  Seconds(0.2);
  EXPECT_EQ(plate.color, objective->plateColor);
}

// A hint reads in place of the step's text, keeps its count, turns the plate
// and narrows the controls; the step's texts and log lines stay, and the hint
// goes with the step it was about.
TEST_F(ObjectiveTest, AHintReadsInPlaceOfTheStepUntilClearedOrTheStepIsDone) {
  Make(1);
  std::vector<ObjectiveStep> steps = TwoSteps();
  steps[0].controls = {"Throttle", "ExcvatorArm"};
  objective->Declare(1, std::move(steps));
  Frames(1);
  // The revision is compared with earlier values and not with a fixed number. It must change with
  // a new hint and stay the same when the same text and controls are set again.
  const unsigned revision = objective->hintRevision();
  const std::vector<std::string> drive{"Throttle"};
  objective->SetHint("Out of reach: drive closer", drive);
  Frames(1);
  EXPECT_EQ(text.text, "Step 1/2: Out of reach: drive closer");
  // The step's own line is kept apart from what is drawn, so a hint replaces only the text on the
  // plate.
  EXPECT_EQ(objective->LineText(), "Step 1/2: Switch A off");
  EXPECT_EQ(plate.color, objective->hintColor);
  EXPECT_EQ(objective->NeededControls(), drive);
  EXPECT_NE(objective->hintRevision(), revision);
  const unsigned set = objective->hintRevision();
  objective->SetHint("Out of reach: drive closer", drive);
  EXPECT_EQ(objective->hintRevision(), set) << "the same hint again changes nothing";

  objective->ClearHint();
  Frames(1);
  EXPECT_EQ(text.text, "Step 1/2: Switch A off");
  EXPECT_EQ(plate.color, objective->plateColor);
  EXPECT_EQ(objective->NeededControls(), (std::vector<std::string>{"Throttle", "ExcvatorArm"}));

  // This hint is never cleared by hand, so its absence below comes from the step being done.
  objective->SetHint("Blocked: reverse and steer round", drive);
  Frames(1);
  a.SetActive(false);
  Frames(1);
  EXPECT_EQ(logLines().back(), "Objective 1/2 done: Switch A off");
  EXPECT_EQ(text.text, "Step 2/2: Switch B off") << "the hint went with its step";
  EXPECT_TRUE(objective->hint().empty());
  // The second step declares no controls, so an empty list shows that neither the hint's controls
  // nor those of step one were carried over.
  EXPECT_TRUE(objective->NeededControls().empty());
}

// A step over several things reads how many are left after its text, redrawn
// in the frame the count moves; the log line and a hint keep to their own texts.
TEST_F(ObjectiveTest, AStepOverSeveralThingsReadsHowManyAreLeft) {
  Make(1);
  int left = 3;
  std::vector<ObjectiveStep> steps = TwoSteps();
  // The count is read through a reference to the local variable, so changing the variable is
  // enough for the next frame to redraw the text.
  steps[0].left = [&left] { return left; };
  objective->Declare(1, std::move(steps));
  Frames(1);
  EXPECT_EQ(text.text, "Step 1/2: Switch A off (3 left)");
  EXPECT_EQ(objective->LineText(), "Step 1/2: Switch A off");
  left = 1;
  Frames(1);
  EXPECT_EQ(text.text, "Step 1/2: Switch A off (1 left)");

  objective->SetHint("Blocked: reverse and steer round");
  Frames(1);
  EXPECT_EQ(text.text, "Step 1/2: Blocked: reverse and steer round");
  // The count moves while the hint is up, and the redraw must not bring the count back behind the
  // hint.
  left = 0;
  Frames(1);
  EXPECT_EQ(text.text, "Step 1/2: Blocked: reverse and steer round") << "the hint reads alone";
  objective->ClearHint();
  Frames(1);
  // A count of 0 does not finish the step. Its condition does, and A is still active.
  EXPECT_EQ(text.text, "Step 1/2: Switch A off (0 left)");

  a.SetActive(false);
  Frames(1);
  EXPECT_EQ(logLines().back(), "Objective 1/2 done: Switch A off");
  EXPECT_EQ(text.text, "Step 2/2: Switch B off") << "a step without a count reads as before";
}

// The conditions read scene state only.
class StepConditionsTest : public FlowTest {
 protected:
  // The child hangs under a parent so that being hidden by the parent can be told from having its
  // own flag switched off.
  GameObject& parent = engine.CreateObject("Parent");
  GameObject& child = engine.CreateObject("Child", &parent.transform());
};

TEST_F(StepConditionsTest, ActiveInactiveDeactivatedAndGone) {
  // The conditions are built once and called again after each change, so they must read the scene
  // at every call and not keep an answer.
  const auto inactive = steps::Inactive(child);
  const auto deactivated = steps::Deactivated(child);
  const auto active = steps::Active(child);
  const auto gone = steps::Gone(child);
  EXPECT_FALSE(inactive());
  EXPECT_TRUE(active());
  parent.SetActive(false);
  EXPECT_TRUE(inactive()) << "hidden with its parent";
  EXPECT_FALSE(deactivated()) << "its own flag is still on";
  EXPECT_FALSE(active());
  EXPECT_FALSE(gone());
  engine.Destroy(child);
  // The destroyed object goes with this frame. After it the conditions for inactive and
  // deactivated hold too, so a step waiting for either is not stuck when its object is destroyed.
  Frames(1);
  EXPECT_TRUE(gone());
  EXPECT_TRUE(inactive());
  EXPECT_TRUE(deactivated());
}

TEST_F(StepConditionsTest, ColliderRendererFrozenAndNear) {
  auto& box = child.AddComponent<BoxCollider>();
  auto& mesh = child.AddComponent<MeshRenderer>();
  auto& body = parent.AddComponent<Rigidbody>();
  const auto colliderOff = steps::ColliderOff(child);
  const auto rendererOff = steps::RendererOff(child);
  const auto frozen = steps::Frozen(parent);
  EXPECT_FALSE(colliderOff());
  EXPECT_FALSE(rendererOff());
  EXPECT_FALSE(frozen());
  box.SetEnabled(false);
  mesh.SetEnabled(false);
  body.SetConstraints(RigidbodyConstraints::FreezePosition);
  EXPECT_TRUE(colliderOff());
  EXPECT_TRUE(rendererOff());
  EXPECT_FALSE(frozen()) << "rotation is still free";
  // Both position and rotation must be locked for the body to count as frozen.
  body.SetConstraints(RigidbodyConstraints::FreezeAll);
  EXPECT_TRUE(frozen());

  GameObject& far = engine.CreateObject("Far");
  far.transform().SetPosition(Vec3(3.0f, 50.0f, 4.0f));  // height does not count
  // 3 and 4 across make a flat distance of 5, so a radius of 5 just includes it and 4.9 does not.
  // The 50 of height is ignored.
  EXPECT_TRUE(steps::Near(far, parent, 5.0f)());
  EXPECT_FALSE(steps::Near(far, parent, 4.9f)());
  EXPECT_FALSE(steps::Near(far, Ref<GameObject>(), 100.0f)()) << "a missing place is never near";
}

TEST_F(StepConditionsTest, AnyAndAll) {
  const steps::Condition yes = [] { return true; };
  const steps::Condition no = [] { return false; };
  EXPECT_TRUE(steps::AnyOf({no, yes})());
  // With nothing to choose from, no alternative holds, so an empty list gives false.
  EXPECT_FALSE(steps::AnyOf({})());
  EXPECT_FALSE(steps::AllOf({yes, no})());
  EXPECT_TRUE(steps::AllOf({yes, yes})());
  EXPECT_FALSE(steps::AllOf({yes, nullptr})()) << "a missing condition never holds";
}

}  // namespace
}  // namespace ws
