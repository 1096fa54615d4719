/*
 * Delivers tagged colliders to one parking place by hand and checks what happens to the vehicle
 * and to the objects the place refers to. A shared base builds the place and the vehicles, and one
 * derived fixture per vehicle adds the references its hand-over uses. Parking switches off the
 * place's own highlight and trigger, which is also what makes it act once, so tests that park
 * again must switch both back on. The excavator's hand-over is immediate, while the bulldozer's
 * arm moves over the following seconds.
 */
#include <string>

#include "ExcavationFixture.h"
#include "game/excavation/Parking.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/MeshRenderer.h"

namespace ws::test {
namespace {

// A vehicle root with its tagged collider `depth` levels below.
struct Vehicle {
  // The object that gets snapped; the drive and body components sit on it, not on the collider's
  // object.
  GameObject* root;
  VehicleController* drive;
  Rigidbody* body;
  BoxCollider* collider;
};

class ParkingTest : public ExcavationTest {
 protected:
  // The camera, worker and arm references stay unset here, and each derived fixture fills in its
  // own. Position and rotation differ from a new vehicle's pose in each component that the checks
  // compare, apart from the zero x and z angles.
  ParkingTest() {
    AddInstructionPanel();
    GameObject& placeObject = Make("ParkingPlace");
    highlight = &placeObject.AddComponent<MeshRenderer>();
    trigger = &placeObject.AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    place = &placeObject.AddComponent<Parking>();
    place->RuntimeInstr = instructionPanel;
    place->Pos = Vec3(5, 0.5f, -3);
    place->Rot = Vec3(0, 270, 0);
  }

  // The loop adds depth - 1 parts between root and collider. With depth 3 the chain is root,
  // Part1, Part2, collider, so three steps up from the collider reach the root; with depth 2 two
  // steps do.
  Vehicle MakeVehicle(const std::string& name, const std::string& tag, int depth) {
    Vehicle v;
    v.root = &Make(name);
    v.drive = &v.root->AddComponent<VehicleController>();
    v.drive->SetDriverControl(true);
    v.body = &v.root->AddComponent<Rigidbody>();
    v.body->isKinematic = true;  // holds still where the test puts it
    GameObject* parent = v.root;
    for (int i = 1; i < depth; ++i) parent = &Make(name + "Part" + std::to_string(i), parent);
    v.collider = &Volume(name + "Collider", tag, parent);
    // The helper makes trigger volumes, but a vehicle's collider is a solid one, so the flag is
    // turned back.
    v.collider->isTrigger = false;
    // A start pose away from the parking pose, so that an unparked vehicle cannot pass for a
    // parked one.
    v.root->transform().SetLocalPosition(Vec3(20, 1, 20));
    v.root->transform().SetLocalEulerAngles(Vec3(0, 45, 0));
    return v;
  }

