#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

class MeshRenderer;

// Lets a magnet and what hangs on it come to rest on the ground (or on any
// solid under them) instead of passing through. It runs in the physics step
// after the arm's control, which turns the joints blindly by whole increments:
// a move that would take a hanging shape deeper into a solid than it already was
// is cut back to where it just touches, so the arm stops there. Lifting, and any
// move that goes no deeper, passes untouched. Nothing is pushed, so a touch
// neither jitters nor launches anything.
class MagnetGroundStop : public Component {
 public:
  std::vector<Ref<Transform>> joints;  // the arm's joints, all that can carry the magnet down
  Ref<Transform> hanging;              // the magnet's hanger: every shape under it, the load included
  float skin = 0.01f;                  // metres a shape may sit in a solid while it rests there

  void Start() override { Remember(); }
  void FixedUpdate() override;

  // How far the deepest hanging shape reaches into a solid below its top, 0 when clear.
  float Depth() const;

 private:
  void Remember();

  void Collect(const Transform& t) const;

  std::vector<Vec3> last_;  // the joints' local Euler angles at the end of the last step
  // Kept between steps so a step allocates nothing once warm.
  std::vector<Vec3> delta_;
  std::vector<float> share_;
  mutable std::vector<const MeshRenderer*> shapes_;
};

}  // namespace ws
