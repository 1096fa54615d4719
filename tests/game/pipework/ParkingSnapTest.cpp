/*
 * Checks the shared parking behaviour of three places: a vehicle with the right tag is stopped,
 * frozen and set to a pose, and the place goes dark and stops reacting. The vehicle is found from
 * the collider that enters, two levels up, so the fixture's vehicles are built in that shape. One
 * table-driven test covers what the places have in common; the others cover the fixed pose,
 * incomplete vehicles and the release.
 */
#include <functional>
#include <memory>

#include "PipeworkFixture.h"
#include "game/pipework/Lev8Parking.h"
#include "game/pipework/Level3Parking.h"
#include "game/pipework/Level4Parking.h"
#include "game/pipework/ParkingSnap.h"

namespace ws::test {
namespace {

class ParkingSnapTest : public PipeworkTest {
 protected:
  ParkingSnapTest() {
    AddGameManager();
    AddInstructionPanel();
  }

  // A parking place at a pose given through a turned parent, so "the place's
  // world pose" differs from its local one.
  GameObject& Place(const std::string& name) {
    GameObject& frame = Make(name + "Frame");
    frame.transform().SetLocalPosition(Vec3(100, 0, 50));
    frame.transform().SetLocalEulerAngles(Vec3(0, 90, 0));
    GameObject& place = MakePlace(name, "Untagged", &frame);
    // With the frame turned by 90 degrees, the local x offset of 2 points along world -z, so the
    // place stands at (100, -2, 48). Its heading is 90 + 30 = 120.
    place.transform().SetLocalPosition(Vec3(2, -2, 0));
    place.transform().SetLocalEulerAngles(Vec3(0, 30, 0));
    return place;
  }

  // The parked vehicles have no parent, so their local pose is their world pose. Copying the
  // place's local pose by mistake would fail here.
  void ExpectParkedAt(const Vehicle& v, Vec3 position, Vec3 euler) {
    EXPECT_FALSE(v.drive->driverControl());
    EXPECT_EQ(v.body->constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_LT(glm::distance(v.root->transform().localPosition(), position), 1e-4f);
    EXPECT_LT(glm::distance(v.root->transform().localEulerAngles(), euler), 1e-3f);
  }
};

// Every member of the snap: its tag, the pose it gives and what it starts.
TEST_F(ParkingSnapTest, EachMemberParksItsVehicleOnceAtItsPose) {
  struct Member {
    const char* name;
    const char* tag;
    std::function<void(GameObject&)> add;
    // True if the place gives its own constant pose instead of the pose it stands in.
    bool fixedPose;
  };
  const Member members[] = {
      {"Level3Parking", "Van", [](GameObject& o) { o.AddComponent<Level3Parking>(); }, false},
      {"Level4Parking", "Loader", [](GameObject& o) { o.AddComponent<Level4Parking>(); }, false},
      {"Lev8Parking", "Loader", [](GameObject& o) { o.AddComponent<Lev8Parking>(); }, true},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    GameObject& place = Place(std::string(m.name) + "Place");
    m.add(place);
    Vehicle v = MakeVehicle(std::string(m.name) + "Vehicle", m.tag);
    Vehicle other = MakeVehicle(std::string(m.name) + "Other", "Excavator");
    Frames(1);
    // The parking script was added after the collider and the renderer, so it is the last
    // component. This gives the loop one way to call all three types.
    Component& task = *place.components().back();

    // The wrong vehicle comes first on purpose: it must not use up the place before the right one
    // arrives.
    task.OnTriggerEnter(*other.collider);
    EXPECT_TRUE(other.drive->driverControl()) << "another tag leaves the place armed";
    EXPECT_TRUE(Armed(place));

    task.OnTriggerEnter(*v.collider);
    EXPECT_FALSE(Highlighted(place));
    EXPECT_FALSE(Armed(place));
    const Vec3 at = m.fixedPose ? Lev8Parking::kParkedPosition : place.transform().position();
    // A place without a fixed pose passes on its world heading, 120, and not its local 30.
    const Vec3 euler = m.fixedPose ? Vec3(0) : Vec3(0, 120, 0);
    ExpectParkedAt(v, at, euler);

    // A second entry (raised in the same physics step) does nothing more.
    v.root->transform().SetLocalPosition(Vec3(1, 2, 3));
    // Undoes the parking by hand, so a second parking would show as a changed position or lost
    // driver control.
    v.drive->SetDriverControl(true);
    task.OnTriggerEnter(*v.collider);
    EXPECT_EQ(v.root->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_TRUE(v.drive->driverControl());
  }
}

TEST_F(ParkingSnapTest, Lev8ParksAtItsFixedPoseWhereverThePlaceStands) {
  for (Vec3 placeAt : {Vec3(0), Vec3(-50, 3, 7)}) {
    GameObject& place = MakePlace("Lev8Place");
    place.transform().SetPosition(placeAt);
    auto& task = place.AddComponent<Lev8Parking>();
    Vehicle loader = MakeVehicle("Loader", "Loader");
    Frames(1);
    task.OnTriggerEnter(*loader.collider);
    // The numbers are written out instead of using kParkedPosition, so a change to that constant
    // is noticed here.
    ExpectParkedAt(loader, Vec3(114.77f, -2.22f, 141.51f), Vec3(0));
  }
}

TEST_F(ParkingSnapTest, ARootOutOfReachSkipsTheVehicleButNotTheHighlight) {
  GameObject& place = MakePlace("Place");
  auto& task = place.AddComponent<Level4Parking>();
  // This collider has the right tag but no parents, so the search two levels up finds no vehicle.
  // The highlight still goes off and the failure is logged with the collider's name.
  BoxCollider& loose = Volume("LooseCollider", "Loader");
  Frames(1);
  task.OnTriggerEnter(loose);
  EXPECT_FALSE(Highlighted(place));
  EXPECT_TRUE(engine.log().Contains("Level4Parking on Place: vehicle root 2 levels above LooseCollider is missing"));

  // A root without controller or body: the pose is still given.
  GameObject& bare = Make("Bare");
  BoxCollider& hull = Volume("BareHull", "Loader", &Make("BareChassis", &bare));
  GameObject& place2 = MakePlace("Place2");
  place2.transform().SetPosition(Vec3(4, 0, 4));
  place2.AddComponent<Level4Parking>().OnTriggerEnter(hull);
  // Each missing component gets its own message, and neither stops the rest of the parking: the
  // pose is applied to the bare root.
  EXPECT_TRUE(engine.log().Contains("Level4Parking on Place2: VehicleController of Bare is missing"));
  EXPECT_TRUE(engine.log().Contains("Level4Parking on Place2: Rigidbody of Bare is missing"));
  EXPECT_EQ(bare.transform().localPosition(), Vec3(4, 0, 4));
}

TEST_F(ParkingSnapTest, ReleaseGivesTheVehicleBack) {
  GameObject& place = MakePlace("MixerPlace");
  auto& task = place.AddComponent<Lev8Parking>();
  Vehicle mixer = MakeVehicle("Mixture", "Loader");
  // Calls the helper directly, with the component as the owner of the action. Park returns the
  // vehicle's root, which Release needs to give back control and lift the freeze.
  GameObject* root = ParkingSnap::Park(task, *mixer.collider);
  ASSERT_EQ(root, mixer.root);
  ParkingSnap::Release(task, *root);
  EXPECT_TRUE(mixer.drive->driverControl());
  EXPECT_EQ(mixer.body->constraints(), RigidbodyConstraints::None);
}

}  // namespace
}  // namespace ws::test
