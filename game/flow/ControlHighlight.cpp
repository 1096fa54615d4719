/*
 * Gathers the images of the scene's controls on the first update, then recolours them every frame
 * from one shared pulse. Which of them pulse is worked out again only when the objective's step or
 * hint changes. Each image's built colour is saved at collection, because the updates overwrite
 * it.
 */
#include "game/flow/ControlHighlight.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "game/flow/MissionObjective.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/OnScreenControls.h"

namespace ws {

bool ControlHighlight::Needed(const GameObject& control) const {
  const MissionObjective* o = objective.get();
  if (!o || !o->current()) return false;
  const std::vector<std::string>& needed = o->NeededControls();
  // Empty names never match, so a control without an axis stays unlit.
  const auto named = [&](const std::string& n) { return !n.empty() && std::ranges::find(needed, n) != needed.end(); };
  if (named(control.name)) return true;
  if (const auto* hold = control.GetComponent<HoldButton>()) return named(hold->axis);
  if (const auto* stick = control.GetComponent<Joystick>())
    return named(stick->horizontalAxis) || named(stick->verticalAxis);
  return false;
}

// Every on-screen control and button of the scene, with the colour it was built in.
void ControlHighlight::Collect() {
  collected_ = true;
  for (Component* c : engine().components()) {
    if (!dynamic_cast<OnScreenControl*>(c) && !dynamic_cast<Button*>(c)) continue;
    if (Image* image = c->gameObject().GetComponent<Image>()) controls_.push_back({image, image->color});
  }
}

void ControlHighlight::Update() {
  if (!collected_) Collect();
  // The floor of 0.05 keeps a zero period from dividing by zero; the remainder is taken before
  // narrowing to float, which keeps long run times precise.
  const float t = static_cast<float>(std::fmod(time().unscaledTime / std::max(period, 0.05f), 1.0));
  const float pulse = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * t);
  const MissionObjective* o = objective.get();
  const ObjectiveStep* step = o ? o->current() : nullptr;
  const int mission = o ? o->mission() : -1, index = o ? o->stepIndex() : -1;
  const unsigned revision = o ? o->hintRevision() : 0;
  // The step pointer alone would miss a hint that changes the needed controls within one step.
  const bool stepChanged =
      step != neededFor_ || mission != neededMission_ || index != neededIndex_ || revision != neededRevision_;
  neededFor_ = step;
  neededMission_ = mission;
  neededIndex_ = index;
  neededRevision_ = revision;
  for (Control& c : controls_) {
    Image* image = c.image.get();
    if (!image) continue;
    if (stepChanged) c.needed = Needed(image->gameObject());
    // The weight runs from 0.35 to 1, so a needed control keeps some glow at the pulse's lowest
    // point.
    image->color = c.needed ? glm::mix(c.own, glow, 0.35f + 0.65f * pulse) : c.own;
  }
}

}  // namespace ws
