#include "platform/core/GameObject.h"

#include <ostream>

#include "platform/core/Engine.h"

namespace ws {

GameObject::GameObject(Engine& engine, Scene& scene, std::string objectName)
    : name(std::move(objectName)),
      tag(engine.tagChanges_, "Untagged"),
      engine_(&engine),
      scene_(&scene),
      transform_(*this) {}

GameObject::~GameObject() = default;

std::ostream& operator<<(std::ostream& out, const Tag& t) { return out << t.str(); }

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  engine_->Register(ref);
  if (activeInHierarchy_) engine_->AwakeOrDefer(ref);
}

Component& GameObject::AddComponentCopy(std::unique_ptr<Component> component) {
  Component& ref = *component;
  Attach(std::move(component));
  return ref;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  RefreshActive();
}

void GameObject::OnHierarchyChanged() {
  // A child lives in its parent's scene: otherwise a load would take a kept
  // root along with a scene child under it, or leave a kept child behind.
  if (const Transform* p = transform_.parent(); p && p->gameObject().scene_ != scene_)
    engine_->MoveToScene(*this, *p->gameObject().scene_);
  RefreshActive();
}

void GameObject::RefreshActive() {
  const Transform* p = transform_.parent();
  const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  const bool changed = now != activeInHierarchy_;
  if (changed) {
    activeInHierarchy_ = now;
    // Index loop: a component's Awake may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (c.destroyed_) continue;
      if (now)
        engine_->AwakeOrDefer(c);
      else
        engine_->DeactivateComponent(c);
    }
  }
  if (changed)
    for (int i = 0; i < transform_.childCount(); ++i) transform_.GetChild(i)->gameObject().RefreshActive();
}

}  // namespace ws
