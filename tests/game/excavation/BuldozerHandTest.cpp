/*
 * Two parts of the bulldozer mission are tested: boarding the machine, and the work button that
 * ends the job. Boarding is started by calling the trigger handler directly, and it swaps the
 * worker, cameras and panels in that same call, with the level choosing which parking place
 * appears. The work button runs on time instead: the water stops 3 s after the press and the level
 * completes 5 s later. In both, a missing link is logged and the remaining steps still run.
 */
#include "ExcavationFixture.h"
#include "game/excavation/BuldozerHandMechanim.h"
#include "game/excavation/BuldozerWorker.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Animator.h"

namespace ws::test {
namespace {

// The bulldozer with its hand (the worker figure and the empty-hand look as its
// children), the walking worker, both cameras, panels and parking places.
class BoardingTest : public ExcavationTest {
 protected:
  BoardingTest() {
    buldozer = &Make("Buldozer");
    drive = &buldozer->AddComponent<VehicleController>();
    hand = &Make("Hand", buldozer);
    // The order of creation matters: the boarding code finds these two by child index, the rider
    // as child 0 and the empty hand as child 1.
    rider = &Make("WorkerInHand", hand, false);
    emptyHand = &Make("EmptyHand", hand);
    mechanim = &hand->AddComponent<BuldozerHandMechanim>();
    workerCam = &Make("WorkerCam");
    buldozerCam = &Make("BuldozerCam", nullptr, false);
    parking = &Make("BuldozerParking", nullptr, false);
    parkingL2 = &Make("BuldozerParkingL2", nullptr, false);
    workerBtns = &Make("WorkerBtns");
    vehicleControl = &Make("VehicleCtrl", nullptr, false);
    survival = &Make("PlayerSurvivalCollid");
    mechanim->WorkerCam = workerCam;
    mechanim->Buldozer = buldozer;
    mechanim->BuldozerCam = buldozerCam;
    mechanim->Parking = parking;
    mechanim->ParkingL2 = parkingL2;
    mechanim->WorkerBtns = workerBtns;
    mechanim->VehicleControl = vehicleControl;
    mechanim->PlayerSurvivalCollid = survival;
    worker = &Volume("Worker", "Player");
    Frames(1);
  }

  // Holds the part of boarding that is the same for each level tested. Parking places and the
  // survival object depend on the level and are checked by the callers.
  void ExpectBoarded() {
    EXPECT_FALSE(workerBtns->activeSelf());
    EXPECT_TRUE(vehicleControl->activeSelf());
    EXPECT_FALSE(worker->gameObject().activeSelf());
    EXPECT_TRUE(rider->activeSelf());
    EXPECT_FALSE(emptyHand->activeSelf());
    EXPECT_FALSE(workerCam->activeSelf());
    EXPECT_TRUE(buldozerCam->activeSelf());
    EXPECT_TRUE(drive->driverControl());
  }

