#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/StringHash.h"

namespace ws {

class CanvasGroup;

// A small procedural clip reacting to one animator parameter. `target` is a
// path below the animator's object ("" for the object itself).
//  - Swing: when the trigger is set, the target turns by `angles` (and moves
//    by `offset`) and back, over `duration` seconds. A trigger set while it
//    plays waits for the end.
//  - Pose: while the bool is true the target eases to its rest pose plus
//    `angles`/`offset` over `duration`, and back when it turns false.
//  - Fade: while the bool is true the CanvasGroup on the target moves its
//    alpha to `alpha`, a full fade taking `duration`.
struct AnimatorClip {
  enum class Kind { Swing, Pose, Fade };
  Kind kind = Kind::Swing;
  std::string parameter;
  std::string target;
  Vec3 angles{0.0f};
  Vec3 offset{0.0f};
  float alpha = 1.0f;
  float duration = 0.6f;

  static AnimatorClip Swing(std::string trigger, std::string target, Vec3 angles, float duration = 0.6f,
                            Vec3 offset = Vec3(0.0f));
  static AnimatorClip Pose(std::string boolName, std::string target, Vec3 angles, float duration = 0.3f,
                           Vec3 offset = Vec3(0.0f));
  static AnimatorClip Fade(std::string boolName, float alpha, float duration = 0.5f, std::string target = {});
};

// Animation state machine parameters: triggers and bools, and the clips that
// play from them. Clips run on scaled time, so they hold while the game is
// paused (a trigger set then waits); an animator without clips only keeps
// parameters.
class Animator : public Component {
 public:
  Animator() = default;
  // Copies carry parameters and clips; playback starts afresh.
  Animator(const Animator& o)
      : Component(o), clips(o.clips), bools_(o.bools_), triggers_(o.triggers_), triggerCounts_(o.triggerCounts_) {}

  std::vector<AnimatorClip> clips;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // True while a trigger is set and not yet consumed by a clip.
  bool IsTriggerSet(std::string_view name) const;
  // How often a trigger was set since the animator was made.
  int TriggerCount(std::string_view name) const;
  // Consumes a set trigger; clips call this when they start.
  bool ConsumeTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // A clip of the parameter is under way (a swing playing, a pose or fade not settled).
  bool IsPlaying(std::string_view parameter) const;

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  struct Playback {
    Ref<Transform> target;
    float t = 0.0f;  // seconds into a swing; 0..1 of a pose
    float weight = 0.0f;
    bool active = false;
  };
  // A transform some clip is moving: its pose before the first clip began.
  // Clips on one transform add up, and when the last ends it is back at rest.
  struct Held {
    Ref<Transform> target;
    Vec3 restAngles{0.0f};
    Vec3 restPosition{0.0f};
    bool moved = false;
  };
  bool Begin(const AnimatorClip& clip, Playback& p);
  void StepFade(const AnimatorClip& clip, float dt);
  void WritePoses();

  std::unordered_map<std::string, bool, StringHash, std::equal_to<>> bools_;
  std::unordered_map<std::string, bool, StringHash, std::equal_to<>> triggers_;
  std::unordered_map<std::string, int, StringHash, std::equal_to<>> triggerCounts_;
  std::vector<Playback> playback_;
  std::vector<Held> held_;
};

}  // namespace ws
