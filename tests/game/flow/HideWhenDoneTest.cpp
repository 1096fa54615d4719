#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "game/flow/HideWhenDone.h"
#include "game/flow/StepConditions.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace ws {
namespace {

// Two places of a chain, each with its marker; a place is filled when its
// trigger goes off, as a laid pipe leaves it.
class HideWhenDoneTest : public test::EngineTest {
 protected:
  GameObject& place1 = engine.CreateObject("Place1");
  GameObject& place2 = engine.CreateObject("Place2");
  BoxCollider& trigger1 = place1.AddComponent<BoxCollider>();
  BoxCollider& trigger2 = place2.AddComponent<BoxCollider>();
  GameObject& marker1 = engine.CreateObject("Marker1");
  GameObject& marker2 = engine.CreateObject("Marker2");
  HideWhenDone& hide = engine.CreateObject("Level").AddComponent<HideWhenDone>();

  HideWhenDoneTest() {
    hide.markers = {{marker1, steps::ColliderOff(place1)}, {marker2, steps::ColliderOff(place2)}};
    marker2.SetActive(false);  // shown once the first place is filled
  }
};

TEST_F(HideWhenDoneTest, AMarkerGoesDownInTheFrameItsPlaceIsFilledAndNotBefore) {
  Frames(30);
  EXPECT_TRUE(marker1.activeSelf()) << "not yet: nothing was laid";

  trigger1.SetEnabled(false);
  marker2.SetActive(true);
  Frames(1);
  EXPECT_FALSE(marker1.activeSelf());
  EXPECT_TRUE(marker2.activeSelf()) << "the next place is still to fill";

  trigger2.SetEnabled(false);
  Frames(1);
  EXPECT_FALSE(marker2.activeSelf());
}

TEST_F(HideWhenDoneTest, LeavesAMarkerNotYetShownAloneAndTakesDownOneShownAgain) {
  trigger2.SetEnabled(false);
  Frames(1);
  EXPECT_FALSE(marker2.activeSelf()) << "never switched on by it";
  EXPECT_TRUE(marker1.activeSelf());

  marker2.SetActive(true);  // switched on late, for a place already filled
  Frames(1);
  EXPECT_FALSE(marker2.activeSelf());
}

TEST_F(HideWhenDoneTest, AMarkerGoneOrAnEntryWithoutConditionIsSkipped) {
  hide.markers.push_back({marker1, nullptr});
  engine.Destroy(marker2);
  trigger2.SetEnabled(false);
  Frames(2);
  EXPECT_TRUE(marker1.activeSelf());
  trigger1.SetEnabled(false);
  Frames(1);
  EXPECT_FALSE(marker1.activeSelf());
}

}  // namespace
}  // namespace ws
