/*
 * Drops, pushes and freezes plain boxes to check how a Rigidbody and its Transform drive each
 * other. A dynamic body writes its pose to the transform as the world steps, while a pose a script
 * writes to the transform moves the body, whether it is free, frozen or kinematic. Constraints and
 * velocities are often checked right after the call, before a step, because they must take effect
 * at once. A step lasts 0.02 s, and a default crate resting on the ground has its centre at y 0.5.
 */
#include "PhysicsFixture.h"

namespace ws::test {
namespace {

class RigidbodyTest : public PhysicsTest {
 protected:
  GameObject& Crate(const std::string& name, Vec3 at, float mass = 50.0f) {
    GameObject& go = engine.CreateObject(name);
    go.transform().SetPosition(at);
    go.AddComponent<Rigidbody>().mass = mass;
    go.AddComponent<BoxCollider>();
    return go;
  }
  static Rigidbody& Body(GameObject& go) { return *go.GetComponent<Rigidbody>(); }
};

TEST_F(RigidbodyTest, FallsOntoTheGroundAndWritesItsPoseBack) {
  GameObject& crate = Crate("Crate", Vec3(0, 5, 0));
  Steps(10);
  EXPECT_LT(crate.transform().position().y, 5.0f);
  EXPECT_LT(Body(crate).velocity().y, -1.0f);
  StepSeconds(3.0);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(Body(crate).velocity()), 0.0f, 0.05f);
}

TEST_F(RigidbodyTest, FreezeAllStopsAtOnceAndStaysPutUnderImpulsesForcesAndHits) {
  GameObject& crate = Crate("Crate", Vec3(0, 3, 0));
  Body(crate).SetVelocity(Vec3(4, 0, 2));
  Steps(5);
  Body(crate).SetConstraints(RigidbodyConstraints::FreezeAll);
  // No step runs in between: freezing itself has to clear the velocity of the crate still in
  // flight.
  EXPECT_EQ(Body(crate).velocity(), Vec3(0.0f));
  const Vec3 pos = crate.transform().position();
  const Quat rot = crate.transform().rotation();

  Body(crate).AddImpulse(Vec3(500, 800, -300));
  Body(crate).AddForce(Vec3(0, 0, 9000));
  Body(crate).SetVelocity(Vec3(10, 10, 10));
  Body(crate).SetAngularVelocity(Vec3(3, 3, 3));
  // Something heavy lands on it.
  Crate("Anvil", pos + Vec3(0.3f, 2.0f, 0), 400.0f);
  StepSeconds(2.0);
  // Compared exactly, so even a rounding error from writing the pose back would fail here.
  EXPECT_EQ(crate.transform().position(), pos);
  EXPECT_LT(std::abs(glm::dot(crate.transform().rotation(), rot)) - 1.0f, 1e-6f);
  EXPECT_EQ(Body(crate).velocity(), Vec3(0.0f));
}

TEST_F(RigidbodyTest, EachFreezeHoldsItsOwnWorldAxis) {
  struct Case {
    RigidbodyConstraints freeze;
    Vec3 held;  // 1 on the axes that must not move
  };
  const Case cases[] = {
      {RigidbodyConstraints::FreezePositionX, Vec3(1, 0, 0)},
      {RigidbodyConstraints::FreezePositionY, Vec3(0, 1, 0)},
      {RigidbodyConstraints::FreezePositionZ, Vec3(0, 0, 1)},
      {RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ, Vec3(1, 0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.freeze));
    // A world of its own per case, without ground, so the impulse alone moves the box; with X and
    // Z frozen it goes 1 m along y and nowhere else.
    Engine e;
    GameObject& go = e.CreateObject("Puck");
    go.transform().SetPosition(Vec3(0, 10, 0));
    auto& rb = go.AddComponent<Rigidbody>();
    rb.useGravity = false;
    go.AddComponent<BoxCollider>();
    rb.SetConstraints(c.freeze);
    rb.AddImpulse(Vec3(2, 2, 2));
    e.RunFrames(25, 0.02);
    const Vec3 moved = go.transform().position() - Vec3(0, 10, 0);
    for (int axis = 0; axis < 3; ++axis) {
      if (c.held[axis] > 0)
        EXPECT_EQ(moved[axis], 0.0f) << "axis " << axis;
      else
        EXPECT_NEAR(moved[axis], 1.0f, 0.05f) << "axis " << axis;  // 2 N s on 1 kg for 0.5 s
    }
  }
}

TEST_F(RigidbodyTest, FrozenRotationIgnoresTorqueButStillFalls) {
  GameObject& crate = Crate("Crate", Vec3(0, 4, 0));
  Body(crate).SetConstraints(RigidbodyConstraints::FreezeRotation);
  Body(crate).SetAngularVelocity(Vec3(0, 5, 0));
  // The 5 rad/s set under the freeze must be gone already here, not just after the next step.
  EXPECT_EQ(Body(crate).angularVelocity(), Vec3(0.0f));
  StepSeconds(2.0);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
  EXPECT_EQ(crate.transform().rotation(), Quat(1, 0, 0, 0));
}

TEST_F(RigidbodyTest, SnappedPoseOfAFrozenBodyHolds) {
  // The parking snap: a moving body is frozen, then its root is put somewhere.
  GameObject& crate = Crate("Crate", Vec3(0, 0.5f, 0));
  StepSeconds(0.5);
  Body(crate).SetVelocity(Vec3(0, 0, 6));
  Steps(10);
  Body(crate).SetConstraints(RigidbodyConstraints::FreezeAll);
  // 0.7 is 0.2 m above the resting height, so a body that still fell would show it.
  crate.transform().SetLocalPosition(Vec3(20, 0.7f, -5));
  crate.transform().SetLocalEulerAngles(Vec3(0, 90, 0));
  StepSeconds(3.0);
  EXPECT_EQ(crate.transform().localPosition(), Vec3(20, 0.7f, -5));
  EXPECT_NEAR(crate.transform().localEulerAngles().y, 90.0f, 1e-3f);
  // Released again, it drops the last 0.2 m to the ground.
  Body(crate).SetConstraints(RigidbodyConstraints::None);
  StepSeconds(1.0);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(crate.transform().position().x, 20.0f, 0.05f);
}

TEST_F(RigidbodyTest, ScriptedPoseOfAMovingBodyKeepsItsVelocity) {
  GameObject& crate = Crate("Crate", Vec3(0, 20, 0));
  auto& rb = Body(crate);
  rb.useGravity = false;
  rb.SetVelocity(Vec3(2, 0, 0));
  Steps(5);
  crate.transform().SetPosition(Vec3(-10, 20, 0));
  // 25 steps at the kept 2 m/s add 1 m: -10 becomes -9.
  Steps(25);
  EXPECT_NEAR(crate.transform().position().x, -9.0f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
  GameObject& blade = engine.CreateObject("Blade");
  blade.transform().SetPosition(Vec3(-3, 0.6f, 0));
  blade.AddComponent<Rigidbody>().isKinematic = true;
  blade.AddComponent<BoxCollider>().size = Vec3(0.5f, 1.0f, 3.0f);
  blade.AddComponent<StepMover>().step = Vec3(0.05f, 0, 0);
  GameObject& crate = Crate("Crate", Vec3(0, 0.5f, 0), 20.0f);
  StepSeconds(3.0);
  // 150 steps of 5 cm: the blade went where its transform says and the crate went before it.
  EXPECT_NEAR(blade.transform().position().x, 4.5f, 1e-4f);
  // Touching, the centres are 0.25 + 0.5 = 0.75 m apart, so a pushed crate ends well past the
  // blade's x.
  EXPECT_GT(crate.transform().position().x, 4.5f);
  EXPECT_NEAR(blade.transform().position().y, 0.6f, 1e-5f);
}

TEST_F(RigidbodyTest, KinematicPipeDropsWhenReleasedToPhysics) {
  GameObject& pipe = Crate("Pipe", Vec3(0, 3, 0));
  // isKinematic is a plain field, so the world has to notice the change in a later step.
  Body(pipe).isKinematic = true;
  StepSeconds(1.0);
  EXPECT_EQ(pipe.transform().position(), Vec3(0, 3, 0));
  Body(pipe).isKinematic = false;
  StepSeconds(2.0);
  EXPECT_NEAR(pipe.transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, InactiveBodyTakesNoPartAndResumesWithItsVelocity) {
  GameObject& crate = Crate("Crate", Vec3(0, 30, 0));
  Steps(10);
  const int bodies = world().bodyCount();
  const Vec3 v = Body(crate).velocity();
  crate.SetActive(false);
  Steps(30);
  EXPECT_EQ(world().bodyCount(), bodies - 1);
  const float y = crate.transform().position().y;
  crate.SetActive(true);
  EXPECT_EQ(crate.transform().position().y, y);
  // Read before a step: pose and velocity must outlast the 30 steps spent inactive, and gravity
  // then builds on the old speed.
  EXPECT_EQ(Body(crate).velocity(), v);
  Steps(1);
  EXPECT_EQ(world().bodyCount(), bodies);
  EXPECT_LT(Body(crate).velocity().y, v.y);
}

TEST_F(RigidbodyTest, CollidersBelowFormOneBodyDownToTheNextRigidbody) {
  // A cart with a wheel box below it, and a box with its own body hanging under the wheel.
  GameObject& cart = Crate("Cart", Vec3(0, 2, 0));
  GameObject& low = engine.CreateObject("Low", &cart.transform());
  low.transform().SetLocalPosition(Vec3(0, -1, 0));
  low.AddComponent<BoxCollider>().size = Vec3(3.0f, 0.4f, 3.0f);
  // 3 m out it spans x 2.5 to 3.5, clear of the low box that ends at 1.5, so the two bodies fall
  // without touching.
  GameObject& loose = Crate("Loose", Vec3(3, 2, 0));
  loose.transform().SetParent(&low.transform());
  // The nearest Rigidbody at or above a collider owns it: Low has none and belongs to the cart,
  // Loose has its own.
  EXPECT_EQ(low.GetComponent<BoxCollider>()->attachedRigidbody(), &Body(cart));
  EXPECT_EQ(loose.GetComponent<BoxCollider>()->attachedRigidbody(), &Body(loose));
  StepSeconds(2.0);
  // The cart rests on the low box (1 m below it), the loose one on its own.
  EXPECT_NEAR(cart.transform().position().y, 1.2f, 0.03f);
  // Though it hangs below the cart in the hierarchy, it must not have the cart's fall added to its
  // own.
  EXPECT_NEAR(loose.transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, ForcesAndVelocitySetBeforeTheBodyJoinsAreKept) {
  GameObject& go = engine.CreateObject("Puck");
  go.transform().SetPosition(Vec3(0, 10, 0));
  auto& rb = go.AddComponent<Rigidbody>();
  rb.useGravity = false;
  go.AddComponent<BoxCollider>();
  rb.SetVelocity(Vec3(1, 0, 0));
  rb.AddImpulse(Vec3(0, 0, 1));
  // The impulse waits until the body joins, so the velocity does not show it yet; on the default 1
  // kg it later adds 1 m/s along z.
  EXPECT_EQ(rb.velocity(), Vec3(1, 0, 0));
  Steps(50);
  EXPECT_NEAR(go.transform().position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(go.transform().position().z, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace ws::test
