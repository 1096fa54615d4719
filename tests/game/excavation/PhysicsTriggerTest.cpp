/*
 * Moves objects into trigger volumes and lets physics steps raise the entries, so it covers
 * colliders, tags and activation together. The excavator is put into the parking place, which
 * parks it and brings out the worker; the worker is then put into the bulldozer's hand, which
 * boards him and gives the bulldozer to the player. The second half needs the first, since the
 * worker is inactive until the parking.
 */
#include "ExcavationFixture.h"
#include "game/excavation/BuldozerHandMechanim.h"
#include "game/excavation/Parking.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/MeshRenderer.h"

namespace ws::test {
namespace {

// The parking and boarding triggers fed by the real physics world instead of by
// hand: what reaches the components is what the physics step reports.
using PhysicsTriggerTest = ExcavationTest;

TEST_F(PhysicsTriggerTest, DrivingIntoTheParkingPlaceParksOnceAndBoardingFollows) {
  SetLevel(1);
  AddInstructionPanel();

  GameObject& excavator = Make("Excavator");
  excavator.AddComponent<VehicleController>().SetDriverControl(true);
  auto& excBody = excavator.AddComponent<Rigidbody>();
  excBody.isKinematic = true;
  // The tagged collider is solid and the place is the trigger. It sits three levels below the
  // root, as the climb from the excavator tag expects.
  Volume("ExcavatorBody", "Excavator", &Make("Cabin", &Make("Chassis", &excavator))).isTrigger = false;

  GameObject& placeObject = Make("ExcavatorParking");
  placeObject.transform().SetPosition(Vec3(10, 0, 0));
  placeObject.AddComponent<MeshRenderer>();
  auto& placeTrigger = placeObject.AddComponent<BoxCollider>();
  placeTrigger.isTrigger = true;
  // A size of 3 centred on x = 10 spans 8.5 to 11.5, so the start at x = 0 is outside and the
  // later 9.5 is inside.
  placeTrigger.size = Vec3(3);
  auto& parking = placeObject.AddComponent<Parking>();
  parking.Pos = Vec3(10, 0, 0.5f);
  parking.Rot = Vec3(0, 90, 0);
  GameObject& workerObject = Make("Worker", nullptr, false);
  workerObject.tag = "Player";
  // Away from both the place and the hand, so becoming active does not board him at once.
  workerObject.transform().SetPosition(Vec3(-20, 0, 0));
  workerObject.AddComponent<Rigidbody>().isKinematic = true;
  workerObject.AddComponent<BoxCollider>();
  parking.Worker = &workerObject;
  parking.RuntimeInstr = instructionPanel;

  GameObject& buldozer = Make("Buldozer");
  buldozer.transform().SetPosition(Vec3(-40, 0, 0));
  buldozer.AddComponent<VehicleController>();
  buldozer.AddComponent<Rigidbody>().isKinematic = true;
  GameObject& hand = Make("Hand", &buldozer);
  hand.AddComponent<BoxCollider>().isTrigger = true;
  Make("WorkerInHand", &hand, false);
  Make("EmptyHand", &hand);
  auto& mechanim = hand.AddComponent<BuldozerHandMechanim>();
  mechanim.Buldozer = &buldozer;
  // Nothing overlaps a matching trigger yet, so the excavator must still be driven after these
  // steps.
  Steps(5);
  ASSERT_TRUE(excavator.GetComponent<VehicleController>()->driverControl());

  // The excavator drives in.
  excavator.transform().SetPosition(Vec3(9.5f, 0, 0));
  // The parked position also lies inside the volume, so the vehicle stays there for the remaining
  // steps and a repeated parking would have its chance.
  Steps(3);
  EXPECT_FALSE(excavator.GetComponent<VehicleController>()->driverControl());
  EXPECT_EQ(excBody.constraints(), RigidbodyConstraints::FreezeAll);
  EXPECT_EQ(excavator.transform().localPosition(), Vec3(10, 0, 0.5f));
  EXPECT_FALSE(placeTrigger.enabled());
  EXPECT_TRUE(workerObject.activeSelf());
  // ExcCtrl is not set in this rig, so a parking logs this line, and its count shows how often
  // parking ran.
  EXPECT_EQ(engine.log().Count("Parking on ExcavatorParking: ExcCtrl is missing"), 1) << "parked once";

  // The worker walks into the hand.
  workerObject.transform().SetPosition(Vec3(-40, 0, 0));
  Steps(3);
  EXPECT_FALSE(workerObject.activeSelf());
  EXPECT_TRUE(buldozer.GetComponent<VehicleController>()->driverControl());
  // WorkerInHand was made before EmptyHand, so it is the hand's first child.
  EXPECT_TRUE(hand.transform().GetChild(0)->gameObject().activeSelf());
}

}  // namespace
}  // namespace ws::test
