/*
 * Records which copy stands for which original while an object tree is cloned, then redirects Ref
 * fields to the copies. The Add calls must be complete before Remap, because a reference whose
 * target is not recorded keeps pointing at the original.
 */
#pragma once
#include <type_traits>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

// Source-to-copy addresses of one Instantiate, so that references inside the
// copied tree point into the copy.
class CloneMap {
 public:
  void Add(const GameObject& from, GameObject& to) { objects_[&from] = &to; }
  void Add(const Component& from, Component& to) { components_[&from] = &to; }

  template <class T>
  void Remap(Ref<T>& ref) const {
    T* p = ref.address();
    if (!p) return;
    if constexpr (std::is_same_v<T, GameObject>) {
      if (auto it = objects_.find(p); it != objects_.end()) ref = it->second;
    } else if constexpr (std::is_same_v<T, Transform>) {
      // Transforms are not recorded themselves; the copy's is reached through its owning object.
      if (auto it = objects_.find(&p->gameObject()); it != objects_.end()) ref = &it->second->transform();
    } else {
      if (auto it = components_.find(p); it != components_.end()) ref = static_cast<T*>(it->second);
    }
  }

 private:
  std::unordered_map<const GameObject*, GameObject*> objects_;
  std::unordered_map<const Component*, Component*> components_;
};

}  // namespace ws