  // Gathers the effects common to both vehicles: the place is disarmed, driving is off, the body
  // is frozen, and the root has the place's position and rotation as local values.
  void ExpectParked(const Vehicle& v) {
    EXPECT_FALSE(highlight->enabled());
    EXPECT_FALSE(trigger->enabled());
    EXPECT_FALSE(v.drive->driverControl());
    EXPECT_EQ(v.body->constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(v.root->transform().localPosition(), Vec3(5, 0.5f, -3));
    EXPECT_EQ(v.root->transform().localEulerAngles(), Vec3(0, 270, 0));
  }

  MeshRenderer* highlight;
  BoxCollider* trigger;
  Parking* place;
};

// ---- the first vehicle ------------------------------------------------------

class ExcavatorParkingTest : public ParkingTest {
 protected:
  // Objects the hand-over must switch off start active and those it must switch on start inactive,
  // so each check sees a real change.
  ExcavatorParkingTest() {
    excavCam = &Make("ExcavCam");
    excCtrl = &Make("ExcCtrl");
    vehicleCtrl = &Make("VehicleCtrl");
    workerCtrl = &Make("WorkerCtrl", nullptr, false);
    workerCam = &Make("WorkerCam", nullptr, false);
    survival = &Make("PlayerSurvivalCollid", nullptr, false);
    worker = &Make("Worker", nullptr, false);
    indicator = &Make("WorkerIndicator", nullptr, false);
    place->ExcavCam = excavCam;
    place->ExcCtrl = excCtrl;
    place->VehicleCtrl = vehicleCtrl;
    place->WorkerCtrl = workerCtrl;
    place->WorkerCam = workerCam;
    place->PlayerSurvivalCollid = survival;
    place->Worker = worker;
    place->WorkerIndicator = indicator;
    excavator = MakeVehicle("Excavator", "Excavator", 3);
    Frames(1);
  }
  GameObject *excavCam, *excCtrl, *vehicleCtrl, *workerCtrl, *workerCam, *survival, *worker, *indicator;
  Vehicle excavator;
};

TEST_F(ExcavatorParkingTest, OtherTagsDoNothingAndThePlaceStaysArmed) {
  SetLevel(1);
  // The last tag differs from the accepted one only in its first letter, so the comparison has to
  // be case-sensitive.
  for (const char* tag : {"Untagged", "Player", "Roller", "DigArea", "excavator"}) {
    place->OnTriggerEnter(Volume("Other", tag));
  }
  EXPECT_TRUE(highlight->enabled());
  EXPECT_TRUE(trigger->enabled());
  EXPECT_TRUE(excavator.drive->driverControl());
  EXPECT_EQ(excavator.root->transform().localPosition(), Vec3(20, 1, 20));
  EXPECT_TRUE(excavCam->activeSelf());

  // The same place then parks the real vehicle, which proves that the refused entries did not use
  // it up.
  place->OnTriggerEnter(*excavator.collider);
  ExpectParked(excavator);
}

TEST_F(ExcavatorParkingTest, ParkingLocksTheVehicleAndHandsOverToTheWorker) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    SetLevel(level);
    // Mission 2 must leave the walk's survival object as it finds it.
    survival->SetActive(level == 2);
    place->OnTriggerEnter(*excavator.collider);
    ExpectParked(excavator);
    for (GameObject* off : {excavCam, excCtrl, vehicleCtrl}) EXPECT_FALSE(off->activeSelf()) << off->name;
    for (GameObject* on : {workerCtrl, workerCam, worker, indicator}) EXPECT_TRUE(on->activeSelf()) << on->name;
    EXPECT_TRUE(survival->activeSelf());
    EXPECT_EQ(Instruction(), "Go near the buldozer hand and stand in it's hand");
    // The instruction hides itself; 6 s is long enough for that.
    Seconds(6);
    EXPECT_EQ(Instruction(), "");

