/*
 * Follows the saved mission through its ordered steps and shows the progress on a text line and
 * its plate. Declare stores the steps, Start picks the mission, and Update polls the current
 * step's condition through Advance; index_ is the shared position that the texts, targets and
 * controls are derived from. A hint can replace the step's text until the step moves on.
 * Declarations may come before or after Start.
 */
#include "game/flow/MissionObjective.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/flow/Preferences.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphics.h"

namespace ws {

void MissionObjective::Declare(int mission, std::vector<ObjectiveStep> steps) {
  // Replaces the old list, so step pointers taken earlier from StepsOf or current() for this
  // mission are no longer valid.
  steps_[mission] = std::move(steps);
  // Before Start the steps are only stored. Afterwards, the mission being followed begins again at
  // its first step, and Advance passes those whose conditions already hold.
  if (started_ && mission == mission_) {
    index_ = 0;
    Advance();
    Show();
  }
}

const std::vector<ObjectiveStep>* MissionObjective::StepsOf(int mission) const {
  const auto it = steps_.find(mission);
  return it == steps_.end() ? nullptr : &it->second;
}

int MissionObjective::stepCount() const {
  const auto* steps = StepsOf(mission_);
  return steps ? static_cast<int>(steps->size()) : 0;
}

const ObjectiveStep* MissionObjective::current() const {
  const auto* steps = StepsOf(mission_);
  // Null means no declared steps or all of them done; callers tell the two apart with stepCount().
  if (!steps || index_ >= static_cast<int>(steps->size())) return nullptr;
  return &(*steps)[static_cast<size_t>(index_)];
}

std::vector<GameObject*> MissionObjective::CurrentTargets() const {
  std::vector<GameObject*> out;
  CurrentTargets(out);
  return out;
}

// The pointers are borrowed from the scene and are meant for use in the same frame. Clearing keeps
// the vector's capacity, which spares a repeated caller fresh allocations.
void MissionObjective::CurrentTargets(std::vector<GameObject*>& out) const {
  out.clear();
  if (const ObjectiveStep* step = current())
    for (const Ref<GameObject>& t : step->targets)
      if (GameObject* g = t.get(); g && g->activeInHierarchy() && (!step->open || step->open(*g))) out.push_back(g);
}

std::string MissionObjective::LineText() const {
  if (stepCount() == 0) return "";
  if (finished()) return finishedText;
  // current() cannot be null here, because the two checks above leave only an index below the step
  // count. Index 2 of 6 reads "Step 3/6".
  return "Step " + std::to_string(index_ + 1) + "/" + std::to_string(stepCount()) + ": " + current()->text;
}

// A hint hides the remaining count as well as the step's text, and without a current step it is
// ignored. With no hint and three things to do, the line ends in " (3 left)".
std::string MissionObjective::ShownText() const {
  const ObjectiveStep* step = current();
  if (hint_.empty() || !step) {
    if (!step || !step->left) return LineText();
    return LineText() + " (" + std::to_string(step->left()) + " left)";
  }
  return "Step " + std::to_string(index_ + 1) + "/" + std::to_string(stepCount()) + ": " + hint_;
}

void MissionObjective::SetHint(std::string_view text, std::span<const std::string> controls) {
  // Set every frame by whoever watches the machine: only a change costs anything.
  const bool sameControls = std::ranges::equal(controls, hintControls_);
  if (text == hint_ && sameControls) return;
  const bool textChanged = text != hint_;
  hint_ = text;
  if (!sameControls) hintControls_.assign(controls.begin(), controls.end());
  // Rises for a change of text or controls, so a reader can compare numbers instead of lists. The
  // line is redrawn only for new text.
  ++hintRevision_;
  if (textChanged) Show();
}

// Returns a reference into the hint, the current step or a static empty list. Copy it if it must
// outlast a new hint, a step change or a new declaration.
const std::vector<std::string>& MissionObjective::NeededControls() const {
  static const std::vector<std::string> kNone;
  if (!hintControls_.empty()) return hintControls_;
  const ObjectiveStep* step = current();
  return step ? step->controls : kNone;
}

void MissionObjective::Start() {
  started_ = true;
  mission_ = Preferences::Instance().Level();
  index_ = 0;
  Advance();
  Show();
}

void MissionObjective::Update() {
  const int before = index_;
  Advance();
  // Only steps finished inside this call flash the plate; those passed over in Start or Declare do
  // not.
  if (index_ != before) {
    flashLeft_ = flashSeconds;
    // A hint was about the step just done.
    if (!hint_.empty() || !hintControls_.empty()) {
      hint_.clear();
      hintControls_.clear();
      ++hintRevision_;
    }
    Show();
  }
  // The count moves without the step doing so; only a change is drawn.
  if (const ObjectiveStep* step = current(); step && step->left && hint_.empty()) {
    // Show stores the number it drew in shownLeft_, so going from 3 to 2 redraws once and the
    // following frames leave the line alone.
    if (const int n = step->left(); n != shownLeft_) Show();
  }
  if (flashLeft_ > 0.0f) flashLeft_ -= time().unscaledDeltaTime;
  // The flash outranks the hint colour, which outranks the plain one. Unscaled time lets the flash
  // run out even while the game is paused.
  if (Image* p = plate.get()) p->color = flashLeft_ > 0.0f ? flashColor : !hint_.empty() ? hintColor : plateColor;
}

// Several steps can be done in one frame (a late declaration, a skipped step):
// the line goes straight to the first one still open.
void MissionObjective::Advance() {
  const auto* steps = StepsOf(mission_);
  if (!steps) return;
  while (index_ < static_cast<int>(steps->size())) {
    const ObjectiveStep& step = (*steps)[static_cast<size_t>(index_)];
    // A step without a condition is never passed, so the line stays on it.
    if (!step.done || !step.done()) break;
    // Raised before logging, which makes the logged number 1-based: the first of five steps logs
    // "1/5".
    ++index_;
    Log("Objective " + std::to_string(index_) + "/" + std::to_string(steps->size()) + " done: " + step.text);
  }
}

void MissionObjective::Show() {
  const ObjectiveStep* step = current();
  // -1 records that no count is on display, either because the step has none or because a hint
  // covers it.
  shownLeft_ = step && step->left && hint_.empty() ? step->left() : -1;
  const std::string text = ShownText();
  if (Text* t = line.get()) t->text = text;
  // Missions without steps show no empty plate.
  if (GameObject* plateObject = plate ? &plate->gameObject() : nullptr) plateObject->SetActive(!text.empty());
}

}  // namespace ws
