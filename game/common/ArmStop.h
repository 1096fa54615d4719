#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

class Collider;
class MeshRenderer;

// Keeps a machine's arm out of the other machines. The arm controls turn their
// joints blindly by whole increments and the drawn arm has no collider (a
// solid bucket or boom would fight the ground it digs), so on their own an arm
// swung into a parked machine would pass through its body. Run in the physics
// step after the arm's control, this cuts a joint move back, joint by joint, to
// where no drawn part of the arm meets another machine's solid more than it
// already did; moves that stay clear, or back out, pass untouched. Nothing is
// pushed. Ground, buildings and the machine's own colliders are not its concern.
class ArmStop : public Component {
 public:
  std::vector<Ref<Transform>> joints;  // the arm's joints, outermost (swing) first
  Ref<Transform> parts;                // every shape drawn under it moves with the joints
  // Another machine whose root stands further off than this cannot be met: no probing then.
  float reach = 16.0f;

  void Start() override;
  void FixedUpdate() override;

  // How many of the probe lines through the drawn parts meet another machine: 0 when clear.
  int Contacts() const;

 private:
  void Remember();
  void Collect(const Transform& t) const;
  bool OtherMachine(const Collider& c) const;
  bool AnotherMachineNear() const;

  std::vector<Vec3> last_;
  std::vector<Vec3> delta_;
  std::vector<float> share_;
  mutable std::vector<const MeshRenderer*> shapes_;
  std::vector<Ref<Transform>> machines_;  // the other machines' roots, found once
};

}  // namespace ws
