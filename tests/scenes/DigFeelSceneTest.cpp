// What the player sees of the dig and dump and of the repair, on the real
// scene: the solid load in the bucket, the dust puffs on the ground, and the
// leak with everything drawn under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MissionSceneFixture.h"
#include "game/excavation/BuildozerControl.h"
#include "game/excavation/BuldozerWorker.h"
#include "game/excavation/Digging.h"
#include "game/excavation/ExcavatorControl.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"

namespace ws::test {
namespace {

// Renderers that draw under `root` now.
std::vector<const MeshRenderer*> DrawnUnder(const Transform& root) {
  std::vector<const MeshRenderer*> out;
  if (!root.gameObject().activeInHierarchy()) return out;
  if (const auto* r = root.gameObject().GetComponent<MeshRenderer>(); r && r->isActiveAndEnabled()) out.push_back(r);
  for (int i = 0; i < root.childCount(); ++i)
    for (const MeshRenderer* r : DrawnUnder(*root.GetChild(i))) out.push_back(r);
  return out;
}

class DigFeelSceneTest : public MissionSceneTest {
 protected:
  GameObject& Excavator() { return Obj("Excavator"); }
  ExcavatorControl& Arm() { return *Excavator().GetComponent<ExcavatorControl>(); }
  Transform& Bucket() { return *Arm().hand; }
  Digging& Dig() { return *Bucket().gameObject().GetComponent<Digging>(); }
  Transform& Load() { return *Bucket().GetChild(0); }
  ParticleBurst& Puffs() { return *Obj("BucketDustPuffs").GetComponent<ParticleBurst>(); }
  float Boom() { return Folded(Arm().lBow->localEulerAngles().x); }
  float Swing() { return Folded(Arm().body->localEulerAngles().y); }

