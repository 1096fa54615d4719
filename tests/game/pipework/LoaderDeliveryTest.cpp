/*
 * Drives mission 4's delivery step by step: the loader parks, the picker gets the controls, its
 * magnet lifts the pipe, and the pipe is laid on its place. Most tests call OnTriggerEnter by hand
 * with the collider that would have arrived, then move game time forward and look at parents,
 * cameras and colliders. The pipe's stages depend on their order, because the place sits under a
 * detector that stays inactive until the lift has ended. Two tests run physics steps instead, to
 * show that nothing happens when the pipe should be left alone.
 */
#include "PipeworkFixture.h"
#include "game/pipework/Level4Parking.h"
#include "game/pipework/LoaderPipe.h"

namespace ws::test {
namespace {

// Mission 4: the loader parks, the picker takes over, its magnet lifts the
// pipe off the forks and puts it between the buildings.
class LoaderDeliveryTest : public PipeworkTest {
 protected:
  LoaderDeliveryTest() {
    manager = &AddGameManager();
    AddInstructionPanel();
    loaderCam = &Make("LoaderCam");
    pickerCam = &Make("MagnetPickerCam", nullptr, false);
    pickerCtrls = &Make("PickerCtrl", nullptr, false);
    animCam = &Make("AnimCam", nullptr, false);
    loader = MakeVehicle("Loader", "Loader");
    picker = MakeVehicle("MagnetPicker", "MagnetPicker");
    // MakeVehicle hands out driven vehicles, so the picker has to be switched off here; otherwise
    // the hand-over could not be seen as a change.
    picker.drive->SetDriverControl(false);

    parkingPlace = &MakePlace("Level4Place");
    parkingPlace->transform().SetPosition(Vec3(138, -2.22f, 60));
    parkingPlace->transform().SetLocalEulerAngles(Vec3(0, 270, 0));
    parking = &parkingPlace->AddComponent<Level4Parking>();
    parking->LoaderCam = loaderCam;
    parking->Magnetpicker = picker.root;
    parking->MagnetPickerCam = pickerCam;
    parking->RuntimeInstr = instructionPanel;
    parking->pickerCtrls = pickerCtrls;

    forks = &Make("Forks", loader.root);
    // The pipe starts as a child of the forks and so rides with the loader. Its parent shows who
    // holds it: the forks, then the hanger, then the detector.
    pipeObject = &Make("Lev4Pipe", forks);
    pipeBox = &pipeObject->AddComponent<BoxCollider>();
    pipeBox->isTrigger = true;
    pipe = &pipeObject->AddComponent<LoaderPipe>();
    hanger = &Make("MagnetHanger", picker.root);
    hanger->transform().SetLocalPosition(Vec3(0, 3, 5));
    magnet = &Volume("Magnet", "Magnet", hanger);
    magnet->transform().SetLocalPosition(Vec3(0, -1, 0));
    GameObject& between = Make("BetweenBuildings");
    between.transform().SetPosition(Vec3(104, -2.5f, 47));
    // Created inactive, which also keeps the place below it inactive. The pipe switches it on at
    // the end of the lift, and placing depends on that.
    detector = &Make("PipeDetector", &between, false);
    placeObject = &MakePlace("PipePlace", "PipePlace", detector);
    // The offset is relative to the detector, which adds none of its own: (104, -2.5, 47) plus (0,
    // 0.4, 1) puts the place at (104, -2.1, 48).
    placeObject->transform().SetLocalPosition(Vec3(0, 0.4f, 1));
    placeObject->transform().SetLocalEulerAngles(Vec3(0, 0, 90));
    // Relative to the hanger, not to the magnet. The magnet hangs at y = -1, so the lifted pipe
    // ends 0.6 below the magnet's origin.
    pipe->MPos = Vec3(0, -1.6f, 0);
    pipe->MRot = Vec3(0, 90, 0);
    pipe->Detector = detector;
    pipe->PickerCam = pickerCam;
    pipe->AnimCam = animCam;
    Frames(1);
  }

