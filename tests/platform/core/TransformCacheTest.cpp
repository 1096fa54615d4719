/*
 * Checks that a transform's remembered world rotation and inverse pose never go stale, and that
 * setting position and rotation together equals setting them one after the other. The first test
 * builds a chain of three, changes it at the root, the middle and the leaf, and after the changes
 * compares the leaf's answers with values worked out afresh. The second gives two siblings the
 * same world pose by the two routes and compares their local values.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/Engine.h"

namespace ws {
namespace {

class TransformCacheTest : public test::EngineTest {};

// World rotation and the inverse pose are kept between calls; every change
// above or at a transform must show at once, with the same values as before.
TEST_F(TransformCacheTest, RememberedPosesFollowEveryChangeUpTheChain) {
  Transform& root = engine.CreateObject("Root").transform();
  Transform& mid = engine.CreateObject("Mid", &root).transform();
  Transform& leaf = engine.CreateObject("Leaf", &mid).transform();
  root.SetLocalPositionAndRotation(Vec3(1, 2, 3), QuatFromEuler(Vec3(0, 90, 0)));
  mid.SetLocalPositionAndRotation(Vec3(0, 1, 0), QuatFromEuler(Vec3(30, 0, 0)));
  leaf.SetLocalPosition(Vec3(0, 0, 2));

  // Works on the leaf because it depends on the whole chain above it, so a missed change at any
  // level shows here.
  const auto expectConsistent = [&](const char* step) {
    SCOPED_TRACE(step);
    // The world rotation summed afresh up whatever chain the leaf is in now.
    std::vector<const Transform*> chain;
    for (const Transform* t = &leaf; t; t = t->parent()) chain.push_back(t);
    // The chain was gathered from leaf to root, so its back is the root; walking it in reverse
    // multiplies parent before child, as world rotation needs.
    Quat direct = chain.back()->localRotation();
    for (auto it = std::next(chain.rbegin()); it != chain.rend(); ++it)
      direct = glm::normalize(direct * (*it)->localRotation());
    const Quat cached = leaf.rotation();
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
    // hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(cached, direct)), 1.0f, 1e-6f);
    const Vec3 p(4, -1, 7);
    const Vec3 expected = Vec3(glm::inverse(leaf.localToWorldMatrix()) * Vec4(p, 1.0f));
    EXPECT_NEAR(glm::length(leaf.InverseTransformPoint(p) - expected), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(leaf.TransformPoint(leaf.InverseTransformPoint(p)) - p), 0.0f, 1e-4f);
  };
  expectConsistent("first look");
  // Nothing changed since the last call, so this one reads what that call left behind.
  expectConsistent("second look, from memory");
  root.SetRotation(QuatFromEuler(Vec3(0, -45, 10)));
  expectConsistent("the root turned");
  mid.SetPositionAndRotation(Vec3(5, 0, 0), QuatFromEuler(Vec3(0, 0, 60)));
  expectConsistent("the middle set in world space");
  leaf.SetParent(&root, true);
  expectConsistent("reparented, world pose kept");
  leaf.SetParent(nullptr, true);
  EXPECT_NEAR(std::abs(glm::dot(leaf.rotation(), leaf.localRotation())), 1.0f, 1e-6f) << "no parent: world is local";
}

TEST_F(TransformCacheTest, SetPositionAndRotationIsBothSettersInOne) {
  Transform& parent = engine.CreateObject("P").transform();
  parent.SetLocalPositionAndRotation(Vec3(3, 0, -2), QuatFromEuler(Vec3(0, 120, 0)));
  Transform& a = engine.CreateObject("A", &parent).transform();
  Transform& b = engine.CreateObject("B", &parent).transform();
  const Vec3 p(1, 2, 3);
  const Quat q = QuatFromEuler(Vec3(10, 20, 30));
  a.SetPositionAndRotation(p, q);
  b.SetPosition(p);
  b.SetRotation(q);
  // Compared exactly, not within a tolerance: both routes must arrive at the same local values.
  EXPECT_EQ(a.localPosition(), b.localPosition());
  EXPECT_EQ(a.localRotation(), b.localRotation());
  const auto before = a.poseVersion();
  a.SetPositionAndRotation(p, q);
  // The version must grow even when the pose set is the one already there.
  EXPECT_GT(a.poseVersion(), before);
}

}  // namespace
}  // namespace ws