  void LowerUntil(const std::function<bool()>& done) { ASSERT_TRUE(HoldUntil("ExcvatorArm", -1.0f, done, 8.0)); }
  // Boom up, swing to the dump heading, boom down until the bucket touches the place.
  void CarryAndTouch(const std::function<bool()>& touched) {
    const MapLayout::ExcavatorWork& w = kMap.excavatorWork;
    ASSERT_TRUE(MoveJoint(
        "ExcvatorArm", [&] { return Boom(); }, w.carryBoom));
    ASSERT_TRUE(MoveJoint(
        "ExcvatorBody", [&] { return Swing(); }, w.dumpSwing));
    LowerUntil(touched);
  }
  // The load is solid: every part drawn, opaque, the colour of earth.
  void ExpectSolidLoad() {
    const std::vector<const MeshRenderer*> parts = DrawnUnder(Load());
    ASSERT_FALSE(parts.empty());
    for (const MeshRenderer* r : parts) {
      const Vec4 c = r->material.color;
      EXPECT_EQ(c.a, 1.0f) << r->gameObject().name << " is see-through";
      EXPECT_GT(c.r, c.b) << r->gameObject().name << " is not earth-coloured";
      EXPECT_LT(c.r, 0.5f);
    }
  }
  // A puff raised on the ground (not in the air with the bucket) below `over`.
  void ExpectPuffOnTheGroundUnder(Vec3 over) {
    const Vec3 at = Puffs().burstOrigin();
    EXPECT_NEAR(at.y, kMap.groundTop, 0.3f);
    EXPECT_LT(glm::distance(Vec2(at.x, at.z), Vec2(over.x, over.z)), 0.3f);
  }
};

TEST_F(DigFeelSceneTest, Mission1LoadShowsWhileTheBucketHoldsMudAndGoesAtTheDumpWithDustEachTime) {
  StartMission(1);
  Place("Excavator", kMap.mission1.digStand);
  EXPECT_TRUE(DrawnUnder(Load()).empty());
  EXPECT_EQ(Puffs().bursts(), 0);

  LowerUntil([&] { return Dig().digDone(); });
  const Vec3 bite = Bucket().position();
  ExpectSolidLoad();
  StepSeconds(0.06);
  EXPECT_EQ(Puffs().bursts(), 0) << "not yet: the dust comes 0.1 s after the bite";
  StepSeconds(0.06);
  EXPECT_EQ(Puffs().bursts(), 1);
  ExpectPuffOnTheGroundUnder(bite);
  EXPECT_TRUE(Puffs().playing());
  StepSeconds(1.6);
  EXPECT_FALSE(Puffs().playing()) << "a short puff";
  EXPECT_TRUE(Active("Dust")) << "the dust object itself keeps its 5 s";
  ExpectSolidLoad();

  // Quick to the dump, while the dig's dust object is still on.
  MeshRenderer& highlight = *Obj("GravelPlace").GetComponent<MeshRenderer>();
  CarryAndTouch([&] { return !highlight.enabled(); });
  StepSeconds(0.9);
  ExpectSolidLoad();
  EXPECT_EQ(Puffs().bursts(), 1) << "not yet: the bucket is still tipping";
  StepSeconds(0.12);
  EXPECT_TRUE(DrawnUnder(Load()).empty()) << "the mud is out";
  EXPECT_EQ(Puffs().bursts(), 2) << "dust where the load lands";
  ExpectPuffOnTheGroundUnder(Bucket().position());
  StepSeconds(1.6);
  EXPECT_FALSE(Puffs().playing());
  EXPECT_TRUE(DrawnUnder(Bucket().GetChild(1)->gameObject().transform()).empty());
  StepSeconds(4.0);
  EXPECT_FALSE(Active("Dust"));
  EXPECT_TRUE(DrawnUnder(Load()).empty()) << "nothing is left on the empty bucket";
}

TEST_F(DigFeelSceneTest, Mission6EachLayerFillsTheBucketAndEachDumpEmptiesItWithDust) {
  StartMission(6);
  Place("Excavator", kMap.mission6.digStand);
  LowerUntil([&] { return Dig().carrying(); });
  ExpectSolidLoad();
  StepSeconds(0.2);
  EXPECT_EQ(Puffs().bursts(), 1);
  StepSeconds(0.9);
  CarryAndTouch([&] { return !Dig().carrying(); });
  StepSeconds(0.9);
  ExpectSolidLoad();
  StepSeconds(0.12);
  EXPECT_TRUE(DrawnUnder(Load()).empty());
  EXPECT_EQ(Puffs().bursts(), 2);
  ExpectPuffOnTheGroundUnder(Bucket().position());
}

// The leak of a basket mission, with the work button pressed as the player does.
struct LeakCase {
  int mission;
};

class LeakStopsTest : public DigFeelSceneTest, public ::testing::WithParamInterface<LeakCase> {
 protected:
  Transform& Arm(const std::string& vehicle) { return *Obj(vehicle).GetComponent<BuildozerControl>()->hand; }
};

TEST_P(LeakStopsTest, EverythingOfTheLeakIsGoneThreeSecondsIntoTheWorkAndNotBefore) {
  StartMission(GetParam().mission);
  GameObject* water = nullptr;
  for (GameObject* o : engine.FindAll("Water"))
    if (o->activeInHierarchy()) water = o;
  ASSERT_TRUE(water) << "the mission's leak is on show";
  EXPECT_FALSE(DrawnUnder(water->transform()).empty());
  // The worker stands in the lowered basket, and the work button shows.
  Arm("Buldozer").GetChild(0)->gameObject().SetActive(true);
  Obj("WorkBtn").SetActive(true);
  ASSERT_TRUE(Press("WorkBtn"));
  StepSeconds(2.9);
  EXPECT_FALSE(DrawnUnder(water->transform()).empty()) << "not yet: the worker is still hammering";
  StepSeconds(0.1);
  EXPECT_TRUE(DrawnUnder(water->transform()).empty()) << "the leak is mended";
  EXPECT_FALSE(water->activeInHierarchy());
  StepSeconds(1.0);
  EXPECT_FALSE(water->activeInHierarchy()) << "and stays mended";
}

INSTANTIATE_TEST_SUITE_P(BasketMissions, LeakStopsTest, ::testing::Values(LeakCase{1}, LeakCase{2}),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.mission); });

}  // namespace
}  // namespace ws::test