  GameManager* manager;
  GameObject *loaderCam, *pickerCam, *pickerCtrls, *animCam, *parkingPlace, *forks, *pipeObject, *hanger, *detector,
      *placeObject;
  Vehicle loader, picker;
  Level4Parking* parking;
  BoxCollider *pipeBox, *magnet;
  LoaderPipe* pipe;
};

TEST_F(LoaderDeliveryTest, ParkingHandsOverToThePickerThreeSecondsLater) {
  parking->OnTriggerEnter(*loader.collider);
  EXPECT_FALSE(loader.drive->driverControl());
  EXPECT_EQ(loader.body->constraints(), RigidbodyConstraints::FreezeAll);
  // The loader's root has no parent, so its local position can be compared with the place's world
  // position.
  EXPECT_LT(glm::distance(loader.root->transform().localPosition(), Vec3(138, -2.22f, 60)), 1e-4f);
  StartClock();
  // The pair 2.96 and 3.0 brackets the delay, so a hand-over that comes early fails as well as one
  // that comes late.
  At(2.96);
  EXPECT_FALSE(picker.drive->driverControl()) << "not yet";
  EXPECT_TRUE(loaderCam->activeSelf());
  At(3.0);
  EXPECT_TRUE(picker.drive->driverControl());
  EXPECT_FALSE(loaderCam->activeSelf());
  EXPECT_TRUE(pickerCam->activeSelf());
  EXPECT_TRUE(pickerCtrls->activeSelf());
  EXPECT_EQ(Instruction(), "Pick the pipe from loader using magnet and place it between buildings");
  // The text appears at 3 s and stays for 6 s, so it must still be there just before 9 s and be
  // gone shortly after.
  At(8.96);
  EXPECT_NE(Instruction(), "") << "shown for 6 s";
  At(9.1);
  EXPECT_EQ(Instruction(), "");
  // The loader stays frozen to the end.
  EXPECT_FALSE(loader.drive->driverControl());
  EXPECT_EQ(loader.body->constraints(), RigidbodyConstraints::FreezeAll);
}

TEST_F(LoaderDeliveryTest, TheMagnetTakesThePipeOnce) {
  const Vec3 before = pipeObject->transform().position();
  pipe->OnTriggerEnter(*magnet);
  EXPECT_EQ(pipeObject->transform().parent(), &hanger->transform());
  // Changing the parent must keep the world position. The pipe then glides from where it lay
  // instead of jumping to the magnet.
  EXPECT_LT(glm::distance(pipeObject->transform().position(), before), 1e-4f);
  StartClock();
  At(0.5);
  const Vec3 halfway = pipeObject->transform().localPosition();
  // The magnet swinging off and back mid-lift does not start the lift over.
  pipe->OnTriggerEnter(*magnet);
  At(0.52);
  // Still short of the target, yet no farther from it than at 0.5 s. A lift begun again at 0.5 s
  // would end near 1.5 s, which the checks at 1.04 s rule out.
  EXPECT_GT(glm::distance(pipeObject->transform().localPosition(), pipe->MPos), 0.0f);
  EXPECT_LE(glm::distance(pipeObject->transform().localPosition(), pipe->MPos), glm::distance(halfway, pipe->MPos));
  At(0.96);
  EXPECT_FALSE(detector->activeSelf()) << "not yet";
  At(1.04);
  EXPECT_TRUE(detector->activeSelf());
  EXPECT_LT(glm::distance(pipeObject->transform().localPosition(), Vec3(0, -1.6f, 0)), 1e-5f);
  EXPECT_EQ(pipeObject->transform().parent(), &hanger->transform());
}

TEST_F(LoaderDeliveryTest, ThePlacedPipeRestsOnThePlacesPoseAndCompletes) {
  pipe->OnTriggerEnter(*magnet);
  // Longer than the one-second lift, so the detector is active before the pipe meets its place.
  StepFor(1.1);
  pipe->OnTriggerEnter(*placeObject->GetComponent<BoxCollider>());
  EXPECT_FALSE(pickerCam->activeSelf());
  EXPECT_TRUE(animCam->activeSelf());
  EXPECT_FALSE(pipeBox->enabled());
  EXPECT_FALSE(Highlighted(*placeObject));
  EXPECT_FALSE(Armed(*placeObject));
  EXPECT_EQ(pipeObject->transform().parent(), &detector->transform());
  StartClock();
  At(1.04);
  // Pipe and place now share the detector as parent, so equal local poses mean equal world poses.
  EXPECT_LT(glm::distance(pipeObject->transform().localPosition(), Vec3(0, 0.4f, 1)), 1e-5f);
  EXPECT_LT(glm::distance(pipeObject->transform().localEulerAngles(), Vec3(0, 0, 90)), 1e-3f);
  At(3.96);
  EXPECT_FALSE(manager->isCompleted) << "not yet";
  At(4.04);
  EXPECT_TRUE(manager->isCompleted);
  // The picker is still the player's.
  EXPECT_TRUE(picker.root->GetComponent<VehicleController>() != nullptr);
}

TEST_F(LoaderDeliveryTest, OnceLyingOnThePlaceNothingTakesItAgain) {
  // Through the real physics world: the magnet comes down on the placed pipe.
  pipe->OnTriggerEnter(*magnet);
  StepFor(1.1);
  pipe->OnTriggerEnter(*placeObject->GetComponent<BoxCollider>());
  StepFor(1.1);
  const Vec3 resting = pipeObject->transform().position();
  picker.root->transform().SetPosition(resting - hanger->transform().localPosition() -
                                       magnet->transform().localPosition());
  StepFor(0.5);
  EXPECT_EQ(pipeObject->transform().parent(), &detector->transform());
  EXPECT_LT(glm::distance(pipeObject->transform().position(), resting), 1e-5f);
}

TEST_F(LoaderDeliveryTest, ThePipeCannotBePlacedStraightFromTheLoader) {
  // The place (inactive until the pipe hangs on the magnet) lies on the forks.
  detector->transform().parent()->SetPosition(pipeObject->transform().position() - Vec3(0, 0.4f, 1));
  // Physics runs with the place moved onto the pipe. Since the detector is inactive, the contact
  // must not count, and the pipe keeps its box and stays on the forks.
  StepFor(0.5);
  EXPECT_TRUE(pipeBox->enabled());
  EXPECT_EQ(pipeObject->transform().parent(), &forks->transform());
}

}  // namespace
}  // namespace ws::test
