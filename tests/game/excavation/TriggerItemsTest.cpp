/*
 * Each test hands tagged colliders to one small trigger component and checks whether its object
 * survives. A Ref to the object turns false once it is removed, which lets the tests look for it
 * without touching freed memory. Removal times are pinned to the frame, with 60 frames to the
 * second: the object must exist one frame before the end and be gone on the next.
 */
#include "ExcavationFixture.h"
#include "game/excavation/GravelPlaceDetector.h"
#include "game/excavation/GravelToRoller.h"
#include "game/excavation/MapDestroyingItem.h"
#include "game/excavation/OntriggerDestroyMe.h"
#include "platform/render/MiniMap.h"

namespace ws::test {
namespace {

using TriggerItemsTest = ExcavationTest;

TEST_F(TriggerItemsTest, GravelFlattensUnderTheRollerAndGoes) {
  GameObject& piece = Make("Gravel");
  auto& gravel = piece.AddComponent<GravelToRoller>();
  Ref<GameObject> pieceRef(piece);
  Frames(1);

  gravel.OnTriggerEnter(Volume("Van", "Van"));
  Seconds(3);
  EXPECT_EQ(piece.transform().localScale(), Vec3(1)) << "only the roller flattens gravel";

  gravel.OnTriggerEnter(Volume("Roller", "Roller"));
  Seconds(1);
  // A second touch within the 2 s starts a second tween; the first one's end removes the piece.
  gravel.OnTriggerEnter(Volume("Roller2", "Roller"));
  // The first tween is 1 s old here, so 59 more frames leave it one short of its 2 s. The piece
  // goes on the following frame, although the second tween is only half done.
  Frames(59);
  ASSERT_TRUE(pieceRef);
  Frames(1);
  EXPECT_FALSE(pieceRef);
  Seconds(2);  // the second tween ends quietly on a removed piece
}

TEST_F(TriggerItemsTest, GravelShrinksTowardsItsFlatScale) {
  GameObject& piece = Make("Gravel");
  auto& gravel = piece.AddComponent<GravelToRoller>();
  Ref<GameObject> pieceRef(piece);
  Frames(1);
  gravel.OnTriggerEnter(Volume("Roller", "Roller"));
  // Of the 120 frames of the tween, 119 have run. The scale is within 0.01 of the flat one but
  // still a little larger, and the last frame removes the piece.
  Frames(119);
  ASSERT_TRUE(pieceRef);
  const Vec3 flat(0.2289635f, 0.2466105f, 0.2466105f);
  EXPECT_LT(glm::distance(piece.transform().localScale(), flat), 0.01f);
  EXPECT_GT(piece.transform().localScale().x, flat.x);
  Frames(1);
  EXPECT_FALSE(pieceRef);
}

TEST_F(TriggerItemsTest, AWaypointGoesWhenTheAwaitedTagArrives) {
  GameObject& waypoint = Make("Waypoint");
  waypoint.tag = "Player";  // its own tag must not matter
  auto& marker = waypoint.AddComponent<MiniMapMarker>();
  auto& item = waypoint.AddComponent<MapDestroyingItem>();
  // The awaited tag is a member of the component, separate from the object's own tag set above.
  item.tag = "Loader";
  Ref<GameObject> ref(waypoint);
  Frames(1);

  item.OnTriggerEnter(Volume("Worker", "Player"));
  Seconds(2);
  EXPECT_FALSE(marker.removed());
  ASSERT_TRUE(ref);

  item.OnTriggerEnter(Volume("Loader", "Loader"));
  EXPECT_TRUE(marker.removed()) << "the marker goes at once";
  // The object outlives its marker by one second.
  Frames(59);
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(TriggerItemsTest, AWaypointWithoutAMarkerStillGoes) {
  GameObject& waypoint = Make("Waypoint");
  auto& item = waypoint.AddComponent<MapDestroyingItem>();
  item.tag = "Van";
  Ref<GameObject> ref(waypoint);
  Frames(1);
  item.OnTriggerEnter(Volume("Van", "Van"));
  // The missing marker is reported, and the removal still happens after the usual second.
  Seconds(1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(engine.log().Contains("MapDestroyingItem on Waypoint: MiniMapMarker is missing"));
}

TEST_F(TriggerItemsTest, TheArrivalTriggerOfMission2ReactsOnlyToTheCrane) {
  struct Case {
    int level;
    const char* tag;
    bool reacts;
  };
  // Level and tag must both match: the first row is changed in one of them at a time to give the
  // others.
  const Case cases[] = {{2, "Excavator", true},
                        {2, "Buldozer", false},
                        {2, "Player", false},
                        {1, "Excavator", false},
                        {6, "Excavator", false}};
  AddInstructionPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.tag);
    SetLevel(c.level);
    GameObject& arrival = Make("Arrival");
    auto& trigger = arrival.AddComponent<OntriggerDestroyMe>();
    trigger.RuntimeInstr = instructionPanel;
    Ref<GameObject> ref(arrival);
    Frames(1);
    trigger.OnTriggerEnter(Volume("Crane", c.tag));
    // A second collider of the same vehicle in the same step changes nothing more.
    if (ref) trigger.OnTriggerEnter(Volume("Crane2", c.tag));
    // The frame completes the removal before the Ref is read.
    Frames(1);
    EXPECT_EQ(!ref, c.reacts);
    EXPECT_EQ(Instruction(), c.reacts ? "Pick the Pipe and place it on it's place" : "");
    // Lets the instruction from a reacting case disappear, since the next case expects an empty
    // panel.
    Seconds(5);
    // An arrival that did not react is still there and is removed by hand before the next one is
    // made.
    if (ref) engine.Destroy(*ref);
  }
}

TEST_F(TriggerItemsTest, TheDumpMarkerReactsToNothing) {
  GameObject& place = Make("GravelPlace");
  place.tag = "GravelPlace";
  auto& marker = place.AddComponent<GravelPlaceDetector>();
  Frames(1);
  // Even the tag that other triggers act on leaves the place active, not marked for removal, and
  // the log empty.
  marker.OnTriggerEnter(Volume("Bucket", "Excavator"));
  Frames(2);
  EXPECT_TRUE(place.activeSelf());
  EXPECT_FALSE(place.destroyRequested());
  EXPECT_TRUE(logLines().empty());
}

}  // namespace
}  // namespace ws::test