    // Fresh start for the next mission.
    highlight->SetEnabled(true);
    // Without rearming, the second round's entry would be ignored, because the first one left the
    // place switched off.
    trigger->SetEnabled(true);
    for (GameObject* o : {workerCtrl, workerCam, worker, indicator, survival}) o->SetActive(false);
    for (GameObject* o : {excavCam, excCtrl, vehicleCtrl}) o->SetActive(true);
  }
}

TEST_F(ExcavatorParkingTest, APlaceActsOnce) {
  SetLevel(1);
  place->OnTriggerEnter(*excavator.collider);
  // Both changes undo visible results of the first entry. If the second entry acted, it would move
  // the root back to the place and switch the worker on again.
  excavator.root->transform().SetLocalPosition(Vec3(1, 2, 3));
  worker->SetActive(false);
  // Another entry raised in the same physics step as the first.
  place->OnTriggerEnter(*excavator.collider);
  EXPECT_EQ(excavator.root->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_FALSE(worker->activeSelf());
}

TEST_F(ExcavatorParkingTest, TheSnapIsInTheParentsSpace) {
  SetLevel(1);
  GameObject& ground = Make("Ground");
  ground.transform().SetPosition(Vec3(100, 0, 0));
  // With the parent at x = 100, a local position of (5, 0.5, -3) lies at (105, 0.5, -3) in the
  // world. The world value is compared with a small tolerance because it is computed.
  excavator.root->transform().SetParent(&ground.transform());
  place->OnTriggerEnter(*excavator.collider);
  EXPECT_EQ(excavator.root->transform().localPosition(), Vec3(5, 0.5f, -3));
  EXPECT_LT(glm::distance(excavator.root->transform().position(), Vec3(105, 0.5f, -3)), 1e-4f);
}

TEST_F(ExcavatorParkingTest, AShortParentWalkOrABareRootIsReported) {
  SetLevel(1);
  // Only two levels above the collider: the walk to the root runs out.
  Vehicle shallow = MakeVehicle("Crane", "Excavator", 2);
  // The chain is collider, CranePart1, Crane and then nothing, so the third step up finds no
  // object. No vehicle is known at that point, and driver control stays on.
  shallow.root->transform().SetParent(nullptr);
  place->OnTriggerEnter(*shallow.collider);
  EXPECT_TRUE(engine.log().Contains("Parking on ParkingPlace: vehicle root 3 levels above CraneCollider is missing"));
  EXPECT_TRUE(shallow.drive->driverControl());
  EXPECT_TRUE(worker->activeSelf()) << "the hand-over still happens";

  highlight->SetEnabled(true);
  trigger->SetEnabled(true);
  // Here the walk succeeds but the root lacks both components. Each is reported under its own
  // name, and the snap, which needs only the transform, still takes place.
  engine.Destroy(*excavator.drive);
  engine.Destroy(*excavator.body);
  // The destroyed components are gone only after a frame has run.
  Frames(1);
  place->OnTriggerEnter(*excavator.collider);
  EXPECT_TRUE(engine.log().Contains("Parking on ParkingPlace: VehicleController of Excavator is missing"));
  EXPECT_TRUE(engine.log().Contains("Parking on ParkingPlace: Rigidbody of Excavator is missing"));
  EXPECT_EQ(excavator.root->transform().localPosition(), Vec3(5, 0.5f, -3));
}

// ---- the bulldozer ----------------------------------------------------------

class BuldozerParkingTest : public ParkingTest {
 protected:
  // The arm hangs from the root beside the collider's branch, with hand below piston below pivot.
  // The collider is two levels down, as the bulldozer's tag requires.
  BuldozerParkingTest() {
    buldozer = MakeVehicle("Buldozer", "Buldozer", 2);
    pivot = &Make("Pivot", buldozer.root);
    piston = &Make("Piston", pivot);
    hand = &Make("Hand", piston);
    buldCam = &Make("BuldozerCam");
    animCam = &Make("AnimCam", nullptr, false);
    workBtn = &Make("WorkBtn", nullptr, false);
    place->pivot = pivot;
    place->piston = piston;
    place->hand = hand;
    place->BuldCam = buldCam;
    place->AnimCam = animCam;
    place->WorkBtn = workBtn;
    Frames(1);
  }
  Vehicle buldozer;
  GameObject *pivot, *piston, *hand, *buldCam, *animCam, *workBtn;
};

TEST_F(BuldozerParkingTest, Mission1LowersPistonThenHandThenShowsTheWorkButton) {
  SetLevel(1);
  place->OnTriggerEnter(*buldozer.collider);
  ExpectParked(buldozer);
  EXPECT_FALSE(buldCam->activeSelf());
  EXPECT_TRUE(animCam->activeSelf());

  // Sixty frames make one second. After 59 the piston is still above its end height, and the next
  // frame puts it exactly there.
  Frames(59);
  EXPECT_GT(piston->transform().localPosition().y, -0.82f);
  Frames(1);
  EXPECT_EQ(piston->transform().localPosition(), Vec3(0, -0.82f, 0));
  // The hand is still at 0 when the piston arrives, so the two motions run one after the other.
  EXPECT_FLOAT_EQ(hand->transform().localEulerAngles().x, 0);
  Frames(59);
  EXPECT_FALSE(workBtn->activeSelf());
  // The hand's last frame also shows the button, while one frame earlier it is still hidden.
  Frames(1);
  EXPECT_FLOAT_EQ(hand->transform().localEulerAngles().x, 18.7f);
  EXPECT_TRUE(workBtn->activeSelf());
  EXPECT_EQ(pivot->transform().localEulerAngles(), Vec3(0)) << "mission 1 leaves the pivot";
  EXPECT_FALSE(engine.log().ContainsPrefix("XPos"));
}

TEST_F(BuldozerParkingTest, Mission2TurnsThePivotFirstAndLogsItsAngle) {
  SetLevel(2);
  // The y and z angles are non-zero so that the check after the turn can show they are kept.
  pivot->transform().SetLocalEulerAngles(Vec3(0, 15, 5));
  place->OnTriggerEnter(*buldozer.collider);
  // The angle is logged before the turn begins, hence 0 and not the end value.
  EXPECT_TRUE(engine.log().Contains("XPos0"));

  Seconds(1);
  // Only x changes, to 307.9, which is the same direction as -52.1. The piston has not moved yet,
  // as its second follows the pivot's.
  EXPECT_EQ(pivot->transform().localEulerAngles(), Vec3(307.9f, 15, 5));
  EXPECT_EQ(piston->transform().localPosition(), Vec3(0));
  Seconds(1);
  EXPECT_EQ(piston->transform().localPosition(), Vec3(0, -0.39f, 0));
  Frames(59);
  EXPECT_FALSE(workBtn->activeSelf());
  Frames(1);
  EXPECT_FLOAT_EQ(hand->transform().localEulerAngles().x, 34.7f);
  EXPECT_TRUE(workBtn->activeSelf());
  Seconds(5);
  EXPECT_TRUE(workBtn->activeSelf()) << "nothing hides it again";
}

TEST_F(BuldozerParkingTest, TheLoggedPivotAngleIsPlainDecimalText) {
  SetLevel(2);
  pivot->transform().SetLocalEulerAngles(Vec3(12.5f, 0, 0));
  place->OnTriggerEnter(*buldozer.collider);
  // The number follows the prefix directly, with no padding zeros.
  EXPECT_TRUE(engine.log().Contains("XPos12.5"));
}

TEST_F(BuldozerParkingTest, OtherMissionsOnlySwitchTheCamera) {
  for (int level : {3, 6, 10}) {
    SCOPED_TRACE(level);
    SetLevel(level);
    // The previous round parked the vehicle and so disarmed the place.
    highlight->SetEnabled(true);
    trigger->SetEnabled(true);
    place->OnTriggerEnter(*buldozer.collider);
    ExpectParked(buldozer);
    EXPECT_FALSE(buldCam->activeSelf());
    EXPECT_TRUE(animCam->activeSelf());
    // Mission 2's full sequence takes 3 s, so after 4 s a started motion or a pending button would
    // be visible.
    Seconds(4);
    EXPECT_EQ(piston->transform().localPosition(), Vec3(0));
    EXPECT_EQ(hand->transform().localEulerAngles(), Vec3(0));
    EXPECT_FALSE(workBtn->activeSelf());
  }
}

TEST_F(BuldozerParkingTest, AMissingArmPartSkipsItsMotionButNotTheButton) {
  SetLevel(2);
  place->pivot = nullptr;
  place->piston = nullptr;
  place->OnTriggerEnter(*buldozer.collider);
  EXPECT_TRUE(engine.log().Contains("Parking on ParkingPlace: pivot is missing"));
  EXPECT_TRUE(engine.log().Contains("Parking on ParkingPlace: piston is missing"));
  EXPECT_FALSE(engine.log().ContainsPrefix("XPos"));
  // A missing part takes no time in the sequence. With pivot and piston skipped, the hand reaches
  // 34.7 after 1 s instead of 3 s, and the button comes with it.
  Seconds(1);
  EXPECT_FLOAT_EQ(hand->transform().localEulerAngles().x, 34.7f);
  EXPECT_TRUE(workBtn->activeSelf());
}

}  // namespace
}  // namespace ws::test