  GameObject* buldozer;
  VehicleController* drive;
  GameObject* hand;
  GameObject* rider;
  GameObject* emptyHand;
  BuldozerHandMechanim* mechanim;
  GameObject* workerCam;
  GameObject* buldozerCam;
  GameObject* parking;
  GameObject* parkingL2;
  GameObject* workerBtns;
  GameObject* vehicleControl;
  GameObject* survival;
  BoxCollider* worker;
};

TEST_F(BoardingTest, TheWorkerBoardsAndTheMissionsParkingPlaceShows) {
  struct Case {
    int level;
    bool parking, parkingL2, survival;
  };
  // Level 1 shows the first parking place and hides the survival object. Level 2 shows the second
  // place and keeps the survival object, and levels 3 and 6 show neither place.
  const Case cases[] = {
      {1, true, false, false}, {2, false, true, true}, {3, false, false, true}, {6, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    SetLevel(c.level);
    // The same objects serve all the cases, so the state from before boarding is put back by hand;
    // otherwise the results of the previous level would still be standing.
    for (GameObject* o : {rider, buldozerCam, parking, parkingL2, vehicleControl}) o->SetActive(false);
    for (GameObject* o : {&worker->gameObject(), emptyHand, workerCam, workerBtns, survival}) o->SetActive(true);
    drive->SetDriverControl(false);

    mechanim->OnTriggerEnter(*worker);
    ExpectBoarded();
    EXPECT_EQ(parking->activeSelf(), c.parking);
    EXPECT_EQ(parkingL2->activeSelf(), c.parkingL2);
    EXPECT_EQ(survival->activeSelf(), c.survival);
  }
}

TEST_F(BoardingTest, OnlyThePlayerTagBoards) {
  SetLevel(1);
  // The lower-case "player" shows that the tag is compared with its case.
  for (const char* tag : {"Untagged", "Buldozer", "Excavator", "player"}) {
    mechanim->OnTriggerEnter(Volume("Other", tag));
  }
  EXPECT_TRUE(workerBtns->activeSelf());
  EXPECT_TRUE(workerCam->activeSelf());
  EXPECT_FALSE(rider->activeSelf());
  EXPECT_FALSE(drive->driverControl());
  EXPECT_FALSE(parking->activeSelf());
}

TEST_F(BoardingTest, ASecondEntryRepeatsEveryStep) {
  SetLevel(1);
  mechanim->OnTriggerEnter(*worker);
  // Part of the first boarding is undone by hand, so the checks below can pass only if the second
  // entry does these steps again.
  workerBtns->SetActive(true);
  workerCam->SetActive(true);
  parking->SetActive(false);
  BoxCollider& second = Volume("Worker2", "Player");
  mechanim->OnTriggerEnter(second);
  EXPECT_FALSE(workerBtns->activeSelf());
  EXPECT_FALSE(workerCam->activeSelf());
  EXPECT_FALSE(second.gameObject().activeSelf());
  EXPECT_TRUE(parking->activeSelf());
}

TEST_F(BoardingTest, MissingLinksAreReportedAndTheRestBoards) {
  // Level 2 is the one that needs ParkingL2, so its missing link is reached and reported.
  SetLevel(2);
  // Both children are detached because removing child 0 alone would move the empty hand up into
  // its index.
  rider->transform().SetParent(nullptr);
  emptyHand->transform().SetParent(nullptr);
  mechanim->Buldozer = nullptr;
  mechanim->ParkingL2 = nullptr;
  mechanim->OnTriggerEnter(*worker);
  EXPECT_TRUE(engine.log().Contains("BuldozerHandMechanim on Hand: hand child 0 (worker in hand) is missing"));
  EXPECT_TRUE(engine.log().Contains("BuldozerHandMechanim on Hand: hand child 1 is missing"));
  EXPECT_TRUE(engine.log().Contains("BuldozerHandMechanim on Hand: Buldozer (VehicleController) is missing"));
  EXPECT_TRUE(engine.log().Contains("BuldozerHandMechanim on Hand: ParkingL2 is missing"));
  // The camera change and the hiding of the worker still happen, although four links were reported
  // missing.
  EXPECT_TRUE(buldozerCam->activeSelf());
  EXPECT_FALSE(worker->gameObject().activeSelf());
}

// ---- the work button ------------------------------------------------------

class WorkTest : public ExcavationTest {
 protected:
  WorkTest() {
    manager = &AddGameManager();
    GameObject& figure = Make("WorkerInHand");
    anim = &figure.AddComponent<Animator>();
    worker = &figure.AddComponent<BuldozerWorker>();
    water = &Make("Water");
    worker->Water = water;
    // One frame lets the worker component start, which is when it looks up its Animator.
    Frames(1);
  }
  GameManager* manager;
  Animator* anim;
  BuldozerWorker* worker;
  GameObject* water;
};

TEST_F(WorkTest, WorkHammersStopsTheWaterAndCompletes) {
  EXPECT_EQ(worker->anim.get(), anim) << "found when the object starts";
  worker->work();
  EXPECT_EQ(anim->TriggerCount("HitHammer"), 1);
  // A frame is 1/60 s, so 179 frames stop one short of the 3 s mark and the next frame reaches it.
  // The 299 and 1 below do the same for the following 5 s.
  Frames(179);
  EXPECT_TRUE(water->activeSelf());
  Frames(1);
  EXPECT_FALSE(water->activeSelf());
  Frames(299);
  EXPECT_FALSE(manager->isCompleted);
  Frames(1);
  EXPECT_TRUE(manager->isCompleted);
  EXPECT_TRUE(engine.log().Contains("Level Complete Fun"));
}

TEST_F(WorkTest, PressingTwiceHammersTwiceAndCompletesOnce) {
  worker->work();
  Seconds(1);
  // This press comes at 1 s, so its own completion would fall at 9 s. The first press completes at
  // 1 + 2 + 5 = 8 s, and the last wait runs to 10 s to show that the second adds no further log
  // line.
  worker->work();
  EXPECT_EQ(anim->TriggerCount("HitHammer"), 2);
  Seconds(2);
  EXPECT_FALSE(water->activeSelf()) << "out 3 s after the first press";
  Seconds(5);
  EXPECT_TRUE(manager->isCompleted);
  Seconds(2);
  EXPECT_EQ(engine.log().Count("Level Complete Fun"), 1);
}

TEST_F(WorkTest, WithoutAnimatorWaterOrControllerNothingCrashes) {
  engine.Destroy(*anim);
  engine.Destroy(*water);
  engine.Destroy(manager->gameObject());
  // The destroyed objects are gone after this frame, so the press finds its links empty.
  Frames(1);
  worker->work();
  // Nine seconds outlast the whole 8 s sequence, so the late steps also run into their missing
  // objects and report them.
  Seconds(9);
  EXPECT_TRUE(engine.log().Contains("BuldozerWorker on WorkerInHand: Animator is missing"));
  EXPECT_TRUE(engine.log().Contains("BuldozerWorker on WorkerInHand: Water is missing"));
  EXPECT_TRUE(engine.log().Contains("BuldozerWorker on WorkerInHand: GameManager is missing"));
}

}  // namespace
}  // namespace ws::test
