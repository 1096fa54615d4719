/*
 * Runs mission 3 through two instances of the same component, which differ in the objects linked
 * to them and in the tag that sets them off. The van entering the parking place hands control to
 * the worker. The worker entering the work spot starts the hammering, and presses of the hammer
 * button are counted until the fourth ends the work. That press starts a timed chain: fade, worker
 * back, pipe offered, doors opened. Triggers and presses are called directly, so each test can
 * begin at its own stage.
 */
#include "PipeworkFixture.h"
#include "game/flow/Fader.h"
#include "game/pipework/Level3Parking.h"

namespace ws::test {
namespace {

// Mission 3's two places: the van's parking place and the worker's work spot,
// which also carries the hammer button's action.
class Level3ParkingTest : public PipeworkTest {
 protected:
  Level3ParkingTest() {
    AddGameManager();
    AddInstructionPanel();
    vanCam = &Make("VanCam");
    vehicleCtrls = &Make("VehicleCtrls");
    // Objects that the mission switches on start inactive and those it switches off start active,
    // so a missed switch shows up in the checks.
    worker = &Make("Worker", nullptr, false);
    worker->tag = "Player";
    workerCam = &Make("WorkerCam", nullptr, false);
    indicator = &Make("WorkerIndicator", nullptr, false);
    workerCtrls = &Make("WorkerCtrls", nullptr, false);
    animCam = &Make("AnimCam", nullptr, false);
    hammerWorker = &Make("HammerWorker", nullptr, false);
    hammerAnim = &hammerWorker->AddComponent<Animator>();
    hammerBtn = &Make("HammerBtn", nullptr, false);
    water = &Make("Water", nullptr, false);
    oldPipe = &Make("Pipe");
    oldPipeBody = &oldPipe->AddComponent<Rigidbody>();
    // A kinematic body ignores gravity, so the old pipe stays put until the last press turns this
    // off.
    oldPipeBody->isKinematic = true;
    fader = &Make("Fader");
    fadeAnim = &fader->AddComponent<Animator>();
    fader->AddComponent<Fader>();
    lDoor = &Make("LDoor");
    rDoor = &Make("RDoor");
    vanPipe = &Make("VanPipe");
    vanPipeBox = &vanPipe->AddComponent<BoxCollider>();
    vanPipeBox->isTrigger = true;
    // Disabled at first, so the van's pipe cannot be touched before the chain offers it.
    vanPipeBox->SetEnabled(false);

    vanPlace = &MakePlace("VanParking");
    park = &vanPlace->AddComponent<Level3Parking>();
    park->VehicleCtrls = vehicleCtrls;
    park->VanCam = vanCam;
    park->WorkerCam = workerCam;
    park->Worker = worker;
    park->WorkerIndicator = indicator;
    park->WorkerCtrls = workerCtrls;

    workSpot = &Volume("WorkSpot", "Untagged").gameObject();
    // Made in this order, the ring is child 0 and the arrow child 1, which is what MarkerShown()
    // indexes.
    for (const char* marker : {"Ring", "Arrow"}) Make(marker, workSpot).AddComponent<MeshRenderer>();
    spot = &workSpot->AddComponent<Level3Parking>();
    spot->Worker = worker;
    spot->HammerWorker = hammerWorker;
    spot->WorkerCam = workerCam;
    spot->AnimCam = animCam;
    spot->HammerBtn = hammerBtn;
    spot->Pipe = oldPipe;
    spot->Water = water;
    spot->fader = fader;
    spot->LDoor = lDoor;
    spot->RDoor = rDoor;
    spot->VanPipe = vanPipe;
    spot->RuntimeInstr = instructionPanel;

    van = MakeVehicle("Van", "Van");
    // The van's place has its own position and a quarter turn, so the parking test can tell that
    // the van was moved onto it and did not just stop where it was.
    vanPlace->transform().SetPosition(Vec3(136, -2.15f, 61.5f));
    vanPlace->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
    // The components start in this frame, and starting is what places the worker.
    Frames(1);
  }

  bool MarkerShown(int i) const {
    return workSpot->transform().GetChild(i)->gameObject().GetComponent<MeshRenderer>()->enabled();
  }

