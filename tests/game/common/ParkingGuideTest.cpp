/*
 * A hull is moved along z over a parking place, and the tests read how much of it the guide counts
 * as inside, the highlight's colour and whether the trigger is armed. The guide works per frame,
 * so each move is followed by one frame before anything is read.
 */
#include <gtest/gtest.h>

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
    // The trigger starts switched off because arming it is the guide's job; the tests read its
    // enabled state as the result.
    trigger.SetEnabled(false);
    auto& box = hull.AddComponent<BoxCollider>();
    box.size = Vec3(2.0f, 1.5f, 4.0f);
    box.center = Vec3(0.0f, 0.75f, 0.0f);
    guide = &place.AddComponent<ParkingGuide>();
    guide->vehicle = hull;
    guide->trigger = trigger;
  }
  void At(float z) {
    hull.transform().SetPosition(Vec3(0.0f, 0.0f, z));
    Frames(1);
  }
};

TEST_F(ParkingGuideTest, TheHighlightTurnsGreenAsTheMachineLinesUpAndTheTriggerArmsWhenMostlyInside) {
  // The hull is 4 long, so it spans z -22 to -18 here, well clear of the place's -3 to 3.
  At(-20.0f);
  EXPECT_FLOAT_EQ(guide->Share(), 0.0f);
  EXPECT_EQ(highlight.material.color, guide->farColor) << "white while the machine is away";
  EXPECT_FALSE(trigger.enabled());

  At(-4.0f);  // the front half on the place
  EXPECT_NEAR(guide->Share(), 0.4f, 0.01f);
  EXPECT_FALSE(trigger.enabled()) << "not yet: less than mostly inside";
  // White has equal green and red, so a gap between the two shows that the colour has already left
  // its starting value.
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
  // Leaving and coming back repeats the approach that armed the trigger before, so a guide that
  // was still active would arm it again.
  At(-20.0f);
  At(0.0f);
  EXPECT_FALSE(trigger.enabled()) << "never armed again";
}

TEST_F(ParkingGuideTest, AMachineAcrossThePlaceIsNotMostlyInside) {
  // The position is the one that arms the trigger in the test above; the quarter turn is the
  // difference.
  hull.transform().SetRotation(QuatFromEuler(Vec3(0.0f, 90.0f, 0.0f)));
  At(0.0f);
  EXPECT_LT(guide->Share(), 0.75f) << "its 4 m length sticks out of the 4 m wide place";
  EXPECT_FALSE(trigger.enabled());
}

}  // namespace
}  // namespace ws
