/*
 * Checks how a VanPipe passes from the van to the worker's hand and from there to its place in the
 * line. The fixture builds the scene before each test, with the place under an inactive detector
 * that comes on when the pipe has reached the hand. Two tests call OnTriggerEnter themselves and
 * look just before and after a deadline; the last one takes the pipe the same way but leaves it to
 * the physics world to find the place.
 */
#include "PipeworkFixture.h"
#include "game/pipework/VanPipe.h"

namespace ws::test {
namespace {

class VanPipeTest : public PipeworkTest {
 protected:
  VanPipeTest() {
    manager = &AddGameManager();
    van = &Make("VanCargo");
    van->transform().SetPosition(Vec3(10, 1, 0));
    van->AddComponent<Rigidbody>().isKinematic = true;  // the parked van
    pipeObject = &Make("VanPipe", van);
    pipeBox = &pipeObject->AddComponent<BoxCollider>();
    pipeBox->isTrigger = true;
    pipeBox->size = Vec3(0.3f, 0.3f, 3);
    pipe = &pipeObject->AddComponent<VanPipe>();
    workerObject = &Make("Worker");
    workerObject->tag = "Player";
    workerAnim = &workerObject->AddComponent<Animator>();
    workerCollider = &workerObject->AddComponent<BoxCollider>();
    hand = &Make("Hand", workerObject);
    hand->transform().SetLocalPosition(Vec3(0.3f, 1, 0.2f));
    water = &Make("Water");
    // The place's parent frame, turned, as the gap in the old line.
    lineFrame = &Make("Line");
    // Turned and moved off the origin, this frame makes local and world poses differ, so the
    // placed pipe's local position cannot pass by matching world coordinates.
    lineFrame->transform().SetPosition(Vec3(0, 0, 30));
    lineFrame->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
    detector = &Make("PlaceDetector", lineFrame, false);
    place = &MakePlace("PipePlace", "PipePlace", detector);
    pipe->HandPos = Vec3(0, 0, 0.4f);
    pipe->HandRot = Vec3(0, 90, 0);
    pipe->PPos = Vec3(0, 0.5f, 0);
    pipe->PRot = Vec3(0, 0, 0);
    pipe->Hand = hand;
    pipe->PlaceDetector = detector;
    pipe->Water = water;
    Frames(1);
  }

  GameManager* manager;
  GameObject *van, *pipeObject, *workerObject, *hand, *water, *lineFrame, *detector, *place;
  BoxCollider *pipeBox, *workerCollider;
  Animator* workerAnim;
  VanPipe* pipe;
};

TEST_F(VanPipeTest, TheWorkerTakesThePipeInHisHand) {
  const Vec3 before = pipeObject->transform().position();
  pipe->OnTriggerEnter(*workerCollider);
  EXPECT_EQ(pipeObject->transform().parent(), &hand->transform());
  EXPECT_LT(glm::distance(pipeObject->transform().position(), before), 1e-4f) << "the world pose is kept";
  EXPECT_TRUE(workerAnim->GetBool("hold"));
  // Reparenting leaves the pipe where it was, so the move to HandPos and HandRot is still to come.
  // It ends about one second after the trigger, between the looks at 0.96 and 1.04 s.
  StartClock();
  At(0.96);
  EXPECT_FALSE(detector->activeSelf()) << "not yet";
  At(1.04);
  EXPECT_TRUE(detector->activeSelf());
  EXPECT_LT(glm::distance(pipeObject->transform().localPosition(), Vec3(0, 0, 0.4f)), 1e-5f);
  EXPECT_LT(glm::distance(pipeObject->transform().localEulerAngles(), Vec3(0, 90, 0)), 1e-3f);
}

TEST_F(VanPipeTest, ThePlacedPipeSettlesStopsTheWaterAndCompletesThreeSecondsLater) {
  pipe->OnTriggerEnter(*workerCollider);
  // The detector comes on after about one second; 1.1 s gets past that, so the pipe is in the hand
  // when it meets the place.
  StepFor(1.1);
  BoxCollider& placeBox = *place->GetComponent<BoxCollider>();
  pipe->OnTriggerEnter(placeBox);
  EXPECT_FALSE(pipeBox->enabled());
  EXPECT_EQ(pipeObject->transform().parent(), &detector->transform());
  EXPECT_FALSE(place->activeSelf());
  StartClock();
  At(0.96);
  EXPECT_TRUE(water->activeSelf()) << "not yet";
  At(1.04);
  EXPECT_FALSE(water->activeSelf());
  EXPECT_LT(glm::distance(pipeObject->transform().localPosition(), Vec3(0, 0.5f, 0)), 1e-5f);
  // One second of settling plus three more puts completion at about 4 s after the trigger.
  At(3.96);
  EXPECT_FALSE(manager->isCompleted) << "not yet";
  At(4.04);
  EXPECT_TRUE(manager->isCompleted);
  // The worker keeps holding.
  EXPECT_TRUE(workerAnim->GetBool("hold"));
}

TEST_F(VanPipeTest, ThePipeCannotBePlacedBeforeItIsTaken) {
  // The real physics world: the place lies on the pipe but is inactive until
  // the pipe reaches the hand.
  workerObject->transform().SetPosition(Vec3(-30, 0, 0));
  lineFrame->transform().SetPosition(pipeObject->transform().position());
  place->GetComponent<BoxCollider>()->size = Vec3(1, 1, 4);
  Steps(10);
  EXPECT_TRUE(pipeBox->enabled());
  EXPECT_EQ(pipeObject->transform().parent(), &van->transform());

  pipe->OnTriggerEnter(*workerCollider);
  // At 0.02 s a step, 55 steps are 1.1 s, enough for the pipe to reach the hand.
  Steps(55);
  EXPECT_TRUE(detector->activeSelf());
  // The hand is at the worker, 30 m off: the place is no longer where the pipe is.
  EXPECT_TRUE(place->activeSelf());
  EXPECT_TRUE(pipeBox->enabled());

  // Carried into the place, it is placed.
  workerObject->transform().SetPosition(place->transform().position() - hand->transform().localPosition());
  // The worker is not turned, so taking off the hand's local offset puts the hand exactly on the
  // place. The pipe's origin lies 0.4 from the hand, inside the half width of 0.5 that the
  // enlarged box gives.
  Steps(3);
  EXPECT_FALSE(pipeBox->enabled());
  EXPECT_FALSE(place->activeSelf());
}

}  // namespace
}  // namespace ws::test
