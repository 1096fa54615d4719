/*
 * Plays a whole mission by calling each trigger in turn and checking what it unlocks. Digging
 * switches on the dump, dumping switches on the excavator's parking place, parking there brings
 * out the worker, and the worker entering the hand hands control to the bulldozer and switches on
 * its parking place. Parking the bulldozer leads to the work button, and the work ends the
 * mission. Each stage depends on objects the previous one activated, so the calls and waits must
 * keep their order.
 */
#include "ExcavationFixture.h"
#include "game/excavation/BuldozerHandMechanim.h"
#include "game/excavation/BuldozerWorker.h"
#include "game/excavation/Digging.h"
#include "game/excavation/Parking.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"

namespace ws::test {
namespace {

// Mission 1 from the dig to the completion, with the triggers delivered as the
// physics layer would deliver them.
class HandOverFlowTest : public ExcavationTest {
 protected:
  // Roots stand apart so that the real physics world sees no overlap the test
  // does not deliver itself.
  GameObject& Place(const std::string& name, Vec3 at) {
    // Made inactive because a parking place belongs to a later stage: the preceding stage switches
    // it on, and the test asserts that it did.
    GameObject& o = Make(name, nullptr, false);
    o.transform().SetPosition(at);
    o.AddComponent<MeshRenderer>();
    o.AddComponent<BoxCollider>().isTrigger = true;
    return o;
  }
  // Driver control is left alone here; the excavator gets it in the test, the bulldozer only when
  // the worker boards. Being kinematic, the roots stay where they are put.
  GameObject& VehicleRoot(const std::string& name, Vec3 at) {
    GameObject& root = Make(name);
    root.transform().SetPosition(at);
    root.AddComponent<VehicleController>();
    root.AddComponent<Rigidbody>().isKinematic = true;
    return root;
  }
};

TEST_F(HandOverFlowTest, Mission1FromDigToCompletion) {
  SetLevel(1);
  GameManager& manager = AddGameManager();
  AddInstructionPanel();

  // Excavator: root / chassis / cabin / tagged body collider; the bucket with load and dust.
  GameObject& excavator = VehicleRoot("Excavator", Vec3(0, 0, 0));
  excavator.GetComponent<VehicleController>()->SetDriverControl(true);
  // With the collider below the cabin, the root is three levels up, which is the distance the
  // parking place climbs for the excavator tag.
  GameObject& cabin = Make("Cabin", &Make("Chassis", &excavator));
  BoxCollider& excavatorBody = Volume("ExcavatorBody", "Excavator", &cabin);
  GameObject& bucket = Make("Bucket", &excavator);
  Make("Load", &bucket, false);
  Make("Dust", &bucket, false);
  auto& digging = bucket.AddComponent<Digging>();

  BoxCollider& dump = Volume("GravelPlace", "GravelPlace");
  dump.gameObject().AddComponent<MeshRenderer>();
  Make("Heap", &dump.gameObject());
  dump.transform().SetPosition(Vec3(0, 0, 10));
  dump.gameObject().SetActive(false);

  // Bulldozer: root / frame / tagged collider; the hand with the rider and the empty look.
  GameObject& buldozer = VehicleRoot("Buldozer", Vec3(60, 0, 0));
  // For the bulldozer the climb is two levels, so there is one part, the frame, between collider
  // and root.
  BoxCollider& buldozerBody = Volume("BuldozerBody", "Buldozer", &Make("Frame", &buldozer));
  GameObject& pivot = Make("Pivot", &buldozer);
  GameObject& piston = Make("Piston", &pivot);
  GameObject& hand = Make("Hand", &piston);
  hand.AddComponent<BoxCollider>().isTrigger = true;
  // The rider starts inactive, so its work component can start only after boarding has switched it
  // on.
  GameObject& rider = Make("WorkerInHand", &hand, false);
  rider.AddComponent<Animator>();
  auto& work = rider.AddComponent<BuldozerWorker>();
  Make("EmptyHand", &hand);
  auto& mechanim = hand.AddComponent<BuldozerHandMechanim>();

  GameObject& water = Make("Water");
  work.Water = &water;
  GameObject& excCam = Make("ExcavCam");
  GameObject& excCtrl = Make("ExcCtrl");
  GameObject& vehicleCtrl = Make("VehicleCtrl");
  GameObject& workerCtrl = Make("WorkerCtrl", nullptr, false);
  GameObject& workerCam = Make("WorkerCam", nullptr, false);
  GameObject& buldCam = Make("BuldozerCam", nullptr, false);
  GameObject& animCam = Make("AnimCam", nullptr, false);
  GameObject& workBtn = Make("WorkBtn", nullptr, false);
  GameObject& survival = Make("PlayerSurvivalCollid", nullptr, false);
  // The worker carries the tag the hand is tested with. He is inactive until the excavator is
  // parked.
  BoxCollider& worker = Volume("Worker", "Player");
  worker.transform().SetPosition(Vec3(90, 0, 0));
  worker.gameObject().SetActive(false);
  GameObject& indicator = Make("WorkerIndicator", nullptr, false);

  GameObject& excParkingObject = Place("ExcavatorParking", Vec3(30, 0, 0));
  auto& excParking = excParkingObject.AddComponent<Parking>();
  excParking.RuntimeInstr = instructionPanel;
  excParking.Pos = Vec3(1, 0, 1);
  excParking.ExcCtrl = &excCtrl;
  excParking.WorkerCtrl = &workerCtrl;
  excParking.VehicleCtrl = &vehicleCtrl;
  excParking.PlayerSurvivalCollid = &survival;
  excParking.Worker = &worker.gameObject();
  excParking.WorkerCam = &workerCam;
  excParking.ExcavCam = &excCam;
  excParking.WorkerIndicator = &indicator;

  GameObject& bulParkingObject = Place("BuldozerParking", Vec3(120, 0, 0));
  auto& bulParking = bulParkingObject.AddComponent<Parking>();
  bulParking.Pos = Vec3(8, 0, 8);
  bulParking.pivot = &pivot;
  bulParking.piston = &piston;
  bulParking.hand = &hand;
  bulParking.AnimCam = &animCam;
  bulParking.BuldCam = &buldCam;
  bulParking.WorkBtn = &workBtn;

  // These references are the chain itself: digging holds the dump and the first parking place, and
  // the hand holds the second one.
  digging.GravelPlace = &dump.gameObject();
  digging.Parking = &excParkingObject;
  digging.RuntimeInstr = instructionPanel;
  digging.Excavator = &excavator;
  mechanim.WorkerCam = &workerCam;
  mechanim.Buldozer = &buldozer;
  mechanim.BuldozerCam = &buldCam;
  mechanim.Parking = &bulParkingObject;
  mechanim.WorkerBtns = &workerCtrl;
  mechanim.VehicleControl = &vehicleCtrl;
  mechanim.PlayerSurvivalCollid = &survival;
  // One frame runs with everything wired before the first trigger arrives.
  Frames(1);

  // The dump becomes active some time after the bucket enters the dig area, not in the same call;
  // 1.5 s is enough for it.
  digging.OnTriggerEnter(Volume("DigSpot", "DigArea"));
  Seconds(1.5);
  ASSERT_TRUE(dump.gameObject().activeSelf());
  // Dumping also takes time, and 3 s later the first parking place and its instruction must be on.
  digging.OnTriggerEnter(dump);
  Seconds(3);
  ASSERT_TRUE(excParkingObject.activeSelf());
  EXPECT_EQ(Instruction(), "Park the excavator on highlighted place");

  // Parking acts within the call, so its results are checked without running a frame.
  excParking.OnTriggerEnter(excavatorBody);
  EXPECT_FALSE(excavator.GetComponent<VehicleController>()->driverControl());
  EXPECT_TRUE(worker.gameObject().activeSelf());
  EXPECT_TRUE(survival.activeSelf());
  EXPECT_EQ(Instruction(), "Go near the buldozer hand and stand in it's hand");

  // The survival object, switched on by the parking just before, must go off again as the worker
  // boards, and the bulldozer's camera takes over.
  mechanim.OnTriggerEnter(worker);
  EXPECT_TRUE(buldozer.GetComponent<VehicleController>()->driverControl());
  EXPECT_TRUE(bulParkingObject.activeSelf());
  EXPECT_FALSE(survival.activeSelf());
  EXPECT_TRUE(buldCam.activeSelf());
  Frames(1);  // the rider starts and finds its animator

  bulParking.OnTriggerEnter(buldozerBody);
  EXPECT_TRUE(animCam.activeSelf());
  EXPECT_FALSE(buldCam.activeSelf());
  // In mission 1 the piston and then the hand move for one second each, and the button appears
  // when the second motion ends.
  Seconds(2);
  ASSERT_TRUE(workBtn.activeSelf());

  work.work();
  // The work has two checkpoints: after 3 s the water is gone but the mission is still open, and
  // after 8 s in all it is complete.
  Seconds(3);
  EXPECT_FALSE(water.activeSelf());
  EXPECT_FALSE(manager.isCompleted);
  Seconds(5);
  EXPECT_TRUE(manager.isCompleted);
  // Both counts are exactly one, so a completion or a hammer blow that repeated would fail here.
  EXPECT_EQ(engine.log().Count("Level Complete Fun"), 1);
  EXPECT_EQ(rider.GetComponent<Animator>()->TriggerCount("HitHammer"), 1);
}

}  // namespace
}  // namespace ws::test
