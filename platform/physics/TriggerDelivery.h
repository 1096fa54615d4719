#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/PhysicsState.h"
#include "platform/physics/PhysicsWorld.h"

namespace ws {

class Collider;
class GameObject;

// Trigger enters: after each step the contacts Bullet computed give the
// overlaps that involve a trigger; those not there in the step before began
// now, and OnTriggerEnter goes to both sides (and to the objects of the bodies
// they belong to), in a fixed order, checking before every call who still takes part.
class PhysicsWorld::TriggerDelivery {
 public:
  struct Delivery {
    Ref<Collider> a, b;
    Ref<GameObject> aOwner, bOwner;  // the objects of the bodies they belong to, if other than their own
  };

  explicit TriggerDelivery(physics_detail::WorldState& state) : s_(state) {}

  // Overlaps that began in this step, from the contacts the step computed.
  std::vector<Delivery> CollectEnters();
  static void Deliver(const std::vector<Delivery>& enters);

  // The collider a Bullet object (and compound child `index`) stands for, or null.
  static physics_detail::ColliderRec* Resolve(const btCollisionObject* o, int index);

 private:
  using ColliderRec = physics_detail::ColliderRec;
  struct Overlap {
    std::uint64_t a, b;
    ColliderRec* ra;
    ColliderRec* rb;
    bool operator<(const Overlap& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Overlap& o) const { return a == o.a && b == o.b; }
  };

  static bool MayTrigger(const btCollisionObject* o);
  static GameObject* OwnerObject(const ColliderRec& c);
  static void DeliverTo(GameObject& target, Collider& other);

  physics_detail::WorldState& s_;
  std::vector<Overlap> overlaps_;  // as of the last step, sorted
  std::vector<Overlap> current_;
};

}  // namespace ws
