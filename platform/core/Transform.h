#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace ws {

class GameObject;

// Position, rotation and scale of a scene object relative to its parent.
// Local Euler angles read back exactly as last set (folded to [0, 360)); when
// the rotation is set any other way they are derived from the quaternion.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }
  const std::shared_ptr<const int>& lifeToken() const;

  // Hierarchy
  Transform* parent() const { return parent_; }
  // Keeps the world pose by default, as re-parenting a carried load must.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Direct child by name, or a path "a/b/c".
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform& root();

  // Local pose
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(Vec3 degrees);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  void SetLocalPositionAndRotation(Vec3 p, Quat q);
  // Local position, rotation (with its Euler angles as set) and scale of `other`.
  void CopyLocalPose(const Transform& other);

  // World pose
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);
  Vec3 lossyScale() const;

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 forward() const { return Forward(rotation()); }
  Vec3 right() const { return Right(rotation()); }
  Vec3 up() const { return Up(rotation()); }

  // Bumped whenever the world pose of this transform may have changed (its own
  // or an ancestor's change); lets physics and rendering skip unchanged poses.
  std::uint64_t poseVersion() const { return poseVersion_; }

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  Vec3 localEuler_{0.0f};
  bool eulerFromSet_ = true;
  mutable Mat4 world_{1.0f};
  mutable bool worldDirty_ = true;
  // Made from the same sums on first use after a change, so the values are
  // exactly what computing them on every call gave (children set their world
  // pose through these once per child, every frame).
  mutable Mat4 inverseWorld_{1.0f};
  mutable bool inverseDirty_ = true;
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool rotationDirty_ = true;
  std::uint64_t poseVersion_ = 1;
};

}  // namespace ws
