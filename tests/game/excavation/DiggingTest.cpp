/*
 * The excavator's bucket enters dig and dump volumes, and the tests follow the load, dust, heap,
 * instructions and parking place over time. A dig must come before a dump, and the level decides
 * how both behave. Mission 1 has one dig, and its dump leads to the parking place. Mission 6
 * repeats the cycle over five nested layers and completes after the fifth dump. Volumes are
 * entered by calling the trigger handler directly, and the timed effects then play out over frames
 * of 1/60 s, so many checks stand one frame before and one frame after a deadline.
 */
#include "ExcavationFixture.h"
#include "game/excavation/Digging.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace ws::test {
namespace {

// The excavator's bucket with its load and dust, a dump place with its heap, and
// the objects the task switches on.
class DiggingTest : public ExcavationTest {
 protected:
  DiggingTest() {
    manager = &AddGameManager();
    AddInstructionPanel();
    excavator = &Make("Excavator");
    body = &excavator->AddComponent<Rigidbody>();
    body->isKinematic = true;  // the rig holds still; only the task moves things
    bucket = &Make("Bucket", excavator);
    // The load must be created before the dust, because the digging code takes child 0 of the
    // bucket as the load and child 1 as the dust.
    load = &Make("Load", bucket, false);
    dust = &Make("Dust", bucket, false);
    digging = &bucket->AddComponent<Digging>();
    digging->RuntimeInstr = instructionPanel;
    digging->Excavator = excavator;
    parkingPlace = &Make("ExcavatorParking", nullptr, false);
    digging->Parking = parkingPlace;
  }

  // The dump place: a highlighted trigger volume whose first child is the heap.
  BoxCollider& DumpPlace(bool active) {
    BoxCollider& place = Volume("GravelPlace", "GravelPlace");
    place.gameObject().AddComponent<MeshRenderer>();
    heap = &Make("Heap", &place.gameObject());
    // Switched off last, once the renderer and heap are in place. The heap is then hidden through
    // its parent while its own active flag stays on.
    if (!active) place.gameObject().SetActive(false);
    return place;
  }

  // Angles are reported from 0 to 360, so a bucket tipped to -70 reads 290 and one at -21 reads
  // 339.
  float BucketX() const { return bucket->transform().localEulerAngles().x; }
  // Looks at the renderer alone, because a dump in mission 1 puts out the highlight but leaves the
  // place itself active.
  bool Highlighted(BoxCollider& place) const { return place.gameObject().GetComponent<MeshRenderer>()->enabled(); }

