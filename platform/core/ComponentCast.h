#pragma once
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/Component.h"

namespace ws {

// dynamic_cast<T*> for components, with the answer remembered per concrete
// class. Lookups by component type run every frame (GetComponent in updates,
// the per-type index), and a dynamic_cast that fails walks the whole class
// tree comparing type names, which made it the costliest thing a headless
// frame did. Whether a concrete class is a T never changes, so after the
// first look a cast is a hash lookup on the type's address.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
    return c;
  } else if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(c);  // a cross-cast to an interface: no shortcut
  } else {
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    thread_local std::unordered_map<const std::type_info*, bool> isT;
    auto it = isT.find(type);
    if (it == isT.end()) it = isT.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
    return it->second ? static_cast<T*>(c) : nullptr;
  }
}

}  // namespace ws
