#pragma once
#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

class CloneMap;
class ParticleBurst;

// Raises a ParticleBurst every time this object becomes active: an effect
// object that a task switches on and off, whose puff must neither ride along
// with it nor vanish when it is switched off again.
class BurstOnEnable : public Component {
 public:
  Ref<ParticleBurst> burst;
  // Where the puff starts, from this object's world position (for example the
  // ground under it); empty means this object's position.
  std::function<Vec3(const Vec3&)> origin;

  // Raises a puff now, as the activation does.
  void Fire();
  void OnEnable() override { Fire(); }

  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace ws
