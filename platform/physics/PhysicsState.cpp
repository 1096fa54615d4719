#include "platform/physics/PhysicsState.h"

namespace ws::physics_detail {

WorldState::WorldState() {
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Resting scenery is left asleep; whatever moves is woken by the sync.
  world.setForceUpdateAllAabbs(false);
}

}  // namespace ws::physics_detail
