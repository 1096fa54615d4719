/*
 * Plays the referenced ParticleBurst at this object's world position, or where the origin function
 * maps it; without a burst nothing happens.
 */
#include "platform/render/BurstOnEnable.h"

#include "platform/core/CloneMap.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleBurst.h"

namespace ws {

void BurstOnEnable::Fire() {
  ParticleBurst* puff = burst.get();
  if (!puff) return;
  const Vec3 at = transform().position();
  puff->Play(origin ? origin(at) : at);
}

void BurstOnEnable::RemapReferences(const CloneMap& map) { map.Remap(burst); }

}  // namespace ws
