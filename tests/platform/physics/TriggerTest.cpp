#include "PhysicsFixture.h"

namespace ws::test {
namespace {

class TriggerTest : public PhysicsTest {
 protected:
  // A box without a body that a script walks along +x, one step per physics step.
  GameObject& Mover(const std::string& name, Vec3 start, float stepX, bool trigger = false) {
    GameObject& go = engine.CreateObject(name);
    go.transform().SetPosition(start);
    auto& box = go.AddComponent<BoxCollider>();
    box.size = Vec3(0.5f);
    box.isTrigger = trigger;
    go.AddComponent<StepMover>().step = Vec3(stepX, 0, 0);
    go.AddComponent<EnterLog>();
    return go;
  }
};

TEST_F(TriggerTest, VehicleDrivenIntoVolumeRaisesOneEnterOnEachSideAndNoneWhileInside) {
  VehicleRig van = MakeVehicle(engine, "Van", Vec3(0, 0.5f, 0), "Van");
  GameObject& place = Volume("Parking", Vec3(0, 1, 14), Vec3(6, 3, 7), "LoaderPlace");
  EnterLog& chassisLog = Log(*van.chassis);
  EnterLog& rootLog = Log(*van.root);
  van.controller->SetDriverControl(true);
  van.controller->command.throttle = 1.0f;

  engine.RunUntil([&] { return !Log(place).entered.empty(); }, 10.0);
  ASSERT_EQ(Log(place).entered, std::vector<std::string>{"VanChassis"});
  EXPECT_EQ(chassisLog.entered, std::vector<std::string>{"Parking"});
  // The body's object hears it too, once.
  EXPECT_EQ(rootLog.entered, std::vector<std::string>{"Parking"});
  EXPECT_EQ(place.tag, "LoaderPlace");

  // Stop inside and stay: nothing more.
  van.controller->command.throttle = 0.0f;
  van.controller->command.handbrake = 1.0f;
  StepSeconds(3.0);
  EXPECT_NEAR(van.root->transform().position().z, 14.0f, 4.0f);
  EXPECT_EQ(Log(place).entered.size(), 1u);
  EXPECT_EQ(chassisLog.entered.size(), 1u);
  EXPECT_EQ(rootLog.entered.size(), 1u);
}

TEST_F(TriggerTest, TransformMovedColliderEntersStaticVolumeOnceAndAgainAfterLeaving) {
  GameObject& volume = Volume("DigArea", Vec3(0, 2, 0), Vec3(1, 1, 1));
  GameObject& bucket = Mover("Bucket", Vec3(-3, 2, 0), 0.1f);
  // Not yet: 2.25 m to go before the edges meet.
  Steps(20);
  EXPECT_TRUE(Log(volume).entered.empty());
  Steps(20);
  EXPECT_EQ(Log(volume).entered, std::vector<std::string>{"Bucket"});
  EXPECT_EQ(Log(bucket).entered, std::vector<std::string>{"DigArea"});
  // Through and out the far side, then back in.
  Steps(30);
  EXPECT_EQ(Log(volume).entered.size(), 1u);
  bucket.GetComponent<StepMover>()->step = Vec3(-0.1f, 0, 0);
  Steps(40);
  EXPECT_EQ(Log(volume).entered.size(), 2u);
  EXPECT_EQ(Log(bucket).entered.size(), 2u);
}

TEST_F(TriggerTest, EitherSideATriggerIsEnoughAndTwoSolidsRaiseNothing) {
  struct Case {
    bool volumeTrigger, moverTrigger;
    size_t enters;
  };
  for (Case c : {Case{true, false, 1}, Case{false, true, 1}, Case{true, true, 1}, Case{false, false, 0}}) {
    SCOPED_TRACE(testing::Message() << "volume trigger " << c.volumeTrigger << ", mover trigger " << c.moverTrigger);
    Engine e;
    PlaceGround(e);
    GameObject& volume =
        (c.volumeTrigger ? PlaceTriggerBox : PlaceStaticBox)(e, "Volume", Vec3(0, 2, 0), Vec3(1), 0.0f, {}, nullptr);
    auto& volumeLog = volume.AddComponent<EnterLog>();
    GameObject& mover = e.CreateObject("Mover");
    mover.transform().SetPosition(Vec3(-2, 2, 0));
    mover.AddComponent<BoxCollider>().isTrigger = c.moverTrigger;
    mover.AddComponent<StepMover>().step = Vec3(0.05f, 0, 0);
    auto& moverLog = mover.AddComponent<EnterLog>();
    e.RunFrames(60, 0.02);
    EXPECT_EQ(volumeLog.entered.size(), c.enters);
    EXPECT_EQ(moverLog.entered.size(), c.enters);
  }
}

TEST_F(TriggerTest, DisabledCollidersAndInactiveObjectsRaiseNothing) {
  enum class Off { MoverCollider, MoverObject, VolumeCollider, VolumeObject, VolumeParentObject };
  for (Off off :
       {Off::MoverCollider, Off::MoverObject, Off::VolumeCollider, Off::VolumeObject, Off::VolumeParentObject}) {
    SCOPED_TRACE(static_cast<int>(off));
    Engine e;
    e.log().SetCapture(true);
    GameObject& holder = e.CreateObject("Holder");
    GameObject& volume = PlaceTriggerBox(e, "Volume", Vec3(0, 2, 0), Vec3(1), 0.0f, {}, &holder.transform());
    auto& volumeLog = volume.AddComponent<EnterLog>();
    GameObject& mover = e.CreateObject("Mover");
    mover.transform().SetPosition(Vec3(-2, 2, 0));
    mover.AddComponent<BoxCollider>();
    mover.AddComponent<StepMover>().step = Vec3(0.05f, 0, 0);
    auto& moverLog = mover.AddComponent<EnterLog>();
    // Switched off before the first step, and again in the middle of the
    // overlap after being on for a while outside of it.
    switch (off) {
      case Off::MoverCollider:
        mover.GetComponent<BoxCollider>()->SetEnabled(false);
        break;
      case Off::MoverObject:
        mover.SetActive(false);
        break;
      case Off::VolumeCollider:
        volume.GetComponent<BoxCollider>()->SetEnabled(false);
        break;
      case Off::VolumeObject:
        volume.SetActive(false);
        break;
      case Off::VolumeParentObject:
        holder.SetActive(false);
        break;
    }
    if (off == Off::MoverObject) mover.transform().SetPosition(Vec3(0, 2, 0));  // parked inside, inactive
    e.RunFrames(80, 0.02);
    EXPECT_TRUE(volumeLog.entered.empty());
    EXPECT_TRUE(moverLog.entered.empty());
  }
}

TEST_F(TriggerTest, EnablingAColliderThatAlreadyOverlapsRaisesAnEnterEachTime) {
  // The next pipe of a chain gets its collider switched on while the magnet
  // of a (kinematic) crane already hangs in it.
  GameObject& crane = engine.CreateObject("Crane");
  crane.transform().SetPosition(Vec3(0, 3, 0));
  crane.AddComponent<Rigidbody>().isKinematic = true;
  GameObject& magnet = engine.CreateObject("Magnet", &crane.transform());
  magnet.tag = "Magnet";
  magnet.transform().SetLocalPosition(Vec3(0, -1.6f, 0));
  magnet.AddComponent<BoxCollider>().size = Vec3(0.8f, 0.3f, 0.8f);
  GameObject& pipe = engine.CreateObject("Pipe");
  pipe.transform().SetPosition(Vec3(0, 1.2f, 0));
  auto& box = pipe.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = Vec3(0.6f, 0.6f, 3.0f);
  box.SetEnabled(false);
  Log(pipe);
  Log(magnet);
  Log(crane);
  Steps(10);
  EXPECT_TRUE(Log(pipe).entered.empty());

  box.SetEnabled(true);
  Steps(1);
  EXPECT_EQ(Log(pipe).entered, std::vector<std::string>{"Magnet"});
  EXPECT_EQ(Log(magnet).entered, std::vector<std::string>{"Pipe"});
  EXPECT_EQ(Log(crane).entered, std::vector<std::string>{"Pipe"});
  Steps(20);
  EXPECT_EQ(Log(pipe).entered.size(), 1u);

  // Off and on again between two steps is a new beginning too.
  box.SetEnabled(false);
  box.SetEnabled(true);
  Steps(1);
  EXPECT_EQ(Log(pipe).Count("Magnet"), 2);
  // So is the magnet's own object coming back.
  magnet.SetActive(false);
  Steps(2);
  magnet.SetActive(true);
  Steps(1);
  EXPECT_EQ(Log(pipe).Count("Magnet"), 3);
  EXPECT_EQ(Log(magnet).Count("Pipe"), 3);
  EXPECT_EQ(Log(crane).Count("Pipe"), 3);
}

TEST_F(TriggerTest, SceneryNeverEntersScenery) {
  // A volume on the ground, a pipe lying in another volume, switched on and
  // off: nothing moved them, so nothing entered.
  GameObject& spot = Volume("Spot", Vec3(0, 0, 0), Vec3(4, 2, 4));
  GameObject& place = Volume("Place", Vec3(8, 1, 0), Vec3(4, 2, 4));
  GameObject& pipe = PlaceStaticBox(engine, "Pipe", Vec3(8, 1, 0), Vec3(0.5f, 0.5f, 2));
  Log(pipe);
  Steps(3);
  pipe.GetComponent<BoxCollider>()->SetEnabled(false);
  place.SetActive(false);
  Steps(1);
  pipe.GetComponent<BoxCollider>()->SetEnabled(true);
  place.SetActive(true);
  Steps(3);
  EXPECT_TRUE(Log(spot).entered.empty());
  EXPECT_TRUE(Log(place).entered.empty());
  EXPECT_TRUE(Log(pipe).entered.empty());
  // Once a script moves the pipe it is no longer scenery: it enters the place it is in.
  pipe.transform().SetPosition(Vec3(8.2f, 1, 0));
  Steps(1);
  EXPECT_EQ(Log(place).entered, std::vector<std::string>{"Pipe"});
  EXPECT_EQ(Log(pipe).entered, std::vector<std::string>{"Place"});
}

TEST_F(TriggerTest, ColliderReparentedUnderMovingBodyRaisesEnterWhenCarriedIntoVolume) {
  // A magnet on a kinematic crane moved by its transform; a pipe with a solid
  // collider lying on its own (static scenery); a place further along.
  GameObject& crane = engine.CreateObject("Crane");
  crane.transform().SetPosition(Vec3(0, 3, 0));
  crane.AddComponent<Rigidbody>().isKinematic = true;
  crane.AddComponent<BoxCollider>().size = Vec3(0.5f);
  GameObject& magnet = engine.CreateObject("Magnet", &crane.transform());
  magnet.transform().SetLocalPosition(Vec3(0, -1, 0));
  GameObject& pipe = engine.CreateObject("Pipe");
  pipe.transform().SetPosition(Vec3(0, 1.5f, 0));
  pipe.AddComponent<BoxCollider>().size = Vec3(0.3f, 0.3f, 2.0f);
  // Low enough that only the hanging pipe reaches it.
  GameObject& place = Volume("Place", Vec3(6, 1, 0), Vec3(1, 1, 3), "PipePlace");
  Log(pipe);
  Log(crane);
  Steps(5);

  pipe.transform().SetParent(&magnet.transform());
  crane.AddComponent<StepMover>().step = Vec3(0.1f, 0, 0);
  engine.RunUntil([&] { return !Log(place).entered.empty(); }, 5.0);
  EXPECT_NEAR(crane.transform().position().x, 5.0f, 0.5f);
  EXPECT_EQ(Log(place).entered, std::vector<std::string>{"Pipe"});
  EXPECT_EQ(Log(pipe).entered, std::vector<std::string>{"Place"});
  // The crane is the body the pipe now belongs to.
  EXPECT_EQ(Log(crane).entered, std::vector<std::string>{"Place"});
  EXPECT_EQ(pipe.GetComponent<BoxCollider>()->attachedRigidbody(), crane.GetComponent<Rigidbody>());
}

TEST_F(TriggerTest, BucketTurnedOnArmJointsOfAParkedBodyEntersStaticVolume) {
  // An excavator standing on the ground: dynamic, frozen, its bucket swung
  // into a dig volume by an arm joint alone.
  GameObject& exc = engine.CreateObject("Excavator");
  exc.transform().SetPosition(Vec3(0, 0.5f, 0));
  auto& rb = exc.AddComponent<Rigidbody>();
  rb.mass = 20000.0f;
  exc.AddComponent<BoxCollider>().size = Vec3(2.5f, 1.0f, 3.0f);
  GameObject& arm = engine.CreateObject("Arm", &exc.transform());
  arm.transform().SetLocalPosition(Vec3(0, 2.0f, 0));
  GameObject& bucket = engine.CreateObject("Bucket", &arm.transform());
  bucket.transform().SetLocalPosition(Vec3(0, 0, 3.0f));
  bucket.AddComponent<BoxCollider>().size = Vec3(0.6f);
  GameObject& dig = Volume("Dig", Vec3(0, 0.2f, 3.0f), Vec3(1.5f, 0.4f, 1.5f), "DigArea");
  Log(bucket);
  Log(exc);
  StepSeconds(1.0);
  rb.SetConstraints(RigidbodyConstraints::FreezeAll);
  ASSERT_TRUE(Log(dig).entered.empty());

  // Swing the arm down about x, 1 degree per step: bucket from y 2.5 down to the volume at about 40 degrees.
  arm.AddComponent<StepMover>().turn = Vec3(1.0f, 0, 0);
  Steps(30);
  EXPECT_TRUE(Log(dig).entered.empty());
  Steps(30);
  EXPECT_EQ(Log(dig).entered, std::vector<std::string>{"Bucket"});
  EXPECT_EQ(Log(bucket).entered, std::vector<std::string>{"Dig"});
  EXPECT_EQ(Log(exc).entered, std::vector<std::string>{"Dig"});
}

TEST_F(TriggerTest, TriggerCarriedByBodyEntersStaticSolidButNotItsOwnBody) {
  // A hand trigger on a kinematic arm sweeps over its own chassis and into a worker-sized post.
  GameObject& dozer = engine.CreateObject("Buldozer");
  dozer.transform().SetPosition(Vec3(0, 1, 0));
  dozer.AddComponent<Rigidbody>().isKinematic = true;
  dozer.AddComponent<BoxCollider>().size = Vec3(2, 1, 3);
  GameObject& hand = engine.CreateObject("Hand", &dozer.transform());
  hand.transform().SetLocalPosition(Vec3(0, 0, 0));
  auto& handBox = hand.AddComponent<BoxCollider>();
  handBox.isTrigger = true;
  handBox.size = Vec3(1.0f);
  hand.AddComponent<StepMover>().step = Vec3(0, 0, 0.1f);
  PlaceStaticBox(engine, "Post", Vec3(0, 1, 4), Vec3(0.4f, 2, 0.4f));
  Log(hand);
  Log(dozer);
  StepSeconds(1.0);
  EXPECT_EQ(Log(hand).entered, (std::vector<std::string>{"Post"}));
  EXPECT_EQ(Log(dozer).entered, (std::vector<std::string>{"Post"}));
}

TEST_F(TriggerTest, EachColliderOfABodyEntersOnceNoMatterHowManyContactPoints) {
  VehicleRig loader = MakeVehicle(engine, "Loader", Vec3(0, 0.5f, 0), "Loader");
  GameObject& cab = engine.CreateObject("Cab", &loader.chassis->transform());
  cab.transform().SetLocalPosition(Vec3(0, 1.0f, -1.0f));
  cab.AddComponent<BoxCollider>().size = Vec3(1.6f, 1.0f, 1.5f);
  // A volume that swallows the whole loader with room to spare.
  GameObject& shed = Volume("Shed", Vec3(0, 2, 25), Vec3(8, 6, 14));
  Log(*loader.root);
  loader.controller->SetDriverControl(true);
  loader.controller->command.throttle = 1.0f;
  engine.RunUntil([&] { return loader.root->transform().position().z > 25.0f; }, 15.0);
  loader.controller->command.throttle = 0.0f;
  loader.controller->command.handbrake = 1.0f;
  StepSeconds(2.0);
  std::vector<std::string> got = Log(shed).entered;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"Cab", "LoaderChassis"}));
  EXPECT_EQ(Log(*loader.root).entered, (std::vector<std::string>{"Shed", "Shed"}));
}