  GameObject *vanCam, *vehicleCtrls, *worker, *workerCam, *indicator, *workerCtrls, *animCam, *hammerWorker, *hammerBtn,
      *water, *oldPipe, *fader, *lDoor, *rDoor, *vanPipe, *vanPlace, *workSpot;
  Animator *hammerAnim, *fadeAnim;
  Rigidbody* oldPipeBody;
  BoxCollider* vanPipeBox;
  Level3Parking *park, *spot;
  Vehicle van;
};

TEST_F(Level3ParkingTest, EveryInstancePutsTheWorkerAtTheHouseWhenItStarts) {
  EXPECT_EQ(worker->transform().localPosition(), Vec3(141.0726f, -2.52736f, 60.12688f));
  EXPECT_EQ(worker->transform().localEulerAngles(), Vec3(0));
  // The other instance too: move him and start a third one.
  worker->transform().SetLocalPosition(Vec3(0));
  GameObject& third = Make("Third");
  third.AddComponent<Level3Parking>().Worker = worker;
  Frames(1);
  EXPECT_EQ(worker->transform().localPosition(), Vec3(141.0726f, -2.52736f, 60.12688f));
}

TEST_F(Level3ParkingTest, TheVanParksAndTwoSecondsLaterTheWorkerTakesOver) {
  park->OnTriggerEnter(*van.collider);
  EXPECT_FALSE(vehicleCtrls->activeSelf());
  EXPECT_FALSE(Highlighted(*vanPlace));
  EXPECT_FALSE(Armed(*vanPlace));
  EXPECT_FALSE(van.drive->driverControl());
  EXPECT_EQ(van.body->constraints(), RigidbodyConstraints::FreezeAll);
  EXPECT_LT(glm::distance(van.root->transform().localPosition(), Vec3(136, -2.15f, 61.5f)), 1e-4f);
  EXPECT_LT(glm::distance(van.root->transform().localEulerAngles(), Vec3(0, 90, 0)), 1e-3f);

  // The hand-over is due at 2 s: this stops at 1.9 s and the next step reaches 2.02 s.
  StepFor(1.9);
  EXPECT_TRUE(vanCam->activeSelf()) << "not yet";
  EXPECT_FALSE(worker->activeSelf());
  StepFor(0.12);
  EXPECT_FALSE(vanCam->activeSelf());
  for (GameObject* on : {workerCam, worker, indicator, workerCtrls}) EXPECT_TRUE(on->activeSelf()) << on->name;
  // The van stays parked for the rest of the mission.
  StepFor(30);
  EXPECT_FALSE(van.drive->driverControl());
  EXPECT_EQ(van.body->constraints(), RigidbodyConstraints::FreezeAll);
}

TEST_F(Level3ParkingTest, TheWorkerAtTheSpotStartsTheHammeringOnce) {
  // Sets the state the parking stage would leave behind, so this test does not depend on the van.
  worker->SetActive(true);
  workerCam->SetActive(true);
  BoxCollider& player = Volume("PlayerCollider", "Player", worker);
  spot->OnTriggerEnter(player);
  EXPECT_FALSE(Armed(*workSpot));
  EXPECT_FALSE(MarkerShown(0));
  EXPECT_FALSE(MarkerShown(1));
  EXPECT_FALSE(worker->activeSelf());
  EXPECT_FALSE(workerCam->activeSelf());
  for (GameObject* on : {hammerWorker, animCam, hammerBtn}) EXPECT_TRUE(on->activeSelf()) << on->name;

  // A second entry in the same step: nothing is switched again.
  hammerBtn->SetActive(false);
  spot->OnTriggerEnter(player);
  EXPECT_FALSE(hammerBtn->activeSelf());
}

TEST_F(Level3ParkingTest, ThreeStrikesThenTheFourthPressEndsTheWork) {
  hammerBtn->SetActive(true);
  hammerWorker->SetActive(true);
  // Each strike raises the counter and fires the hit trigger once, giving 1, 2, 3. The next press
  // finds the counter at 3 and ends the work instead of striking.
  for (int press = 1; press <= 3; ++press) {
    spot->Work();
    EXPECT_EQ(hammerAnim->TriggerCount("HitHammer"), press);
    EXPECT_EQ(spot->hitcounter, press);
    EXPECT_TRUE(oldPipeBody->isKinematic);
    EXPECT_FALSE(water->activeSelf());
  }
  spot->Work();
  EXPECT_EQ(spot->hitcounter, 3) << "the fourth press is not counted";
  EXPECT_EQ(hammerAnim->TriggerCount("HitHammer"), 3);
  EXPECT_EQ(hammerAnim->TriggerCount("FlyBack"), 1);
  EXPECT_FALSE(oldPipeBody->isKinematic);
  EXPECT_FALSE(hammerBtn->activeSelf());
  EXPECT_TRUE(water->activeSelf());
}

TEST_F(Level3ParkingTest, TheAfterWorkStepsComeAtTheirTimes) {
  hammerWorker->SetActive(true);
  animCam->SetActive(true);
  // The four presses come without a frame between them, so the clock starts at the last press and
  // the times below are counted from it.
  for (int i = 0; i < 4; ++i) spot->Work();
  StartClock();

  At(1.96);
  EXPECT_FALSE(fadeAnim->GetBool("FadeIN")) << "not yet";
  // The chain from here is fade at 2 s, worker back at 4 s, pipe offered at 7 s and doors from 10
  // to 11 s. Each check just before a step shows that it did not come early.
  At(2.0);  // the fade
  EXPECT_TRUE(fadeAnim->GetBool("FadeIN"));

  At(3.96);
  EXPECT_TRUE(hammerWorker->activeSelf()) << "not yet";
  At(4.0);  // the worker is back on foot
  EXPECT_FALSE(hammerWorker->activeSelf());
  EXPECT_FALSE(animCam->activeSelf());
  EXPECT_TRUE(workerCam->activeSelf());
  EXPECT_TRUE(worker->activeSelf());

  At(6.96);
  EXPECT_FALSE(vanPipeBox->enabled()) << "the pipe cannot be taken yet";
  EXPECT_EQ(Instruction(), "");
  At(7.0);  // the pipe is offered
  EXPECT_TRUE(vanPipeBox->enabled());
  EXPECT_EQ(Instruction(), "Take the pipe from van");

  At(9.96);  // the doors open from 10 s
  EXPECT_EQ(lDoor->transform().localEulerAngles(), Vec3(0));
  At(11.04);  // and are open a second later
  // The doors swing in opposite directions: 275 degrees is -85 in the range of 0 to 360.
  EXPECT_LT(glm::distance(lDoor->transform().localEulerAngles(), Vec3(0, 85, 0)), 1e-3f);
  EXPECT_LT(glm::distance(rDoor->transform().localEulerAngles(), Vec3(0, 275, 0)), 1e-3f);
  EXPECT_FALSE(engine.log().ContainsPrefix("Level3Parking on WorkSpot:")) << "nothing was missing";
}

TEST_F(Level3ParkingTest, OnlyTheExpectedTagsReact) {
  for (const char* tag : {"Loader", "Magnet", "PipePlace", "Untagged"}) {
    // Two parents are put above each collider, so code that looks upwards from it finds objects
    // there and the tag alone decides.
    BoxCollider& other = Volume(std::string("Other") + tag, tag, &Make("Parent", &Make("Grand")));
    park->OnTriggerEnter(other);
    spot->OnTriggerEnter(other);
  }
  EXPECT_TRUE(Armed(*vanPlace));
  EXPECT_TRUE(Armed(*workSpot));
  EXPECT_TRUE(vehicleCtrls->activeSelf());
  EXPECT_FALSE(hammerBtn->activeSelf());
}

TEST_F(Level3ParkingTest, MissingLinksAreReportedAndTheRestRuns) {
  GameObject& bareSpot = Volume("BareSpot", "Untagged").gameObject();
  auto& bare = bareSpot.AddComponent<Level3Parking>();
  Frames(1);
  for (int i = 0; i < 4; ++i) bare.Work();
  // The last step, opening the doors, comes at 10 s. Eleven seconds reach it, which the report
  // about RDoor needs, and show that an earlier missing link does not stop the chain.
  StepFor(11);
  for (const char* line :
       {"Level3Parking on BareSpot: Worker is missing", "Level3Parking on BareSpot: HammerWorker (Animator) is missing",
        "Level3Parking on BareSpot: Pipe is missing", "Level3Parking on BareSpot: fader (Fader) is missing",
        "Level3Parking on BareSpot: VanPipe (BoxCollider) is missing", "Level3Parking on BareSpot: RDoor is missing"})
    EXPECT_TRUE(engine.log().Contains(line)) << line;
}

}  // namespace
}  // namespace ws::test
