#pragma once
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

class Image;
class Text;

// One thing the player has to do next, as the objective line says it.
struct ObjectiveStep {
  std::string text;            // short and imperative: "Park the excavator on the green place"
  std::function<bool()> done;  // polled every frame while this is the current step
  // What the step leads to: each active one gets a beacon, an edge arrow and a
  // pulsing mini-map marker while the step is current.
  std::vector<Ref<GameObject>> targets;
  // On-screen controls the step needs (axis names such as "ExcvatorArm", or the
  // names of button objects such as "WorkBtn"); the controls panel highlights them.
  std::vector<std::string> controls;
  // For a step over several things: how many are still to do, read on the line
  // after the text ("(3 left)"); the text and its log lines stay as they are.
  std::function<int()> left = nullptr;
  // Whether a target is still to do (unset: every active one is); a target
  // done but not yet gone loses its beacon, mini-map ring and arrow at once.
  std::function<bool(const GameObject&)> open = nullptr;
};

// The objective line: one short line with the step count, always on screen in
// play, beside the timed instruction banner. Missions declare their steps where
// their scene objects are wired; the line follows the steps of the saved
// mission and moves on in the frame a step's condition holds.
class MissionObjective : public Component {
 public:
  Ref<Text> line;
  Ref<Image> plate;  // the line's backing; flashes when a step is done
  std::string finishedText = "All done - well done!";
  Vec4 plateColor{0.13f, 0.16f, 0.2f, 0.94f};
  Vec4 flashColor{0.2f, 0.62f, 0.26f, 0.96f};
  Vec4 hintColor{0.72f, 0.4f, 0.06f, 0.96f};  // amber: the step waits on the player's machine
  float flashSeconds = 1.0f;                  // unscaled

  // Replaces the steps of mission `mission` (1-based).
  void Declare(int mission, std::vector<ObjectiveStep> steps);
  bool HasSteps(int mission) const { return steps_.count(mission) > 0; }
  const std::vector<ObjectiveStep>* StepsOf(int mission) const;

  // The mission the line follows: the saved one when it starts.
  int mission() const { return mission_; }
  // Index of the current step (0-based); equals stepCount() once all are done.
  int stepIndex() const { return index_; }
  int stepCount() const;
  bool finished() const { return stepCount() > 0 && index_ >= stepCount(); }
  const ObjectiveStep* current() const;
  // Active targets of the current step still open, the ones the beacons mark.
  std::vector<GameObject*> CurrentTargets() const;
  // The same into `out` (cleared first), for a caller that asks every frame.
  void CurrentTargets(std::vector<GameObject*>& out) const;
  // "Step 3/6: Park the excavator on the green place".
  std::string LineText() const;
  // What the line reads now: the step's line (with what is left of it), or its
  // count with the hint.
  std::string ShownText() const;

  // A word on the current step from what the player's machine does ("Out of
  // reach: drive closer"), read in place of the step's text on a `hintColor`
  // plate; the step's texts and the "done" log lines stay as they are. Empty
  // text keeps the step's line. `controls` are the ones to highlight for now
  // (empty: the step's own). Both go when the step moves on.
  void SetHint(std::string_view text, std::span<const std::string> controls = {});
  void ClearHint() { SetHint({}, {}); }
  const std::string& hint() const { return hint_; }
  // The controls to highlight: the hint's, else the current step's.
  const std::vector<std::string>& NeededControls() const;
  // Changes whenever the hint or its controls do.
  unsigned hintRevision() const { return hintRevision_; }

  void Start() override;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  void Advance();
  void Show();

  std::map<int, std::vector<ObjectiveStep>> steps_;
  int mission_ = 0;
  int index_ = 0;
  bool started_ = false;
  float flashLeft_ = 0.0f;
  std::string hint_;
  int shownLeft_ = -1;
  std::vector<std::string> hintControls_;
  unsigned hintRevision_ = 0;
};

}  // namespace ws
