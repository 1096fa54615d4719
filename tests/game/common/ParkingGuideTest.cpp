/*
 * Moves a box-shaped machine over a parking place and checks how the guide reacts: the share it
 * reports, the highlight's colour, the advice, and the trigger it switches on once enough of the
 * machine is inside. The guide works during frames, so a pose must be set and a frame run before
 * anything is read. Arming is lasting state, and a disabled highlight tells the guide that the
 * place has been taken, after which it stays out of the way.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "game/common/ParkingGuide.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace ws {
namespace {

// A 4 x 6 m place at the origin and a 2 x 4 m machine driving onto it along z.
class ParkingGuideTest : public test::EngineTest {
 protected:
  GameObject& place = engine.CreateObject("Place");
  MeshRenderer& highlight = place.AddComponent<MeshRenderer>();
  BoxCollider& trigger = place.AddComponent<BoxCollider>();
  GameObject& hull = engine.CreateObject("Hull");
  ParkingGuide* guide = nullptr;

  ParkingGuideTest() {
    place.transform().SetLocalScale(Vec3(4.0f, 0.04f, 6.0f));
    trigger.isTrigger = true;
    // The trigger starts off, so finding it enabled later can only be the guide's doing.
    trigger.SetEnabled(false);
    auto& box = hull.AddComponent<BoxCollider>();
    box.size = Vec3(2.0f, 1.5f, 4.0f);
    box.center = Vec3(0.0f, 0.75f, 0.0f);
    guide = &place.AddComponent<ParkingGuide>();
    guide->vehicle = hull;
    guide->trigger = trigger;
  }
  // Takes z before x, as most tests move along z alone. Any rotation has to be set before the
  // call, since the frame run here is what updates the guide.
  void At(float z, float x = 0.0f) {
    hull.transform().SetPosition(Vec3(x, 0.0f, z));
    Frames(1);
  }
};

TEST_F(ParkingGuideTest, TheHighlightTurnsGreenAsTheMachineLinesUpAndTheTriggerArmsWhenMostlyInside) {
  At(-20.0f);
  EXPECT_FLOAT_EQ(guide->Share(), 0.0f);
  EXPECT_EQ(highlight.material.color, guide->farColor) << "white while the machine is away";
  EXPECT_FALSE(trigger.enabled());

  At(-4.0f);  // the front half on the place
  // The machine spans z -6 to -2 and the place begins at -3, so the share is not the plain overlap
  // in length, which would be 1 m in 4, or 0.25.
  EXPECT_NEAR(guide->Share(), 0.4f, 0.01f);
  EXPECT_FALSE(trigger.enabled()) << "not yet: less than mostly inside";
  // White has equal green and red, so a positive difference measures how far the colour has moved
  // towards green.
  EXPECT_GT(highlight.material.color.g - highlight.material.color.r, 0.1f) << "greener on the way";

  At(-1.6f);
  EXPECT_NEAR(guide->Share(), 0.8f, 0.01f);
  EXPECT_TRUE(trigger.enabled()) << "armed: the place's Parking takes it from here";
  EXPECT_EQ(highlight.material.color, guide->nearColor);
}

TEST_F(ParkingGuideTest, ItLetsGoOnceThePlaceHasTakenItsVehicle) {
  At(0.0f);
  ASSERT_TRUE(guide->armed());
  highlight.SetEnabled(false);  // what Parking does
  trigger.SetEnabled(false);
  // Leaving and coming back is a fresh arrival that would arm an unused place.
  At(-20.0f);
  At(0.0f);
  EXPECT_FALSE(trigger.enabled()) << "never armed again";
}

TEST_F(ParkingGuideTest, AMachineAcrossThePlaceIsNotMostlyInside) {
  hull.transform().SetRotation(QuatFromEuler(Vec3(0.0f, 90.0f, 0.0f)));
  At(0.0f);
  EXPECT_LT(guide->Share(), 0.75f) << "its 4 m length sticks out of the 4 m wide place";
  EXPECT_FALSE(trigger.enabled());
}

// A pose on the ground with its yaw in degrees, and the advice expected there.
struct AdviceCase {
  const char* what;
  float x, z, yaw;
  ParkingGuide::Advice advice;
};

// The place counts the footprint alone; the advice says what keeps a machine
// partly on it from counting, and nothing while it is away or counted.
TEST_F(ParkingGuideTest, PartlyOnThePlaceItSaysWhatKeepsTheMachineOff) {
  using A = ParkingGuide::Advice;
  // Advice is given in the machine's own terms, so the same spot short of the place reads DriveOn
  // at yaw 0 and BackUp at yaw 180. The corner case overlaps by only 0.4 by 0.6 m, too little for
  // any advice. The pose that arms the guide must stay last, because the loop stops there.
  const std::vector<AdviceCase> cases{
      {"away", 0.0f, -20.0f, 0.0f, A::None},
      {"a corner on", 2.6f, -4.4f, 0.0f, A::None},
      {"across the place", 0.0f, 0.0f, 90.0f, A::LineUp},
      {"turned 30 degrees, short of it", 0.0f, -2.5f, 30.0f, A::LineUp},
      {"beside it, lined up", 2.5f, 0.0f, 0.0f, A::LineUp},
      {"short of it", 0.0f, -4.0f, 0.0f, A::DriveOn},
      {"past it", 0.0f, 4.0f, 0.0f, A::BackUp},
      {"backing in, short of it", 0.0f, -4.0f, 180.0f, A::BackUp},
      {"backing in, past it", 0.0f, 4.0f, 180.0f, A::DriveOn},
      {"on it", 0.0f, 0.0f, 0.0f, A::None},
  };
  for (const AdviceCase& c : cases) {
    SCOPED_TRACE(c.what);
    hull.transform().SetRotation(QuatFromEuler(Vec3(0.0f, c.yaw, 0.0f)));
    At(c.z, c.x);
    EXPECT_EQ(guide->advice(), c.advice) << "share " << guide->Share();
    if (guide->armed()) break;  // the last case: counted
  }
  EXPECT_TRUE(guide->armed());
  EXPECT_STREQ(ParkingGuide::Text(ParkingGuide::Advice::DriveOn), ParkingGuide::kDriveOn);
  EXPECT_STREQ(ParkingGuide::Text(ParkingGuide::Advice::None), "");
}

TEST_F(ParkingGuideTest, TheWayMarksGoWithTheHighlight) {
  GameObject& marks = engine.CreateObject("Marks");
  marks.transform().SetParent(&place.transform());
  guide->marks = marks;
  At(0.0f);
  ASSERT_TRUE(guide->armed());
  EXPECT_TRUE(marks.activeSelf()) << "armed, not yet taken";
  highlight.SetEnabled(false);  // what Parking does
  // The guide notices the disabled highlight during a frame, so one has to run before the marks
  // disappear.
  At(0.0f);
  EXPECT_FALSE(marks.activeSelf());
  EXPECT_EQ(guide->advice(), ParkingGuide::Advice::None);
}

}  // namespace
}  // namespace ws
