/*
 * Follows a hydrant from the magnet to its place. Touching the magnet hangs it on the hanger,
 * removes its lying marker and, after the half-second move, shows the place. Touching the place
 * moves it there and completes the mission later. The tests call OnTriggerEnter directly, so the
 * order of the touches is theirs to keep: magnet first, then place.
 */
#include "PipeworkFixture.h"
#include "game/pipework/HydrantPick.h"

namespace ws::test {
namespace {

class HydrantPickTest : public PipeworkTest {
 protected:
  HydrantPickTest() {
    manager = &AddGameManager();
    GameObject& picker = Make("MagnetPicker");
    picker.AddComponent<Rigidbody>().isKinematic = true;
    hanger = &Make("MagnetHanger", &picker);
    hanger->transform().SetLocalPosition(Vec3(0, 3, 5));
    magnet = &Volume("Magnet", "Magnet", hanger);
    hydrantObject = &Make("Hydrant");
    hydrantObject->transform().SetPosition(Vec3(30, 0, 30));
    // The marker is made before the body, so it is the hydrant's first child.
    marker = &Make("LyingMarker", hydrantObject);
    looks = &Make("HydrantBody", hydrantObject);
    hydrantBox = &hydrantObject->AddComponent<BoxCollider>();
    hydrantBox->isTrigger = true;
    hydrant = &hydrantObject->AddComponent<HydrantPick>();
    indicator = &Make("HydrantIndicator", nullptr, false);
    // The place sits under the inactive indicator, so it is inactive itself until the indicator is
    // switched on.
    placeObject = &MakePlace("HydrantPlace", "PipePlace", indicator);
    placeObject->transform().SetPosition(Vec3(60, 0, 10));
    placeObject->transform().SetLocalEulerAngles(Vec3(0, 45, 0));
    hydrant->HPos = Vec3(0, -1.2f, 0);
    hydrant->HRot = Vec3(0, 0, 0);
    hydrant->Indicator = indicator;
    Frames(1);
  }

  GameManager* manager;
  GameObject *hanger, *hydrantObject, *marker, *looks, *indicator, *placeObject;
  BoxCollider *magnet, *hydrantBox;
  HydrantPick* hydrant;
};

TEST_F(HydrantPickTest, TheMagnetTakesItInHalfASecondAndShowsThePlace) {
  // These references turn false once their object is destroyed, while the raw fixture pointers
  // would dangle.
  const Ref<GameObject> lyingMarker(marker), body(looks);
  hydrant->OnTriggerEnter(*magnet);
  EXPECT_EQ(hydrantObject->transform().parent(), &hanger->transform());
  Frames(1);
  EXPECT_FALSE(lyingMarker) << "the lying marker is gone";
  EXPECT_TRUE(body);
  StartClock();
  At(0.46);
  EXPECT_FALSE(indicator->activeSelf()) << "not yet";
  At(0.54);
  EXPECT_TRUE(indicator->activeSelf());
  EXPECT_LT(glm::distance(hydrantObject->transform().localPosition(), Vec3(0, -1.2f, 0)), 1e-5f);

  // A second touch of the magnet destroys nothing more.
  hydrant->OnTriggerEnter(*magnet);
  Frames(1);
  EXPECT_TRUE(body);
}

TEST_F(HydrantPickTest, AtItsPlaceItSettlesOnThePlaceAndCompletesFiveSecondsLater) {
  hydrant->OnTriggerEnter(*magnet);
  // Lets the half-second move to the hanger finish first, so the move to the place starts from a
  // hanging hydrant.
  StepFor(0.6);
  hydrant->OnTriggerEnter(*placeObject->GetComponent<BoxCollider>());
  EXPECT_FALSE(Highlighted(*placeObject));
  EXPECT_FALSE(Armed(*placeObject));
  EXPECT_FALSE(hydrantBox->enabled());
  EXPECT_EQ(hydrantObject->transform().parent(), &placeObject->transform());
  StartClock();
  At(1.04);
  // A local position of zero under the place means the hydrant sits exactly at the place's own
  // origin, (60, 0, 10) in the world.
  EXPECT_LT(glm::length(hydrantObject->transform().localPosition()), 1e-5f);
  EXPECT_LT(glm::distance(hydrantObject->transform().position(), Vec3(60, 0, 10)), 1e-4f);
  // The clock started at the touch: one second of settling plus five of waiting gives 6 s,
  // bracketed by 5.96 and 6.04.
  At(5.96);
  EXPECT_FALSE(manager->isCompleted) << "not yet";
  At(6.04);
  EXPECT_TRUE(manager->isCompleted);
}

TEST_F(HydrantPickTest, ThePlaceIsHiddenUntilTheHydrantHangs) {
  // The place lies on the hydrant; the real physics world raises nothing while it is inactive.
  placeObject->transform().SetPosition(hydrantObject->transform().position());
  // Moves the whole picker away, so the magnet cannot touch the hydrant and only the overlapping
  // place could set it off.
  hanger->transform().parent()->SetPosition(Vec3(-40, 0, 0));
  StepFor(0.5);
  EXPECT_TRUE(hydrantBox->enabled());
  EXPECT_EQ(hydrantObject->transform().parent(), nullptr);
}

}  // namespace
}  // namespace ws::test
