#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "game/common/StepHints.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

class Collider;
class MeshRenderer;
class MissionObjective;

// Shows where the tool (and what hangs on it) would come down: a flat ring on
// the first solid straight below it, the machine and its load looked through,
// and a thin line down to it. It shows while the player drives the machine and
// the step works its arm, and turns `overColor` while the spot is on the
// step's place, where the tool or load would count as there. One ray a frame.
class DropMark : public Component {
 public:
  Ref<MissionObjective> objective;
  std::vector<HintMachine> machines;  // all of them: the mark follows the one driven
  Ref<GameObject> mark;               // unit flat cylinder (2 high), scaled here
  Ref<GameObject> line;               // unit box, stretched down from the tool to the mark
  float markDiameter = 1.3f;
  float markThickness = 0.04f;
  float lineWidth = 0.05f;
  float lift = 0.03f;      // over the surface, so the ring never flickers in it
  float lookDown = 40.0f;  // metres
  Vec4 plainColor{1.0f, 0.85f, 0.2f, 0.8f};
  Vec4 overColor{0.25f, 0.9f, 0.3f, 0.9f};
  Vec3 plainGlow{0.35f, 0.28f, 0.05f};
  Vec3 overGlow{0.1f, 0.55f, 0.15f};

  bool shown() const { return shown_; }
  bool over() const { return over_; }
  // Where the mark sits now (valid while shown).
  Vec3 spot() const { return spot_; }

  // Whether a spot on the ground lies on a place's footprint (its colliders',
  // triggers too, or else its drawn parts'), grown by `slack` round it.
  static bool OnPlace(const GameObject& place, Vec3 spot, float slack, std::vector<Collider*>& colliders);

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  void Hide();
  bool shown_ = false;
  bool over_ = false;
  Vec3 spot_{0.0f};
  std::vector<Collider*> colliders_;
  std::vector<MeshRenderer*> renderers_;
};

}  // namespace ws
