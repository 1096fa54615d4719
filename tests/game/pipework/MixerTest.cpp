/*
 * Follows mission 10 from the first pour to the end of the level. Arriving at a place freezes the
 * mixer while a pile grows there; after 5 s the mixer is released and the next place appears, or,
 * at the last place, the roller takes over. That also shows the gravel group, whose counter
 * watches its children and ends the mission once none are left. The tests call the places'
 * triggers directly and remove the gravel themselves, so the pouring and the counting can be
 * checked apart.
 */
#include <algorithm>

#include "PipeworkFixture.h"
#include "game/pipework/ChildCounter.h"
#include "game/pipework/MixtureParking.h"

namespace ws::test {
namespace {

// Mission 10: the mixer pours at a chain of places, then the roller flattens
// the gravel and the closing camera shows the road.
class MixerTest : public PipeworkTest {
 protected:
  static constexpr int kPlaces = 2;

  MixerTest() {
    manager = &AddGameManager();
    mixer = MakeVehicle("Mixture", "Mixture");
    roller = MakeVehicle("Roller", "Roller");
    // Both vehicles come out driven, so the roller is switched off to make its take-over visible.
    roller.drive->SetDriverControl(false);
    mixerCam = &Make("MixtureCam");
    rollerCam = &Make("RollerCam", nullptr, false);
    animCam = &Make("AnimCam", nullptr, false);
    vehicleCtrls = &Make("VehicleCtrl");
    rollerCtrls = &Make("RollerCtrl", nullptr, false);
    particles = &Make("Pouring", nullptr, false);
    surface = &Make("Surface", nullptr, false);
    // Hidden at first, so the counter on it does not begin until the group is shown.
    gravelGroup = &Make("GravelGroup", nullptr, false);
    for (int i = 0; i < 3; ++i) Make("Gravel" + std::to_string(i), gravelGroup);
    counter = &gravelGroup->AddComponent<ChildCounter>();
    counter->AnimCam = animCam;
    counter->RollerCam = rollerCam;
    counter->Roller = roller.root;
    group = &Make("MixturePlaces");
    for (int i = 0; i < kPlaces; ++i) {
      GameObject& place = MakePlace("MixturePlace" + std::to_string(i), "Untagged", group);
      place.transform().SetPosition(Vec3(30.0f + 10.0f * i, -2.2f, 80));
      place.transform().SetLocalEulerAngles(Vec3(0, 90, 0));
      // Places after the first stay hidden until the pour before them has finished.
      if (i > 0) place.SetActive(false);
      // Added as the place's first child, which is how the parking finds its pile. An object
      // placed before it would be scaled instead.
      GameObject& pile = Make("Pile" + std::to_string(i), &place);
      pile.transform().SetLocalScale(Vec3(0.2f));
      auto& parking = place.AddComponent<MixtureParking>();
      parking.Particles = particles;
      parking.GravelParent = gravelGroup;
      parking.Surface = surface;
      parking.Roller = roller.root;
      parking.RollerCam = rollerCam;
      parking.Mixture = mixer.root;
      parking.MixtureCam = mixerCam;
      parking.vehicleCtrls = vehicleCtrls;
      parking.RollerCtrls = rollerCtrls;
      parking.isLast = i == kPlaces - 1;
      places.push_back(&place);
    }
    // A second loop, because a place can be linked to the next one only after both exist. The last
    // place keeps an empty link.
    for (int i = 0; i + 1 < kPlaces; ++i) places[i]->GetComponent<MixtureParking>()->Next = places[i + 1];
    Frames(1);
  }

  MixtureParking& parking(int i) { return *places[i]->GetComponent<MixtureParking>(); }
  void Arrive(int i) { parking(i).OnTriggerEnter(*mixer.collider); }
  Vec3 PileScale(int i) { return places[i]->transform().GetChild(0)->localScale(); }

