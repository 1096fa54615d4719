/*
 * Plays small procedural clips started by named triggers and bools. Update advances the playback
 * that shares each clip's index and turns it into a weight; WritePoses then adds the weighted
 * angles and offsets to the stored rest pose and writes each held transform once, so clips on one
 * target add up. Fades bypass this and change the CanvasGroup directly. Setting a parameter only
 * records it; clips respond in the next Update with a positive delta time.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/CanvasGroup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace ws {

AnimatorClip AnimatorClip::Swing(std::string trigger, std::string target, Vec3 angles, float duration, Vec3 offset) {
  return {Kind::Swing, std::move(trigger), std::move(target), angles, offset, 1.0f, duration};
}

AnimatorClip AnimatorClip::Pose(std::string boolName, std::string target, Vec3 angles, float duration, Vec3 offset) {
  return {Kind::Pose, std::move(boolName), std::move(target), angles, offset, 1.0f, duration};
}

AnimatorClip AnimatorClip::Fade(std::string boolName, float alpha, float duration, std::string target) {
  return {Kind::Fade, std::move(boolName), std::move(target), Vec3(0.0f), Vec3(0.0f), alpha, duration};
}

void Animator::SetTrigger(std::string_view name) {
  // Sets do not queue: two before the next Update leave one set trigger, though the count rises by
  // 2.
  triggers_[std::string(name)] = true;
  ++triggerCounts_[std::string(name)];
}

void Animator::ResetTrigger(std::string_view name) { triggers_[std::string(name)] = false; }

bool Animator::IsTriggerSet(std::string_view name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

int Animator::TriggerCount(std::string_view name) const {
  auto it = triggerCounts_.find(name);
  return it == triggerCounts_.end() ? 0 : it->second;
}

bool Animator::ConsumeTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end() || !it->second) return false;
  it->second = false;
  return true;
}

void Animator::SetBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }

bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

bool Animator::IsPlaying(std::string_view parameter) const {
  // playback_ gets its size in Update, so it can be shorter than clips until then.
  for (size_t i = 0; i < clips.size() && i < playback_.size(); ++i) {
    const AnimatorClip& c = clips[i];
    const Playback& p = playback_[i];
    if (c.parameter != parameter) continue;
    if (c.kind == AnimatorClip::Kind::Swing && p.active) return true;
    // The exact comparison works because Update clamps t to exactly 0 or 1 at the ends.
    if (c.kind == AnimatorClip::Kind::Pose && p.active && p.t != (GetBool(parameter) ? 1.0f : 0.0f)) return true;
  }
  return false;
}

// Resolves the target and restarts the playback, or returns false and leaves it inactive when the
// path finds nothing.
bool Animator::Begin(const AnimatorClip& clip, Playback& p) {
  Transform* t = clip.target.empty() ? &transform() : transform().Find(clip.target);
  p.target = t;
  if (!t) return false;
  p.t = 0.0f;
  p.weight = 0.0f;
  p.active = true;
  // A transform already held keeps its first rest pose. Recording it again in mid-motion would
  // make the displaced pose its new rest.
  if (std::none_of(held_.begin(), held_.end(), [&](const Held& h) { return h.target.get() == t; }))
    held_.push_back({t, t->localEulerAngles(), t->localPosition(), false});
  return true;
}

void Animator::StepFade(const AnimatorClip& clip, float dt) {
  if (!GetBool(clip.parameter)) return;
  Transform* t = clip.target.empty() ? &transform() : transform().Find(clip.target);
  CanvasGroup* group = t ? t->gameObject().GetComponent<CanvasGroup>() : nullptr;
  if (!group) return;
  // A duration of 0.5 s and a dt of 0.1 s give a step of 0.2, so alpha goes from 0 to 1 in five
  // updates. The min and max below stop it at the clip's alpha.
  const float step = clip.duration > 0.0f ? dt / clip.duration : 1.0f;
  group->alpha =
      group->alpha < clip.alpha ? std::min(clip.alpha, group->alpha + step) : std::max(clip.alpha, group->alpha - step);
}

void Animator::WritePoses() {
  // The predicate also does the writing: an entry with no active clip left is first written back
  // to rest and then dropped.
  std::erase_if(held_, [&](Held& h) {
    Transform* t = h.target.get();
    if (!t) return true;
    Vec3 angles = h.restAngles, position = h.restPosition;
    bool any = false;
    for (size_t i = 0; i < clips.size(); ++i) {
      const Playback& p = playback_[i];
      if (!p.active || p.target.get() != t) continue;
      any = true;
      angles += clips[i].angles * p.weight;
      position += clips[i].offset * p.weight;
      // Stays set once a clip has moved the target, so the last pass, with no clip active, still
      // restores the position.
      h.moved = h.moved || clips[i].offset != Vec3(0.0f);
    }
    t->SetLocalEulerAngles(angles);
    // Position only when a clip moves it, so a pure turn leaves movers alone.
    if (h.moved) t->SetLocalPosition(position);
    return !any;  // back exactly at rest
  });
}

void Animator::Update() {
  const float dt = time().deltaTime;
  // Leaves triggers unconsumed while time stands still.
  if (dt <= 0.0f) return;
  // Clips may be added after the animator started; each keeps its own playback.
  if (playback_.size() != clips.size()) playback_.resize(clips.size());
  for (size_t i = 0; i < clips.size(); ++i) {
    const AnimatorClip& c = clips[i];
    Playback& p = playback_[i];
    switch (c.kind) {
      case AnimatorClip::Kind::Swing:
        // Consumed even without a target, so a missing part cannot hold it set forever.
        if (!p.active && (!ConsumeTrigger(c.parameter) || !Begin(c, p))) break;
        p.t += dt;
        p.active = c.duration > 0.0f && p.t < c.duration;
        // Half a sine wave: for a duration of 0.6 s the weight is about 0.71 at 0.15 s, 1 at 0.3 s
        // and 0 again at the end.
        p.weight = p.active ? std::sin(std::numbers::pi_v<float> * p.t / c.duration) : 0.0f;
        break;
      case AnimatorClip::Kind::Pose: {
        const bool on = GetBool(c.parameter);
        if (!p.active && (!on || !Begin(c, p))) break;
        const float rate = c.duration > 0.0f ? dt / c.duration : 1.0f;
        // A bool that flips midway reverses from the current t, without a jump.
        p.t = on ? std::min(1.0f, p.t + rate) : std::max(0.0f, p.t - rate);
        // Eases in and out: t of 0.25 gives about 0.16, 0.5 gives 0.5.
        p.weight = p.t * p.t * (3.0f - 2.0f * p.t);
        // A fully reached pose stays active while the bool is true, which keeps its transform
        // held.
        p.active = on || p.t > 0.0f;
        break;
      }
      case AnimatorClip::Kind::Fade:
        StepFade(c, dt);
        break;
    }
  }
  // Runs after every clip has advanced, so the sums use weights of the same frame.
  WritePoses();
}

}  // namespace ws
