#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Math.h"

namespace ws {

class Collider;
class Engine;
class Rigidbody;
class VehicleController;
class WalkingCharacter;

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
};

// The engine's physics: one Bullet world that colliders, bodies, vehicles and
// the walking character join while they are active and enabled.
//
// Every fixed step: scene changes are pushed into the world (activation,
// re-parenting, moved transforms, edited fields), vehicles and the character
// take their commands, the world advances by exactly one step, dynamic bodies and
// the character write their poses back, then OnTriggerEnter goes to both sides
// of every overlap that began in this step. See docs/physics.md.
class PhysicsWorld : public EngineSubsystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld& Of(Engine& engine);

  void FixedStep(Engine& engine, float dt) override;

  Vec3 gravity() const;
  void SetGravity(Vec3 g);

  // The nearest solid collider along the ray (triggers too when asked), as of
  // the last step.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers = false) const;
  // The same, looking through every collider `lookThrough` accepts (a machine's own parts).
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers,
                                    const std::function<bool(const Collider&)>& lookThrough) const;

  // What the world holds now, for tests and tools.
  int colliderCount() const;
  int bodyCount() const;
  std::uint64_t stepCount() const;

  // Wheel rays find what they may meet with one broadphase query per vehicle
  // and step (the default); off, every ray walks the broadphase itself. Both
  // give the same hits: off is there to compare against.
  void SetGatherWheelRays(bool on);

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class VehicleController;
  friend class WalkingCharacter;
  struct Impl;
  // The implementation by concern (PhysicsBodies.h, PhysicsVehicles.h,
  // PhysicsCharacters.h, TriggerDelivery.h); nested, so that they share this
  // class's access to the components' physics state.
  class Bodies;
  class Vehicles;
  class Characters;
  class TriggerDelivery;

  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);
  void Add(VehicleController& v);
  void Remove(VehicleController& v);
  void Add(WalkingCharacter& w);
  void Remove(WalkingCharacter& w);

  // Body operations that act at once when the body is in the world.
  void ApplyConstraints(Rigidbody& rb);
  Vec3 Velocity(const Rigidbody& rb) const;
  void SetVelocity(Rigidbody& rb, Vec3 v);
  Vec3 AngularVelocity(const Rigidbody& rb) const;
  void SetAngularVelocity(Rigidbody& rb, Vec3 w);
  void AddForce(Rigidbody& rb, Vec3 f);
  void AddImpulse(Rigidbody& rb, Vec3 j);
  bool Sleeping(const Rigidbody& rb) const;
  float ForwardSpeed(const VehicleController& v) const;
  int WheelCount(const VehicleController& v) const;
  int WheelsOnGround(const VehicleController& v) const;
  bool WheelPose(const VehicleController& v, int index, Vec3& position, Quat& rotation) const;
  bool Grounded(const WalkingCharacter& w) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace ws
