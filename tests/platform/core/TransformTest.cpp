/*
 * Checks the pose arithmetic of transforms and the upkeep of their hierarchy. Euler angles must
 * read back as they were set, or be derived in the right order when only a rotation was given.
 * Moving an object to another parent must keep its world pose unless told otherwise, and a parent
 * that would close a loop is refused. The tests build small hierarchies in the fixture's engine
 * and read the results straight back, without running a frame.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/Engine.h"

namespace ws {
namespace {

using test::EngineTest;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, EulerAnglesReadBackExactlyAsSet) {
  GameObject& boom = engine.CreateObject("Boom");
  struct Case {
    Vec3 set;
    Vec3 read;
  };
  // Angles come back within one turn: -10 reads as 350, and 370 as 10. The last case, {180, 90,
  // 45}, is the same rotation as {0, 270, 225}, so reading it back unchanged shows that the angles
  // set are returned and not ones derived from the rotation.
  const Case cases[] = {
      {{30, 0, 0}, {30, 0, 0}},       {{-10, 0, 0}, {350, 0, 0}},
      {{370, 720, -360}, {10, 0, 0}}, {{-0.001f, 1.83f, 0}, {359.999f, 1.83f, 0}},
      {{180, 90, 45}, {180, 90, 45}},
  };
  for (const Case& c : cases) {
    boom.transform().SetLocalEulerAngles(c.set);
    const Vec3 e = boom.transform().localEulerAngles();
    EXPECT_EQ(e.x, NormalizeAngle(c.set.x));
    EXPECT_NEAR(e.x, c.read.x, 1e-3f);
    EXPECT_NEAR(e.y, c.read.y, 1e-3f);
    EXPECT_NEAR(e.z, c.read.z, 1e-3f);
  }
  // Increments add exactly, as the arm controllers rely on.
  boom.transform().SetLocalEulerAngles({29, 0, 0});
  // 29 + 2 must give exactly 31; angles derived from a quaternion would bring rounding into each
  // step.
  boom.transform().SetLocalEulerAngles(boom.transform().localEulerAngles() + Vec3(2, 0, 0));
  EXPECT_EQ(boom.transform().localEulerAngles().x, 31.0f);
}

TEST_F(TransformTest, EulerDerivedFromRotationUsesZxyOrder) {
  GameObject& o = engine.CreateObject("O");
  const Vec3 angles(20, 40, 60);
  // Setting a rotation leaves no angles to hand back, so the read below has to derive them.
  o.transform().SetLocalRotation(QuatFromEuler(angles));
  ExpectNear(o.transform().localEulerAngles(), angles, 1e-3f);
  // Yaw outermost: +90 about y turns forward (+z) to +x.
  o.transform().SetLocalEulerAngles({0, 90, 0});
  ExpectNear(o.transform().forward(), {1, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPose) {
  GameObject& a = engine.CreateObject("A");
  GameObject& b = engine.CreateObject("B");
  GameObject& load = engine.CreateObject("Load");
  a.transform().SetPosition({10, 2, -3});
  a.transform().SetLocalEulerAngles({0, 45, 0});
  a.transform().SetLocalScale({2, 2, 2});
  b.transform().SetPosition({-5, 0, 7});
  b.transform().SetLocalEulerAngles({10, -30, 5});
  // The world pose is kept here too, so the local position is set only afterwards. One unit along
  // the x axis of a parent scaled by 2 and turned 45 degrees puts the load near (11.41, 2, -4.41).
  load.transform().SetParent(&a.transform());
  load.transform().SetLocalPosition({1, 0, 0});
  const Vec3 pos = load.transform().position();
  const Quat rot = load.transform().rotation();
  const Vec3 scale = load.transform().lossyScale();
  load.transform().SetParent(&b.transform());
  ExpectNear(load.transform().position(), pos);
  EXPECT_NEAR(std::abs(glm::dot(load.transform().rotation(), rot)), 1.0f, 1e-5f);
  ExpectNear(load.transform().lossyScale(), scale);
  EXPECT_EQ(load.transform().parent(), &b.transform());
  EXPECT_EQ(a.transform().childCount(), 0);
  EXPECT_EQ(b.transform().GetChild(0), &load.transform());
  // Without keeping the world pose the local values stay.
  load.transform().SetParent(nullptr, false);
  ExpectNear(load.transform().position(), load.transform().localPosition());
}

TEST_F(TransformTest, ChildrenByIndexAndCycleRefused) {
  GameObject& holder = engine.CreateObject("Holder");
  GameObject& l1 = engine.CreateObject("L1", &holder.transform());
  GameObject& l2 = engine.CreateObject("L2", &l1.transform());
  EXPECT_EQ(holder.transform().childCount(), 1);
  EXPECT_EQ(holder.transform().GetChild(0), &l1.transform());
  // An index past the last child gives null rather than an error.
  EXPECT_EQ(holder.transform().GetChild(1), nullptr);
  EXPECT_EQ(holder.transform().Find("L1/L2"), &l2.transform());
  // This would close the loop Holder, L1, L2, Holder, and a walk up the parents would never end.
  // The call leaves the holder a root.
  holder.transform().SetParent(&l2.transform());
  EXPECT_EQ(holder.transform().parent(), nullptr);
}

}  // namespace
}  // namespace ws
