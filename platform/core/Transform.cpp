/*
 * Keeps a tree of local poses and works out world poses on demand. Setters change the local values
 * and call MarkDirty, which flags the caches of the whole subtree; const getters rebuild a flagged
 * matrix, inverse or rotation through the parent chain when next asked. The caches carry separate
 * flags, so reading a rotation builds no matrix. World setters first convert their input into the
 * parent's space and store only local values.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace ws {

// A Transform has no token of its own: a Ref to it is valid exactly as long as its owner lives.
const std::shared_ptr<const int>& Transform::lifeToken() const { return owner_->lifeToken(); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The index counts the siblings with this one taken out: with children A, B, C, moving A to 1
// gives B, A, C. Values out of range clamp to the ends.
void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

// Takes the first child whose name matches each path segment in turn. A segment that matches
// nothing gives null, and an empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name == part) {
        next = c;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
  MarkDirty();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose must be read before detaching, which changes the parent chain it is computed
  // from.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      const Quat parentRot = parent_->rotation();
      const Vec3 parentScale = parent_->lossyScale();
      localPosition_ = parent_->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(parentRot) * worldRot);
      // World scale 6 under parent scale 2 gives local scale 3. A parent axis of 0 has no inverse,
      // so the local axis becomes 0.
      localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                         parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                         parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
    // The stored angles no longer describe the new local rotation, so later reads derive them from
    // the quaternion.
    eulerFromSet_ = false;
  }
  MarkDirty();
  owner_->OnHierarchyChanged();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  eulerFromSet_ = false;
  MarkDirty();
}

Vec3 Transform::localEulerAngles() const { return eulerFromSet_ ? localEuler_ : EulerFromQuat(localRotation_); }

void Transform::SetLocalEulerAngles(Vec3 degrees) {
  // Setting 370 degrees reads back as 10, without the rounding of a trip through the quaternion.
  localEuler_ = NormalizeEuler(degrees);
  eulerFromSet_ = true;
  localRotation_ = QuatFromEuler(localEuler_);
  MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vec3 p, Quat q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  eulerFromSet_ = false;
  MarkDirty();
}

void Transform::CopyLocalPose(const Transform& other) {
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localEuler_ = other.localEuler_;
  eulerFromSet_ = other.eulerFromSet_;
  localScale_ = other.localScale_;
  MarkDirty();
}

// Column 3 of the matrix holds the translation.
Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

Quat Transform::rotation() const {
  if (rotationDirty_) {
    // Normalizing at each level keeps rounding error from building up down a deep hierarchy.
    worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
    rotationDirty_ = false;
  }
  return worldRotation_;
}

void Transform::SetRotation(Quat q) {
  // Solves parent * local = q for the local rotation.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
  eulerFromSet_ = false;
  MarkDirty();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
  eulerFromSet_ = false;
  MarkDirty();
}

// Multiplies axis by axis and ignores rotation, so it is only approximate for a rotated child of
// an unevenly scaled parent.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

const Mat4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    // Read from right to left: a point is scaled, then rotated, then moved.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const {
  if (inverseDirty_) {
    inverseWorld_ = glm::inverse(localToWorldMatrix());
    inverseDirty_ = false;
  }
  return inverseWorld_;
}

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
  // Called only to refresh inverseWorld_; testing the flag first avoids copying a matrix on each
  // call.
  if (inverseDirty_) worldToLocalMatrix();
  return Vec3(inverseWorld_ * Vec4(p, 1.0f));
}

void Transform::MarkDirty() {
  worldDirty_ = true;
  inverseDirty_ = true;
  rotationDirty_ = true;
  ++poseVersion_;
  // Recurses even if this transform is already dirty, so that each descendant's poseVersion_ rises
  // with each change.
  for (Transform* c : children_) c->MarkDirty();
}

}  // namespace ws
