/*
 * Turns the contacts of a Bullet step into OnTriggerEnter calls. CollectEnters reduces the
 * manifolds to a sorted list of collider pairs, returns those absent from the list of its previous
 * call, and keeps the new list for the next one. Deliver then makes the calls from that result.
 * CollectEnters therefore belongs once after each step: a second call on the same contacts would
 * return nothing.
 */
#include "platform/physics/TriggerDelivery.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WalkingCharacter.h"

namespace ws {

using namespace physics_detail;

// A body holds several colliders, so the contact's child index picks one and an index outside the
// children gives null. An object made for a single collider ignores the index.
ColliderRec* PhysicsWorld::TriggerDelivery::Resolve(const btCollisionObject* o, int index) {
  switch (o->getUserIndex()) {
    case kColliderObject:
      return static_cast<ColliderRec*>(o->getUserPointer());
    case kBodyObject: {
      const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
      if (index < 0 || index >= static_cast<int>(b->children.size())) return nullptr;
      return b->children[static_cast<size_t>(index)];
    }
    default:
      return nullptr;
  }
}

bool PhysicsWorld::TriggerDelivery::MayTrigger(const btCollisionObject* o) {
  return o->getUserIndex() == kColliderObject && static_cast<const ColliderRec*>(o->getUserPointer())->trigger;
}

// A live character takes precedence over a live body. An owner equal to the collider's own object
// becomes null, or that object would be called twice.
GameObject* PhysicsWorld::TriggerDelivery::OwnerObject(const ColliderRec& c) {
  GameObject* owner = nullptr;
  if (c.body && !c.body->dead) owner = &c.body->rb->gameObject();
  if (c.character && !c.character->dead) owner = &c.character->wc->gameObject();
  return owner == &c.collider->gameObject() ? nullptr : owner;
}

// Overlaps that began in this step, from the contacts the step computed.
std::vector<PhysicsWorld::TriggerDelivery::Delivery> PhysicsWorld::TriggerDelivery::CollectEnters() {
  current_.clear();
  const int n = s_.dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = s_.dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!MayTrigger(o0) && !MayTrigger(o1)) continue;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      // Bullet also keeps points whose shapes are near but still apart; only a negative distance
      // is an overlap.
      if (pt.getDistance() >= 0.0f) continue;
      ColliderRec* a = Resolve(o0, pt.m_index0);
      ColliderRec* b = Resolve(o1, pt.m_index1);
      if (!a || !b || a == b || a->dead || b->dead) continue;
      // Gives a pair one key whichever way round Bullet reports it: (7, 3) and (3, 7) both become
      // (3, 7).
      if (a->id > b->id) std::swap(a, b);
      current_.push_back({a->id, b->id, a, b});
    }
  }
  std::sort(current_.begin(), current_.end());
  current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
  std::vector<Delivery> enters;
  // Both lists are sorted, so one forward pass is enough. With old (1,2), (3,4) and current (1,2),
  // (2,5), the first pair is skipped and (2,5) is new, because the old list has already moved on
  // to (3,4).
  auto old = overlaps_.begin();
  for (const Overlap& o : current_) {
    while (old != overlaps_.end() && *old < o) ++old;
    if (old != overlaps_.end() && *old == o) continue;
    enters.push_back({o.ra->collider, o.rb->collider, OwnerObject(*o.ra), OwnerObject(*o.rb)});
  }
  // The kept record pointers may outlive their colliders; the comparisons read only the ids.
  overlaps_.swap(current_);
  return enters;
}

void PhysicsWorld::TriggerDelivery::DeliverTo(GameObject& target, Collider& other) {
  // A handler may add or remove components, so the loop runs over its own list of references and
  // not over the live one.
  std::vector<Ref<Component>> list;
  list.reserve(target.components().size());
  for (auto& c : target.components()) list.emplace_back(c.get());
  for (auto& r : list)
    if (Component* c = r.get(); c && c->awoken() && c->isActiveAndEnabled()) c->OnTriggerEnter(other);
}

void PhysicsWorld::TriggerDelivery::Deliver(const std::vector<Delivery>& enters) {
  // Handlers may switch anything off; every call checks again who still takes part.
  auto both = [](const Delivery& d) {
    return WorldState::Participates(d.a.get()) && WorldState::Participates(d.b.get());
  };
  for (const Delivery& d : enters) {
    if (!both(d)) continue;
    DeliverTo(d.a->gameObject(), *d.b);
    if (both(d) && d.aOwner) DeliverTo(*d.aOwner, *d.b);
    if (both(d)) DeliverTo(d.b->gameObject(), *d.a);
    if (both(d) && d.bOwner) DeliverTo(*d.bOwner, *d.a);
  }
}

}  // namespace ws
