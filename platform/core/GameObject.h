/*
 * Holds one node of a scene: its components, its active state and typed lookups over itself, its
 * descendants and its ancestors. A new component goes through Attach, which stores it and hands it
 * to the engine; lookups then walk the stored list and skip components marked destroyed. The tree
 * itself lives in Transform, so walks up or down go through transform_ and back to the owning
 * object. A tag write that changes the text bumps a counter that belongs to the engine.
 */
#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

class Engine;
class Scene;

// An object's tag: a string that tells the engine when it changes, so the
// engine's tag index (Engine::ObjectsWithTag) is rebuilt only then.
class Tag {
 public:
  Tag(std::uint64_t& changes, std::string value) : value_(std::move(value)), changes_(&changes) {}
  Tag(const Tag&) = delete;
  // Copies only the text: `changes_` stays, so the object keeps counting in its own engine. Going
  // through the string overload means an equal tag counts as no change.
  Tag& operator=(const Tag& other) { return *this = other.value_; }
  Tag& operator=(std::string value) {
    if (value != value_) {
      value_ = std::move(value);
      ++*changes_;
    }
    return *this;
  }
  Tag& operator=(const char* value) { return *this = std::string(value); }
  // Read-only, because a write around operator= would leave the counter unmoved.
  operator const std::string&() const { return value_; }
  const std::string& str() const { return value_; }
  const char* c_str() const { return value_.c_str(); }
  bool empty() const { return value_.empty(); }
  friend bool operator==(const Tag& a, std::string_view b) { return a.value_ == b; }
  friend std::ostream& operator<<(std::ostream& out, const Tag& t);

 private:
  std::string value_;
  std::uint64_t* changes_;
};

// A scene object: name, tag, active flag, transform and components.
// Owned by its scene; destroyed only through the engine, at the end of a frame.
class GameObject : public Object {
 public:
  GameObject(Engine& engine, Scene& scene, std::string objectName);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  Tag tag;
  bool CompareTag(std::string_view t) const { return tag == t; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return *engine_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and through all its ancestors.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Under an inactive ancestor this changes only activeSelf_; components wake once the whole chain
  // is active.
  void SetActive(bool on);
  bool destroyRequested() const { return destroyRequested_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    // The reference is taken before the move empties `c`; it stays good as the vector grows,
    // because only the owning pointers move.
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  Component& AddComponentCopy(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object ends the search for its whole branch, since nothing below it can be
    // active in the hierarchy.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_.childCount(); ++i)
      if (T* t = transform_.GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // The same into `out` (cleared first), so a caller that keeps the vector
  // allocates nothing once it has grown.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    CollectInChildren<T>(out, includeInactive);
  }
  // Starts with this object, then climbs; active state plays no part.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  // Appends without clearing, because the recursion shares one `out`; the public callers pass it
  // in empty.
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (int i = 0; i < transform_.childCount(); ++i)
      transform_.GetChild(i)->gameObject().CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);
  void OnHierarchyChanged();
  // Combines activeSelf_ with the parent's cached flag and descends only if the result changed.
  // With a parent off, a child whose own flag is true still gets false.
  void RefreshActive();

  Engine* engine_;
  Scene* scene_;
  Transform transform_;
  // Declared after transform_, so components are destroyed before it.
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
};

}  // namespace ws
