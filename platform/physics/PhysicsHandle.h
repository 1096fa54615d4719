#pragma once

namespace ws::physics_detail {

// A component's link to its state inside the physics world. Copying a
// component (Instantiate) must not share that state, so copies start unlinked.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(const Handle&) {}
  Handle& operator=(const Handle&) { return *this; }
  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  void Set(T* p) { ptr_ = p; }
  void Reset() { ptr_ = nullptr; }

 private:
  T* ptr_ = nullptr;
};

struct ColliderRec;
struct BodyRec;
struct VehicleRec;
struct CharacterRec;

}  // namespace ws::physics_detail
