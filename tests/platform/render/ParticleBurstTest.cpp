/*
 * Checks a puff of pooled shapes from its start to its end. Each case begins with a burst
 * component that has been through one frame and so has its six shapes; Play sends them out from a
 * point, Seconds moves the clock on, and the shapes' positions and renderers are then read back.
 * The last case goes through BurstOnEnable, which raises a puff when its object is switched on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/BurstOnEnable.h"
#include "platform/render/ParticleBurst.h"

namespace ws {
namespace {

class ParticleBurstTest : public test::EngineTest {
 protected:
  // The count is set before the first frame because the pool is made then. The members below are
  // initialised before this body runs, in the order of their declaration, so puffs must stay above
  // burst.
  ParticleBurstTest() {
    burst.count = 6;
    burst.lifetime = 1.0f;
    burst.color = Vec4(0.7f, 0.6f, 0.5f, 0.5f);
    Frames(1);
  }

  // The shapes stay in the pool when no puff is showing, so what counts is an active object with
  // an enabled renderer, not the length of the pool.
  std::vector<const MeshRenderer*> Drawn() const {
    std::vector<const MeshRenderer*> out;
    for (const Ref<Transform>& shape : burst.shapes())
      if (const auto* r = shape->gameObject().GetComponent<MeshRenderer>(); r && r->isActiveAndEnabled())
        out.push_back(r);
    return out;
  }
  std::vector<Vec3> Positions() const {
    std::vector<Vec3> out;
    for (const Ref<Transform>& shape : burst.shapes()) out.push_back(shape->position());
    return out;
  }

  GameObject& puffs = engine.CreateObject("Puffs");
  ParticleBurst& burst = puffs.AddComponent<ParticleBurst>();
  const Vec3 at{10.0f, 2.0f, -4.0f};
};

TEST_F(ParticleBurstTest, APuffRisesAndSpreadsFromItsPointFadesAndEnds) {
  ASSERT_EQ(burst.shapes().size(), 6u) << "the pool is made when the object starts";
  EXPECT_TRUE(Drawn().empty()) << "nothing shows before a burst";
  burst.Play(at);
  Seconds(0.3);
  ASSERT_EQ(Drawn().size(), 6u);
  for (const Vec3& p : Positions()) {
    EXPECT_GT(p.y, at.y) << "rises";
    EXPECT_LT(glm::distance(Vec2(p.x, p.z), Vec2(at.x, at.z)), 1.5f);
  }
  const std::vector<Vec3> early = Positions();
  Seconds(0.4);
  for (size_t i = 0; i < early.size(); ++i)
    EXPECT_GT(glm::distance(Vec2(Positions()[i].x, Positions()[i].z), Vec2(at.x, at.z)),
              glm::distance(Vec2(early[i].x, early[i].z), Vec2(at.x, at.z)))
        << "spreads out";
  for (const MeshRenderer* r : Drawn()) {
    EXPECT_LT(r->material.color.a, 0.5f) << "fades";
    EXPECT_FALSE(r->castShadows);
  }
  EXPECT_TRUE(burst.playing());
  // This is 1.05 s after Play with a lifetime of 1 s, and by 1.25 s all is over: the last shape
  // therefore leaves between 0.05 and 0.25 s late.
  Seconds(0.35);
  EXPECT_TRUE(burst.playing()) << "not yet: the last shape left late";
  Seconds(0.2);
  EXPECT_FALSE(burst.playing());
  EXPECT_TRUE(Drawn().empty()) << "nothing is left once the puff is over";
}

TEST_F(ParticleBurstTest, ThePuffHoldsWhileTheGameIsPaused) {
  burst.Play(at);
  Seconds(0.4);
  const std::vector<Vec3> before = Positions();
  engine.time().timeScale = 0.0f;
  Seconds(3.0);
  EXPECT_EQ(Positions(), before);
  EXPECT_TRUE(burst.playing());
  engine.time().timeScale = 1.0f;
  // 0.4 s before the pause and 1 s after it make 1.4 s, past the end; the 3 s in between do not
  // count.
  Seconds(1.0);
  EXPECT_FALSE(burst.playing());
}

TEST_F(ParticleBurstTest, ANewBurstReusesThePoolAndStartsOverAtItsPoint) {
  burst.Play(at);
  Seconds(0.5);
  const int objects = puffs.transform().childCount();
  const Vec3 there = at + Vec3(5.0f, 0.0f, 0.0f);
  burst.Play(there);
  EXPECT_EQ(burst.bursts(), 2);
  EXPECT_EQ(puffs.transform().childCount(), objects) << "no new shapes";
  EXPECT_EQ(burst.burstOrigin(), there);
  Seconds(0.2);
  for (const Vec3& p : Positions()) EXPECT_LT(glm::distance(Vec2(p.x, p.z), Vec2(there.x, there.z)), 1.5f);
  // Now 1.1 s after the second Play but 1.6 s after the first, so a puff still on the old clock
  // would have ended.
  Seconds(0.9);
  EXPECT_TRUE(burst.playing()) << "the second burst runs its full life";
}

TEST_F(ParticleBurstTest, TheSameSeedGivesTheSamePuff) {
  GameObject& other = engine.CreateObject("OtherPuffs");
  auto& twin = other.AddComponent<ParticleBurst>();
  twin.count = burst.count;
  twin.lifetime = burst.lifetime;
  // The twin's pool is made here, after its count is set. Neither burst has its seed touched and
  // both play in the same frame, so the positions can be compared exactly.
  Frames(1);
  burst.Play(at);
  twin.Play(at);
  Seconds(0.5);
  for (size_t i = 0; i < burst.shapes().size(); ++i)
    EXPECT_EQ(burst.shapes()[i]->position(), twin.shapes()[i]->position());
}

TEST_F(ParticleBurstTest, SwitchingTheRaisingObjectOnRaisesAPuffThatOutlivesIt) {
  GameObject& bucket = engine.CreateObject("Bucket");
  bucket.transform().SetPosition(at + Vec3(0.0f, 3.0f, 0.0f));
  GameObject& dust = engine.CreateObject("Dust", &bucket.transform());
  auto& raise = dust.AddComponent<BurstOnEnable>();
  raise.burst = burst;
  raise.origin = [](const Vec3& from) { return Vec3(from.x, 0.1f, from.z); };
  dust.SetActive(false);
  Frames(1);
  EXPECT_EQ(burst.bursts(), 0);

  // No frame runs between the switch and the checks, so the burst has to start inside SetActive.
  dust.SetActive(true);
  EXPECT_EQ(burst.bursts(), 1);
  EXPECT_EQ(burst.burstOrigin(), Vec3(at.x, 0.1f, at.z)) << "on the ground under it";
  Seconds(0.2);
  // The running puff must not follow the bucket from x = 10 to x = 18; the next burst takes the
  // new place.
  bucket.transform().SetPosition(at + Vec3(8.0f, 3.0f, 0.0f));
  dust.SetActive(false);
  Seconds(0.2);
  EXPECT_EQ(Drawn().size(), 6u) << "switching the object off does not cut the puff";
  for (const Vec3& p : Positions()) EXPECT_LT(std::abs(p.x - at.x), 1.5f) << "it stays where it rose";
  dust.SetActive(true);
  EXPECT_EQ(burst.bursts(), 2);
  EXPECT_EQ(burst.burstOrigin().x, at.x + 8.0f);

  raise.burst = Ref<ParticleBurst>();
  dust.SetActive(false);
  dust.SetActive(true);  // no burst linked: nothing happens
  EXPECT_EQ(burst.bursts(), 2);
}

}  // namespace
}  // namespace ws
