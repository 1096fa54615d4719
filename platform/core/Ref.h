#pragma once
#include <cassert>
#include <cstddef>
#include <memory>

namespace ws {

// Every scene object and component carries a life token; a Ref sees through to
// its target only while the target exists, so a field that names a destroyed
// object reads as empty instead of dangling.
class Object {
 public:
  Object() = default;
  // A copy is a new object with a life of its own.
  Object(const Object&) : life_(std::make_shared<int>(0)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;
  const std::shared_ptr<const int>& lifeToken() const { return life_; }

 private:
  std::shared_ptr<const int> life_ = std::make_shared<int>(0);
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) life_ = target->lifeToken();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    assert(p && "Ref to a missing object");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  // The raw address, live or not; for identity checks during cloning.
  T* address() const { return ptr_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const int> life_;
};

}  // namespace ws
