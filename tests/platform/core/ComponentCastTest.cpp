/*
 * Checks that finding components by type gives the same answer as dynamic_cast, for base classes,
 * derived classes and an interface that is not itself a component. Objects with one component each
 * are looked up by every type twice, since the first lookup may store an answer that the second
 * one reuses. The pointers are then compared, because a stored answer must also lead to the right
 * part of the object.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Engine.h"

namespace ws {
namespace {

class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};
// Not derived from Component, so reaching it from a component pointer takes a cast across the
// object; the virtual destructor makes that possible.
struct Interface {
  virtual ~Interface() = default;
};
// Has two polymorphic bases at different addresses, so a pointer to one cannot simply be passed
// off as the other.
class WithInterface : public Component, public Interface {
 public:
  int tagValue = 7;
};

class ComponentCastTest : public test::EngineTest {};

// Remembered answers must be the dynamic_cast's, on the first look and every later one.
TEST_F(ComponentCastTest, LookupsByTypeMatchDynamicCastEveryTime) {
  GameObject& base = engine.CreateObject("Base");
  base.AddComponent<Base>();
  GameObject& derived = engine.CreateObject("Derived");
  derived.AddComponent<Derived>();
  GameObject& other = engine.CreateObject("Other");
  other.AddComponent<Other>();
  GameObject& both = engine.CreateObject("Both");
  both.AddComponent<WithInterface>();

  struct Case {
    GameObject* object;
    bool base, derived, other, interface;
  };
  const Case cases[] = {
      {&base, true, false, false, false},
      {&derived, true, true, false, false},
      {&other, false, false, true, false},
      {&both, false, false, false, true},
  };
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.object->name + " round " + std::to_string(round));
      EXPECT_EQ(c.object->GetComponent<Base>() != nullptr, c.base);
      EXPECT_EQ(c.object->GetComponent<Derived>() != nullptr, c.derived);
      EXPECT_EQ(c.object->GetComponent<Other>() != nullptr, c.other);
      EXPECT_EQ(c.object->GetComponent<Interface>() != nullptr, c.interface);
      // Holds for all four objects, since whatever was added to them is a Component.
      EXPECT_NE(c.object->GetComponent<Component>(), nullptr);
    }
  // The pointer is the right subobject, not just non-null.
  auto* w = both.GetComponent<WithInterface>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->tagValue, 7);
  // The static_cast moves the pointer to the Interface part, so a lookup that returned the
  // component's own address would fail here.
  EXPECT_EQ(both.GetComponent<Interface>(), static_cast<Interface*>(w));
  EXPECT_EQ(ComponentCast<WithInterface>(static_cast<Component*>(w)), w);
  EXPECT_EQ(ComponentCast<Base>(nullptr), nullptr);

  // A search for Base also finds the Derived component, hence two; the search for Derived finds
  // one.
  EXPECT_EQ(engine.FindObjectsOfType<Base>().size(), 2u);
  EXPECT_EQ(engine.ComponentsOfType<Derived>().size(), 1u);
  EXPECT_EQ(engine.FindObjectOfType<Other>(), other.GetComponent<Other>());
}

}  // namespace
}  // namespace ws