  GameManager* manager;
  GameObject* excavator;
  Rigidbody* body;
  GameObject* bucket;
  GameObject* load;
  GameObject* dust;
  GameObject* heap = nullptr;
  GameObject* parkingPlace;
  Digging* digging;
};

// ---- mission 1 -------------------------------------------------------------

class DiggingMission1Test : public DiggingTest {
 protected:
  // The place starts hidden here, since showing it is one of the results of the dig.
  DiggingMission1Test() : place(DumpPlace(false)) {
    SetLevel(1);
    digging->GravelPlace = &place.gameObject();
    Frames(1);
  }
  BoxCollider& place;
};

TEST_F(DiggingMission1Test, DigTakesTheLoadAndShowsTheDumpPlace) {
  BoxCollider& spot = Volume("DigSpot", "DigArea");
  // The reference reads as empty once the object is destroyed, so the test can ask about the
  // volume after it is gone.
  Ref<GameObject> spotRef(spot.gameObject());
  digging->OnTriggerEnter(spot);

  EXPECT_TRUE(load->activeSelf());
  EXPECT_TRUE(digging->digDone());
  EXPECT_TRUE(place.gameObject().activeSelf());
  Frames(1);
  EXPECT_FALSE(spotRef) << "the dug volume goes at the end of the frame";
  // Together with the frame above this makes five, one short of the 0.1 s (six frames) after which
  // the dust appears.
  Frames(4);
  EXPECT_FALSE(dust->activeSelf());
  Frames(1);  // 0.1 s
  EXPECT_TRUE(dust->activeSelf());

  // 6 + 53 = 59 frames since the dig. The 60th ends the 1 s turn to 61 degrees and brings up the
  // instruction.
  Frames(53);  // just short of 1 s
  EXPECT_EQ(Instruction(), "");
  EXPECT_LT(BucketX(), 61.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(BucketX(), 61.0f);
  EXPECT_EQ(Instruction(), "Unload the mud on highlighted place");
}

TEST_F(DiggingMission1Test, ASecondDigVolumeIsNotDug) {
  BoxCollider& first = Volume("DigSpot", "DigArea");
  BoxCollider& second = Volume("DigSpot2", "DigArea");
  digging->OnTriggerEnter(first);
  Seconds(2);
  // The load is hidden by hand so that a second dig, if it were accepted, would be seen switching
  // it on again.
  load->SetActive(false);
  Ref<GameObject> secondRef(second.gameObject());
  digging->OnTriggerEnter(second);
  Seconds(1);
  EXPECT_TRUE(secondRef);
  EXPECT_FALSE(load->activeSelf());
}

TEST_F(DiggingMission1Test, TheDumpPlaceDoesNothingBeforeTheDig) {
  // Shown by hand, because before a dig the place is hidden. This way the missing dig is what
  // stops the dump.
  place.gameObject().SetActive(true);
  digging->OnTriggerEnter(place);
  Seconds(4);
  EXPECT_TRUE(Highlighted(place));
  EXPECT_FLOAT_EQ(BucketX(), 0.0f);
  EXPECT_FALSE(parkingPlace->activeSelf());
  EXPECT_EQ(heap->transform().localScale(), Vec3(1));
}

TEST_F(DiggingMission1Test, DumpTipsTheBucketGrowsTheHeapAndShowsTheParking) {
  BoxCollider& spot = Volume("DigSpot", "DigArea");
  digging->OnTriggerEnter(spot);
  Seconds(2);
  digging->OnTriggerEnter(place);
  EXPECT_FALSE(Highlighted(place));
  EXPECT_TRUE(place.gameObject().activeSelf()) << "only the highlight goes out";

  // The dump has two stages: 60 frames (1 s) to tip the bucket to -70 and drop the load, then 120
  // frames (2 s) to grow the heap. The parking place appears when the second stage ends.
  Frames(59);
  EXPECT_TRUE(load->activeSelf());
  Frames(1);
  EXPECT_FLOAT_EQ(BucketX(), 290.0f);  // -70
  EXPECT_FALSE(load->activeSelf());
  EXPECT_TRUE(dust->activeSelf());

  Frames(119);
  EXPECT_FALSE(parkingPlace->activeSelf());
  Frames(1);
  EXPECT_EQ(heap->transform().localScale(), Vec3(1.030811f));
  EXPECT_TRUE(parkingPlace->activeSelf());
  EXPECT_EQ(Instruction(), "Park the excavator on highlighted place");
}

TEST_F(DiggingMission1Test, DumpingAgainRepeatsTheDump) {
  digging->OnTriggerEnter(Volume("DigSpot", "DigArea"));
  Seconds(2);
  digging->OnTriggerEnter(place);
  Seconds(9);  // the instruction is gone again
  ASSERT_TRUE(parkingPlace->activeSelf());
  // The results of the first dump are undone by hand, so the checks below see what the second one
  // does by itself.
  parkingPlace->SetActive(false);
  bucket->transform().SetLocalEulerAngles(Vec3(61, 0, 0));
  EXPECT_EQ(Instruction(), "");

  digging->OnTriggerEnter(place);
  Seconds(3);
  EXPECT_FLOAT_EQ(BucketX(), 290.0f);
  EXPECT_TRUE(parkingPlace->activeSelf());
  EXPECT_EQ(Instruction(), "Park the excavator on highlighted place");
  // The scale is the same as after one dump: the heap grows to a fixed size and is not multiplied
  // again.
  EXPECT_EQ(heap->transform().localScale(), Vec3(1.030811f));
}

TEST_F(DiggingMission1Test, ABucketWithoutChildrenStillDigsAndDumps) {
  load->transform().SetParent(nullptr);
  dust->transform().SetParent(nullptr);
  // With this link empty the dig cannot show the dump place, which is why the test activates it by
  // hand further down.
  digging->GravelPlace = nullptr;
  digging->OnTriggerEnter(Volume("DigSpot", "DigArea"));
  Seconds(7);
  EXPECT_TRUE(engine.log().Contains("Digging on Bucket: bucket child 0 (load) is missing"));
  EXPECT_TRUE(engine.log().Contains("Digging on Bucket: bucket child 1 (dust) is missing"));
  EXPECT_TRUE(engine.log().Contains("Digging on Bucket: GravelPlace is missing"));
  // The test still holds the detached load, and it stays off because the bucket no longer has it
  // as a child.
  EXPECT_FALSE(load->activeSelf());

  // A dump place without its heap goes straight on to the parking.
  place.gameObject().SetActive(true);
  heap->transform().SetParent(nullptr);
  digging->OnTriggerEnter(place);
  // One second is enough here. Without a heap the 2 s growth is left out, so the parking place
  // follows directly on the tipping.
  Seconds(1);
  EXPECT_TRUE(engine.log().Contains("Digging on Bucket: heap of the dump place is missing"));
  EXPECT_TRUE(parkingPlace->activeSelf());
}

// ---- mission 6 -------------------------------------------------------------

// Five nested layers under a holder; each layer's first child is the next one.
class DiggingMission6Test : public DiggingTest {
 protected:
  DiggingMission6Test() : place(DumpPlace(true)) {
    SetLevel(6);
    holder = &Make("Holder");
    // Away from the origin, so a layer that loses its holder's offset would end up in a visibly
    // different place.
    holder->transform().SetPosition(Vec3(10, 0, 0));
    GameObject* parent = holder;
    for (int i = 1; i <= 5; ++i) {
      BoxCollider& layer = Volume("Layer" + std::to_string(i), "DigArea", parent);
      // Each inner layer sits a little lower than the one around it.
      layer.transform().SetLocalPosition(parent == holder ? Vec3(0) : Vec3(0, -0.2f, 0));
      layers.push_back(&layer);
      // Each layer becomes the parent of the next, so hiding or destroying one takes the layers
      // inside with it.
      parent = &layer.gameObject();
    }
    Frames(1);
  }

  // Digs the outermost layer and dumps it, then waits for the dump to finish.
  void Cycle() {
    // Looked up anew in each cycle: a dump moves the next layer up under the holder, so child 0 is
    // the layer whose turn it is.
    Collider* outer = holder->transform().GetChild(0)->gameObject().GetComponent<Collider>();
    digging->OnTriggerEnter(*outer);
    // Longer than the 1 s dig, so the bucket has stopped turning before the dump starts. The 2.5 s
    // below likewise outlast the dump's 1 s tip and 1 s heap rise.
    Seconds(1.5);
    digging->OnTriggerEnter(place);
    Seconds(2.5);
  }

  BoxCollider& place;
  GameObject* holder;
  std::vector<BoxCollider*> layers;
};

TEST_F(DiggingMission6Test, DigLogsTheLayerAndHidesItWithTheLayersInside) {
  digging->OnTriggerEnter(*layers[0]);
  EXPECT_TRUE(engine.log().Contains("Gravel NameLayer1"));
  EXPECT_EQ(digging->lastLayer(), &layers[0]->gameObject());
  EXPECT_TRUE(digging->carrying());
  EXPECT_TRUE(load->activeSelf());
  // Hiding the outer layer is enough, because its children are inactive in the hierarchy whatever
  // their own flags say.
  for (BoxCollider* layer : layers) EXPECT_FALSE(layer->gameObject().activeInHierarchy());
  Seconds(1);
  EXPECT_FLOAT_EQ(BucketX(), 61.0f);
  EXPECT_EQ(Instruction(), "Unload the mud on highlighted place");
}

TEST_F(DiggingMission6Test, WhileCarryingNoDigAndWhileEmptyNoDump) {
  digging->OnTriggerEnter(place);
  Seconds(2);
  // A dump freezes the body as soon as it starts, so free constraints show that the empty bucket's
  // entry was ignored.
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
  EXPECT_FLOAT_EQ(BucketX(), 0.0f);

  digging->OnTriggerEnter(*layers[0]);
  // The second layer is entered while the bucket is full. The last layer stays the first one, and
  // no second log line is written.
  digging->OnTriggerEnter(*layers[1]);
  EXPECT_EQ(digging->lastLayer(), &layers[0]->gameObject());
  EXPECT_EQ(LinesStartingWith("Gravel Name"), 1);
}

TEST_F(DiggingMission6Test, DumpFreezesRaisesTheHeapAndBringsUpTheNextLayer) {
  Ref<GameObject> dug(layers[0]->gameObject());
  digging->OnTriggerEnter(*layers[0]);
  Seconds(1.5);
  // Layer 2 is at (10, -0.2, 0) now. After the dump it has local position 0 under the holder,
  // which is (10, 0, 0) in the world.
  const Vec3 nextWorld = layers[1]->transform().position();
  digging->OnTriggerEnter(place);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(digging->carrying());
  EXPECT_TRUE(Highlighted(place)) << "the highlight stays on in this mission";

  Seconds(1);
  EXPECT_FLOAT_EQ(BucketX(), 339.0f);  // -21
  EXPECT_FALSE(load->activeSelf());
  EXPECT_TRUE(dust->activeSelf());
  // One frame before the heap's 1 s rise is over, the next layer must still hang under the dug
  // one. The move, the count and the release come together on the frame after.
  Frames(59);
  EXPECT_LT(heap->transform().localPosition().y, 0.13275f);
  EXPECT_EQ(layers[1]->transform().parent(), &layers[0]->transform());
  Frames(1);
  EXPECT_FLOAT_EQ(heap->transform().localPosition().y, 0.13275f);
  EXPECT_EQ(digging->dumpsDone(), 1);
  EXPECT_EQ(layers[1]->transform().parent(), &holder->transform());
  EXPECT_EQ(layers[1]->transform().localPosition(), Vec3(0));
  EXPECT_NE(layers[1]->transform().position(), nextWorld) << "moved up into the dug layer's place";
  EXPECT_TRUE(layers[1]->gameObject().activeInHierarchy());
  EXPECT_EQ(holder->tag, "DigArea");
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
  EXPECT_FALSE(dug) << "the dug layer goes at the end of that frame";
  // The next layer has taken the place of the dug one, so the holder again has a single child.
  EXPECT_EQ(holder->transform().childCount(), 1);
}

TEST_F(DiggingMission6Test, FiveDumpsCompleteTheMissionOnce) {
  for (int i = 0; i < 5; ++i) Cycle();
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(engine.log().Contains("Gravel NameLayer" + std::to_string(i)));
  EXPECT_EQ(digging->dumpsDone(), 5);
  EXPECT_TRUE(manager->isCompleted);
  EXPECT_EQ(engine.log().Count("Level Complete Fun"), 1);
  // Unlike the scale in mission 1, the rise adds up: five dumps of 0.13275 lift the heap to
  // 0.66375.
  EXPECT_NEAR(heap->transform().localPosition().y, 5 * 0.13275f, 1e-5);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll) << "the excavator stays frozen";
  ASSERT_EQ(holder->transform().childCount(), 1);
  // The fifth dump completes the mission without bringing up another layer, so the last layer is
  // still under the holder.
  EXPECT_EQ(holder->transform().GetChild(0)->gameObject().name, "Layer5");
}

TEST_F(DiggingMission6Test, TooFewLayersOrNoHolderDoNotCrash) {
  // Layer2 holds nothing: its dump has no next layer to bring up.
  engine.Destroy(layers[2]->gameObject());
  Frames(1);
  Cycle();
  // The first cycle still finds Layer2 to bring up; this second one digs Layer2 itself and finds
  // nothing below it. The dump counts all the same, the body is released and the holder ends up
  // empty.
  Cycle();
  EXPECT_TRUE(engine.log().Contains("Digging on Bucket: next layer under Layer2 is missing"));
  EXPECT_EQ(digging->dumpsDone(), 2);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
  EXPECT_EQ(holder->transform().childCount(), 0);
}

TEST_F(DiggingMission6Test, ALayerWithoutAHolderStaysWhereItIs) {
  // Detached before the holder is destroyed, since otherwise the layers would go with it.
  layers[0]->transform().SetParent(nullptr);
  engine.Destroy(*holder);
  Frames(1);
  const Vec3 nextWorld = layers[1]->transform().position();
  digging->OnTriggerEnter(*layers[0]);
  Seconds(1.5);
  digging->OnTriggerEnter(place);
  Seconds(2.5);
  EXPECT_TRUE(engine.log().Contains("Digging on Bucket: holder of Layer1 is missing"));
  EXPECT_EQ(layers[1]->transform().parent(), nullptr);
  // With no holder to line up with, the next layer becomes a root object and keeps its world
  // position.
  EXPECT_LT(glm::distance(layers[1]->transform().position(), nextWorld), 1e-5f);
}

TEST_F(DiggingMission6Test, AMissingExcavatorIsReportedAndTheCycleGoesOn) {
  digging->Excavator = nullptr;
  Cycle();
  // Two reports for one cycle, as the body is needed twice: to freeze it when the dump starts and
  // to release it at the end.
  EXPECT_EQ(engine.log().Count("Digging on Bucket: Excavator (Rigidbody) is missing"), 2);
  EXPECT_EQ(digging->dumpsDone(), 1);
}

// ---- other missions and the dust ------------------------------------------

TEST_F(DiggingTest, OtherMissionsIgnoreDigAndDumpVolumes) {
  BoxCollider& place = DumpPlace(true);
  for (int level : {2, 3, 4, 5, 7, 8, 9, 10}) {
    SCOPED_TRACE(level);
    SetLevel(level);
    BoxCollider& spot = Volume("DigSpot", "DigArea");
    digging->OnTriggerEnter(spot);
    digging->OnTriggerEnter(place);
    // Two frames are enough for a wrongly accepted dig to destroy its volume. Longer effects would
    // show up below as a running tween or a waiting dust call.
    Frames(2);
    EXPECT_TRUE(spot.gameObject().activeSelf());
    EXPECT_FALSE(spot.gameObject().destroyRequested());
    EXPECT_FALSE(load->activeSelf());
    EXPECT_TRUE(Highlighted(place));
    EXPECT_EQ(Tweener::Of(engine).activeCount(), 0);
    EXPECT_FALSE(digging->IsInvoking("PlayDust"));
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
  }
}

TEST_F(DiggingTest, DustGoesOutFiveSecondsAfterTheFirstRun) {
  Frames(1);
  ASSERT_TRUE(digging->InvokeByName("PlayDust"));
  Seconds(2);
  // This run starts at 2 s, so its stop is due at 7 s, while the first run's stop stays due at 5
  // s. The waits below reach 4.9, 5.0 and 7.0 s.
  ASSERT_TRUE(digging->InvokeByName("PlayDust"));
  EXPECT_TRUE(dust->activeSelf());
  Seconds(2.9);
  EXPECT_TRUE(dust->activeSelf());
  Seconds(0.1);
  EXPECT_FALSE(dust->activeSelf()) << "the first run's stop puts the dust out";
  // Lit again by hand, because the second run's stop can be seen only if there is dust left to put
  // out.
  dust->SetActive(true);
  Seconds(2);
  EXPECT_FALSE(dust->activeSelf()) << "the second run's stop comes 5 s after it";
  // A name that the component does not know is answered with false.
  EXPECT_FALSE(digging->InvokeByName("Unknown"));
}

// Counts how often the dust object is switched on, as an effect on it sees it.
class Activations : public Component {
 public:
  int enables = 0;
  // Called when the object becomes active. Activating one that is already active would not count,
  // so a second count means that it was off in between.
  void OnEnable() override { ++enables; }
};

TEST_F(DiggingTest, DustStillOnFromAnEarlierRunStartsOverForTheNextRun) {
  auto& effect = dust->AddComponent<Activations>();
  Frames(1);
  ASSERT_TRUE(digging->InvokeByName("PlayDust"));
  EXPECT_EQ(effect.enables, 1);
  Seconds(3);
  ASSERT_TRUE(digging->InvokeByName("PlayDust"));
  EXPECT_TRUE(dust->activeSelf());
  EXPECT_EQ(effect.enables, 2) << "a dump soon after the dig raises its own dust";
  // 3 + 1.9 = 4.9 s after the first run. The next wait passes the 5 s mark, and the restart has
  // not moved that stop.
  Seconds(1.9);
  EXPECT_TRUE(dust->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(dust->activeSelf()) << "still out 5 s after the first run";
}

}  // namespace
}  // namespace ws::test
