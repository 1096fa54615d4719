#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ws {

class Collider;
class CloneMap;
class Engine;
class GameObject;
class Transform;
struct Time;

// A behaviour attached to a scene object. The engine calls Awake when the
// object is first active, Start once before the first FixedUpdate or Update,
// FixedUpdate every physics step, Update every frame, OnTriggerEnter when a
// trigger overlap begins, and OnDestroy when the object goes.
class Component : public Object {
 public:
  Component() = default;
  // Copies carry the scene values only; runtime state starts fresh.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  // Timed routines owned by this component.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Delayed and repeating calls by name; the name is resolved by InvokeByName.
  void Invoke(std::string_view name, float delay);
  void InvokeRepeating(std::string_view name, float delay, float rate);
  // On the unscaled clock: these go on while the game is paused.
  void InvokeUnscaled(std::string_view name, float delay);
  void InvokeRepeatingUnscaled(std::string_view name, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;
  // Runs the operation called `name`; false when there is none.
  virtual bool InvokeByName(std::string_view name);

  // Lifecycle, overridden by behaviours.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The engine visits only components that override these: the base versions
  // note that they are not overridden (so overrides must not call them).
  virtual void FixedUpdate() { noFixedUpdate_ = true; }
  virtual void Update() { noUpdate_ = true; }
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Deep copy support for Instantiate: return CloneAs(*this) in components that
  // can be copied, and remap their Ref fields that point into the copied tree.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }
  virtual void RemapReferences(const CloneMap& /*map*/) {}

  // Demangled class name, for log lines.
  std::string typeName() const;

 protected:
  void Log(std::string_view line) const;
  void Destroy(GameObject& object) const;
  template <class T>
  static std::unique_ptr<Component> CloneAs(const T& self) {
    return std::make_unique<T>(self);
  }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool noFixedUpdate_ = false;
  bool noUpdate_ = false;
  // Which of the engine's phase lists hold it, so that destroying it searches
  // only those: most components leave the update lists in their first frame.
  bool inFixedUpdaters_ = false;
  bool inUpdaters_ = false;
  bool inNotStarted_ = false;
  std::size_t engineIndex_ = 0;  // its place in the engine's list of all components
};

}  // namespace ws