// The bulldozer hand's boarding: the hand's handler switches the worker off,
// so the worker's side hears nothing more.
class Boarding : public Component {
 public:
  int calls = 0;
  void OnTriggerEnter(Collider& other) override {
    ++calls;
    other.gameObject().SetActive(false);
  }
};

TEST_F(TriggerTest, HandlerSwitchingTheOtherSideOffEndsThatSidesDelivery) {
  GameObject& hand = PlaceTriggerBox(engine, "Hand", Vec3(0, 1, 0), Vec3(1));
  auto& boarding = hand.AddComponent<Boarding>();
  GameObject& worker = Mover("Worker", Vec3(-2, 1, 0), 0.1f);
  Steps(30);
  EXPECT_EQ(boarding.calls, 1);
  EXPECT_FALSE(worker.activeSelf());
  EXPECT_TRUE(Log(worker).entered.empty());
  // And nothing breaks on the steps after.
  Steps(10);
  EXPECT_EQ(boarding.calls, 1);
}

// A handler that destroys its own volume and disables the entering collider
// in the middle of a delivery (the dig, the magnet pick-up).
class TakeAndDestroy : public Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    other.SetEnabled(false);
    Destroy(gameObject());
  }
};

TEST_F(TriggerTest, HandlersMayDestroyAndDisableDuringDelivery) {
  GameObject& a = PlaceTriggerBox(engine, "A", Vec3(0, 1, 0), Vec3(1));
  a.AddComponent<TakeAndDestroy>();
  GameObject& b = PlaceTriggerBox(engine, "B", Vec3(0.2f, 1, 0), Vec3(1));
  Log(b);
  GameObject& mover = Mover("Mover", Vec3(-2, 1, 0), 0.1f);
  Steps(40);
  EXPECT_EQ(engine.Find("A"), nullptr);
  EXPECT_FALSE(mover.GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(Log(mover).Count("A"), 0);    // its collider went off before its turn
  EXPECT_EQ(world().colliderCount(), 2);  // ground and B
}

TEST_F(TriggerTest, TimeScaleZeroStopsPhysicsAndTriggers) {
  GameObject& volume = Volume("V", Vec3(0, 1, 0), Vec3(1));
  Mover("M", Vec3(-2, 1, 0), 0.1f);
  engine.time().timeScale = 0.0f;
  Steps(60);
  EXPECT_TRUE(Log(volume).entered.empty());
  EXPECT_EQ(world().stepCount(), 0u);
  engine.time().timeScale = 1.0f;
  Steps(60);
  EXPECT_EQ(Log(volume).entered.size(), 1u);
}

}  // namespace
}  // namespace ws::test