  GameManager* manager;
  Vehicle mixer, roller;
  GameObject *mixerCam, *rollerCam, *animCam, *vehicleCtrls, *rollerCtrls, *particles, *surface, *gravelGroup, *group;
  std::vector<GameObject*> places;
  ChildCounter* counter;
};

TEST_F(MixerTest, APlaceHoldsTheMixerWhileItsPileGrowsForFiveSeconds) {
  Arrive(0);
  EXPECT_FALSE(Highlighted(*places[0]));
  EXPECT_FALSE(Armed(*places[0]));
  EXPECT_FALSE(mixer.drive->driverControl());
  EXPECT_EQ(mixer.body->constraints(), RigidbodyConstraints::FreezeAll);
  // The mixer has no parent, so its local position equals its world position and can be compared
  // with the place's.
  EXPECT_LT(glm::distance(mixer.root->transform().localPosition(), places[0]->transform().position()), 1e-4f);
  EXPECT_TRUE(particles->activeSelf());
  StartClock();
  // Just before 5 s the mixer is still held and the next place hidden; just after, the pour stops
  // and both change together.
  At(4.96);
  EXPECT_TRUE(particles->activeSelf()) << "not yet";
  EXPECT_FALSE(places[1]->activeSelf());
  EXPECT_FALSE(mixer.drive->driverControl());
  At(5.04);
  EXPECT_LT(glm::distance(PileScale(0), MixtureParking::kPouredPileScale), 1e-5f);
  EXPECT_FALSE(particles->activeSelf());
  EXPECT_TRUE(mixer.drive->driverControl());
  EXPECT_EQ(mixer.body->constraints(), RigidbodyConstraints::None);
  EXPECT_TRUE(places[1]->activeSelf());
  // This is not the last place, so the roller's part of the mission must not begin yet.
  EXPECT_FALSE(gravelGroup->activeSelf());
}

TEST_F(MixerTest, EachPlaceReactsToItsFirstMixerOnly) {
  GameObject& other = Make("Van");
  other.tag = "Van";
  parking(0).OnTriggerEnter(other.AddComponent<BoxCollider>());
  EXPECT_TRUE(Armed(*places[0])) << "only the mixer parks here";
  Arrive(0);
  // Moves the mixer away before the second entry. If the place parked it again, the mixer would
  // jump back and the distance from the origin would show it.
  mixer.root->transform().SetLocalPosition(Vec3(0, 0, 0));
  Arrive(0);
  EXPECT_LT(glm::length(mixer.root->transform().localPosition()), 1e-5f) << "a second entry parks nothing";
}

TEST_F(MixerTest, ThePileIsWhateverThePlacesFirstChildIsOnArrival) {
  GameObject& decoy = Make("Decoy");
  // A pile assigned beforehand does not count: on arrival the field is overwritten with the
  // place's first child, and the decoy keeps its scale of 1.
  parking(0).Gravel = decoy;
  Transform& pile = *places[0]->transform().GetChild(0);
  Arrive(0);
  EXPECT_EQ(parking(0).Gravel.get(), &pile.gameObject());
  StepFor(5.1);
  EXPECT_LT(glm::distance(decoy.transform().localScale(), Vec3(1.0f)), 1e-6f);
}

TEST_F(MixerTest, AfterTheLastPourTheRollerTakesOverAndTheMixerIsLeftUnfrozenButNotDrivable) {
  Arrive(0);
  StepFor(5.1);
  // The second place became active when the first pour ended, so the wait above has to come first.
  Arrive(1);
  StepFor(5.1);
  EXPECT_FALSE(mixer.drive->driverControl());
  // The freeze is lifted although driving stays off, so the body can still be pushed.
  EXPECT_EQ(mixer.body->constraints(), RigidbodyConstraints::None);
  EXPECT_FALSE(mixerCam->activeSelf());
  EXPECT_TRUE(gravelGroup->activeSelf());
  EXPECT_TRUE(surface->activeSelf());
  EXPECT_TRUE(roller.drive->driverControl());
  EXPECT_TRUE(rollerCam->activeSelf());
  EXPECT_FALSE(vehicleCtrls->activeSelf());
  EXPECT_TRUE(rollerCtrls->activeSelf());
  EXPECT_FALSE(group->activeSelf()) << "the places and their piles go";
  EXPECT_FALSE(animCam->activeSelf()) << "gravel is still there";
}

TEST_F(MixerTest, TheLastPieceFlattenedEndsTheMissionFourSecondsLaterOnce) {
  gravelGroup->SetActive(true);
  // With three pieces left, a second of running must not set the flag.
  StepFor(1.0);
  EXPECT_FALSE(counter->isChildCheck);
  while (gravelGroup->transform().childCount() > 0) {
    engine.Destroy(gravelGroup->transform().GetChild(0)->gameObject());
    // A frame passes before the children are counted again, so the loop does not rely on Destroy
    // taking effect at once.
    Frames(1);
  }
  Frames(1);
  EXPECT_TRUE(counter->isChildCheck);
  EXPECT_TRUE(animCam->activeSelf());
  EXPECT_FALSE(rollerCam->activeSelf());
  EXPECT_FALSE(roller.drive->driverControl());
}

TEST_F(MixerTest, AnEmptyGroupCompletesOnItsFirstFrameAndOnlyOnce) {
  // Taken while the group still exists. The reference turns false once the object is destroyed,
  // when the plain pointer may no longer be used.
  const Ref<GameObject> groupRef(gravelGroup);
  // The group is emptied while inactive, so the counter meets an empty group on the first frame it
  // runs.
  while (gravelGroup->transform().childCount() > 0) {
    engine.Destroy(gravelGroup->transform().GetChild(0)->gameObject());
    Frames(1);
  }
  gravelGroup->SetActive(true);
  Frames(1);
  EXPECT_TRUE(counter->isChildCheck) << "on its first frame";
  EXPECT_TRUE(animCam->activeSelf());
  StartClock();
  At(3.96);
  EXPECT_FALSE(manager->isCompleted) << "not yet";
  At(4.04);
  EXPECT_TRUE(manager->isCompleted);
  Frames(2);
  EXPECT_FALSE(groupRef) << "the gravel group goes";
  // Runs well past the completion, so a second one started by a later frame would appear in the
  // count.
  StepFor(5.0);
  EXPECT_EQ(std::count(logLines().begin(), logLines().end(), "Level Complete Fun"), 1);
}

}  // namespace
}  // namespace ws::test
