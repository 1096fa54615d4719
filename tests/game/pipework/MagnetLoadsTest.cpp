/*
 * Checks how pipes are taken by the crane's magnet and laid down, for a single pipe and for chains
 * of three. The tests hand the magnet's or the place's collider to a pipe's OnTriggerEnter, then
 * let the one-second movement run out before the next stage. The chain tests run twice, once for
 * loading and once for unloading, and the fixture builds the matching places and components from
 * the parameter. In a chain, laying one pipe enables the collider of the next, so the order of
 * carrying and laying matters.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "PipeworkFixture.h"
#include "game/pipework/ChainPipe.h"
#include "game/pipework/PipeMechanismL2.h"

namespace ws::test {
namespace {

// The magnet crane's magnet: a hanger under the crane's arm, the magnet box below it.
struct CraneMagnet {
  GameObject* hanger;
  BoxCollider* magnet;
};

class MagnetLoadsTest : public PipeworkTest {
 protected:
  MagnetLoadsTest() {
    manager = &AddGameManager();
    AddInstructionPanel();
    crane = MakeVehicle("MobileMagnetCrane", "MagnetCrane");
    magnet = MakeMagnet("Hanger", crane.root);
  }

  // Builds a hanger with a solid magnet box under it. With no parent given, the magnet stands free
  // of the crane, which gives a test a second magnet to compete with the first.
  CraneMagnet MakeMagnet(const std::string& name, GameObject* under) {
    CraneMagnet m;
    m.hanger = &Make(name, under);
    m.hanger->transform().SetLocalPosition(Vec3(0, 6, 8));
    m.magnet = &Volume(name + "Magnet", "Magnet", m.hanger);
    m.magnet->isTrigger = false;
    return m;
  }

  // A pipe lying on the ground with its own box collider.
  GameObject& MakePipe(const std::string& name, Vec3 at, bool ready) {
    GameObject& pipe = Make(name);
    pipe.transform().SetPosition(at);
    // Deliberately not 1, so the tests can see the scale brought back to 1 when the pipe is laid.
    pipe.transform().SetLocalScale(Vec3(1.4f));
    auto& box = pipe.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // A pipe that is not ready still exists but has its collider off, so the physics world raises
    // no trigger for it until something enables the box.
    box.SetEnabled(ready);
    return pipe;
  }

  GameManager* manager;
  Vehicle crane;
  CraneMagnet magnet;
};

// Mission 2's pipe ------------------------------------------------------------

class PipeMechanismL2Test : public MagnetLoadsTest {
 protected:
  PipeMechanismL2Test() {
    worker = &Make("Worker");
    excParking = &Make("ExcavatorParking", nullptr, false);
    GameObject& street = Make("BetweenBuildings");
    street.transform().SetPosition(Vec3(104, -2.5f, 47));
    // The chain is street, detector, place. The laid pipe is expected under the street, two levels
    // above the place, so PPos counts from the street: (104, -2.5, 47) plus (1, 0.3, 2) gives
    // (105, -2.2, 49).
    GameObject& detector = Make("Lev2PipeDetector", &street);
    place = &MakePlace("Lev2PipePlace", "PipePlace", &detector);
    placeMarker = &Make("Lev2PlaceArrow", place);
    pipeObject = &MakePipe("Lev2Pipe", Vec3(90, -2.3f, 60), true);
    pipe = &pipeObject->AddComponent<PipeMechanismL2>();
    pipe->Mpos = Vec3(0, -1.1f, 0);
    pipe->MRot = Vec3(0, 90, 0);
    pipe->PPos = Vec3(1, 0.3f, 2);
    pipe->PRot = Vec3(0, 0, 90);
    pipe->Worker = worker;
    pipe->ExcParking = excParking;
    pipe->RuntimeInstr = instructionPanel;
    Frames(1);
  }

  GameObject *worker, *excParking, *place, *placeMarker, *pipeObject;
  PipeMechanismL2* pipe;
};

TEST_F(PipeMechanismL2Test, TheMagnetTakesThePipeUnderItselfAndGoesOut) {
  pipe->OnTriggerEnter(*magnet.magnet);
  EXPECT_FALSE(magnet.magnet->enabled()) << "the magnet takes one load";
  // This pipe goes under the magnet's own object, whereas the chain pipes go under the hanger.
  // Mpos is therefore measured from the magnet.
  EXPECT_EQ(pipeObject->transform().parent(), &magnet.magnet->transform());
  StartClock();
  At(0.96);
  EXPECT_GT(glm::distance(pipeObject->transform().localPosition(), pipe->Mpos), 1e-4f) << "not yet";
  At(1.04);
  EXPECT_LT(glm::distance(pipeObject->transform().localPosition(), pipe->Mpos), 1e-5f);
  EXPECT_LT(glm::distance(pipeObject->transform().localEulerAngles(), pipe->MRot), 1e-3f);
}

TEST_F(PipeMechanismL2Test, AtThePlaceTheWorkerAndTheParkingComeAtOnceAndTheInstructionAfterTheSettling) {
  pipe->OnTriggerEnter(*magnet.magnet);
  // Lets the lift finish first, so the placing starts from a pipe at rest under the magnet.
  StepFor(1.1);
  pipe->OnTriggerEnter(*place->GetComponent<BoxCollider>());
  // No time has passed since the placing, so the worker is moved and the parking shown inside the
  // handler itself, not by a timer.
  EXPECT_LT(glm::distance(worker->transform().localPosition(), PipeMechanismL2::kWorkerPosition), 1e-5f);
  EXPECT_TRUE(excParking->activeSelf());
  EXPECT_FALSE(Armed(*place));
  EXPECT_FALSE(Highlighted(*place));
  EXPECT_EQ(pipeObject->transform().parent(), place->transform().parent()->parent());
  StartClock();
  // The scale falls from 1.4 to 1 within about a tenth of a second, long before the pipe has
  // reached its position at 1 s.
  At(0.12);
  EXPECT_LT(glm::distance(pipeObject->transform().localScale(), Vec3(1.0f)), 1e-5f);
  At(0.96);
  // The arrow and the old instruction stay until the pipe has settled, so the player is not sent
  // on while it is still moving.
  EXPECT_TRUE(placeMarker->activeSelf()) << "not yet";
  EXPECT_NE(Instruction(), "Park the excavator on highlighted place");
  At(1.04);
  EXPECT_FALSE(placeMarker->activeSelf());
  EXPECT_EQ(Instruction(), "Park the excavator on highlighted place");
  EXPECT_LT(glm::distance(pipeObject->transform().localPosition(), pipe->PPos), 1e-5f);
  EXPECT_FALSE(magnet.magnet->enabled()) << "the magnet stays off";
  // A long wait shows that no completion timer was started by this pipe.
  StepFor(8.0);
  EXPECT_FALSE(manager->isCompleted) << "the parking goes on with the mission";
}

// Pipe chains -----------------------------------------------------------------

enum class Kind { Loading, Unloading };

struct Chain {
  std::vector<GameObject*> pipes;
  std::vector<GameObject*> places;  // one shared place, or one per pipe
  std::vector<GameObject*> indicators;
};

class PipeChainTest : public MagnetLoadsTest, public ::testing::WithParamInterface<Kind> {
 protected:
  static constexpr int kPipes = 3;

  // The test parameter is already set when a parameterized fixture is constructed, so GetParam can
  // decide the layout here.
  PipeChainTest() {
    GameObject& yard = Make("LoaderYard");
    yard.transform().SetPosition(Vec3(60, -2.5f, 120));
    const bool loading = GetParam() == Kind::Loading;
    // Loading uses one place for the whole chain; unloading gets three, 4 units apart along the
    // yard's x axis.
    for (int i = 0; i < (loading ? 1 : kPipes); ++i) {
      GameObject& place = MakePlace("LoaderPlace" + std::to_string(i), "LoaderPlace", &yard);
      place.transform().SetLocalPosition(Vec3(4.0f * static_cast<float>(i), 0, 0));
      chain.places.push_back(&place);
    }
    // The pipes are made before any chain component is added, because each link below points to
    // the pipe after it. Only pipe 0 starts with its collider on.
    for (int i = 0; i < kPipes; ++i)
      chain.pipes.push_back(&MakePipe("ChainPipe" + std::to_string(i), Vec3(20, -2.3f, 100 + 2.0f * i), i == 0));
    for (int i = 0; i < kPipes; ++i) {
      ChainPipe* c = nullptr;
      if (loading) {
        c = &chain.pipes[i]->AddComponent<PipeLoading>();
      } else {
        auto& u = chain.pipes[i]->AddComponent<PipeUnloading>();
        // Each unloading pipe gets a marker of its own, hidden at the start, so a test can tell
        // which placing revealed it.
        GameObject& indicator = Make("ChainIndicator" + std::to_string(i + 1), nullptr, false);
        chain.indicators.push_back(&indicator);
        u.NextIndicator = indicator;
        c = &u;
      }
      // The heights are 0.5, 1.1 and 1.7, so pipes laid at one shared place lie in a stack instead
      // of inside each other.
      c->LPos = Vec3(0, 0.5f + 0.6f * static_cast<float>(i), 0);
      c->LRot = Vec3(0, 90, 0);
      c->isLast = i == kPipes - 1;
      // Pipe 2 is marked last and gets no next link; the chain ends there.
      if (i + 1 < kPipes) c->next = chain.pipes[i + 1];
    }
    Frames(1);
  }

  ChainPipe& pipe(int i) { return *chain.pipes[i]->GetComponent<ChainPipe>(); }
  // Hides the difference between the two layouts: loading maps each index to place 0, unloading
  // maps pipe i to place i.
  GameObject& placeFor(int i) { return *chain.places[GetParam() == Kind::Loading ? 0 : i]; }
  bool Ready(int i) { return chain.pipes[i]->GetComponent<BoxCollider>()->enabled(); }

  // Takes the pipe and waits out the one-second lift. Lay does the same for the placing, so after
  // either call the pipe is at rest.
  void Carry(int i) {
    pipe(i).OnTriggerEnter(*magnet.magnet);
    StepFor(1.1);
  }
  void Lay(int i) {
    pipe(i).OnTriggerEnter(*placeFor(i).GetComponent<BoxCollider>());
    StepFor(1.1);
  }

  Chain chain;
};

TEST_P(PipeChainTest, ACarriedPipeIgnoresFurtherMagnets) {
  Carry(0);
  EXPECT_TRUE(pipe(0).isPicked);
  EXPECT_EQ(chain.pipes[0]->transform().parent(), &magnet.hanger->transform());
  EXPECT_LT(glm::distance(chain.pipes[0]->transform().localPosition(), ChainPipe::kMagnetPosition), 1e-5f);
  // This hanger has no parent and is not part of the crane, so a pipe that changed magnets would
  // show a different parent.
  CraneMagnet other = MakeMagnet("OtherHanger", nullptr);
  pipe(0).OnTriggerEnter(*other.magnet);
  StepFor(1.1);
  EXPECT_EQ(chain.pipes[0]->transform().parent(), &magnet.hanger->transform());
}

TEST_P(PipeChainTest, APipePushedIntoThePlaceWithoutTheMagnetStaysWhereItIs) {
  const Vec3 lying = chain.pipes[0]->transform().position();
  // The pipe was never picked, so the place must ignore it: it gets no parent, and the place keeps
  // its collider and highlight for a proper delivery.
  pipe(0).OnTriggerEnter(*placeFor(0).GetComponent<BoxCollider>());
  StepFor(1.1);
  EXPECT_EQ(chain.pipes[0]->transform().parent(), nullptr);
  EXPECT_LT(glm::distance(chain.pipes[0]->transform().position(), lying), 1e-5f);
  EXPECT_TRUE(Armed(placeFor(0)));
  EXPECT_TRUE(Highlighted(placeFor(0)));
  EXPECT_TRUE(Ready(0));
}

TEST_P(PipeChainTest, PipesAreReadyOnlyInChainOrder) {
  EXPECT_TRUE(Ready(0));
  EXPECT_FALSE(Ready(1));
  EXPECT_FALSE(Ready(2));
  Carry(0);
  EXPECT_FALSE(Ready(1)) << "not before the first is placed";
  Lay(0);
  EXPECT_FALSE(Ready(0)) << "a placed pipe is taken no more";
  EXPECT_TRUE(Ready(1));
  EXPECT_FALSE(Ready(2));
  Carry(1);
  Lay(1);
  EXPECT_TRUE(Ready(2));
}

TEST_P(PipeChainTest, OnePlaceForTheChainOrOnePlacePerPipe) {
  const bool loading = GetParam() == Kind::Loading;
  Carry(0);
  Lay(0);
  // An unloading place is used up by its one pipe. The loading place has to stay armed and lit, or
  // the second pipe could not be delivered.
  EXPECT_EQ(Armed(placeFor(0)), loading) << "the loading place receives the whole chain";
  EXPECT_EQ(Highlighted(placeFor(0)), loading);
  // Loading puts the pipe beside the place, under the yard; unloading puts it under the place
  // itself. LPos is measured from that parent, so mixing them up would shift the pipe.
  const Transform* expectedParent = loading ? placeFor(0).transform().parent() : &placeFor(0).transform();
  EXPECT_EQ(chain.pipes[0]->transform().parent(), expectedParent);
  EXPECT_LT(glm::distance(chain.pipes[0]->transform().localPosition(), pipe(0).LPos), 1e-5f);
  if (!loading) {
    EXPECT_TRUE(chain.indicators[0]->activeSelf()) << "the next pipe's marker shows";
    EXPECT_LT(glm::distance(chain.pipes[0]->transform().localScale(), Vec3(1.0f)), 1e-5f);
  }
  Carry(1);
  Lay(1);
  Carry(2);
  Lay(2);
  // For both kinds the highlight is off after the last pipe, while the shared loading place keeps
  // its collider on.
  EXPECT_FALSE(Highlighted(placeFor(2)));
  EXPECT_EQ(Armed(placeFor(2)), loading) << "only its highlight goes with the last pipe";
}

TEST_P(PipeChainTest, TheCompletionStartsWithTheLastPlacingTweens) {
  const double after = GetParam() == Kind::Loading ? PipeLoading::kCompleteAfter : PipeUnloading::kCompleteAfter;
  for (int i = 0; i < kPipes - 1; ++i) {
    Carry(i);
    Lay(i);
  }
  Carry(kPipes - 1);
  // Calls the handler directly instead of Lay, whose 1.1 s wait would pass before the clock starts
  // and spoil the measured delay.
  pipe(kPipes - 1).OnTriggerEnter(*placeFor(kPipes - 1).GetComponent<BoxCollider>());
  StartClock();
  At(after - 0.04);
  EXPECT_FALSE(manager->isCompleted) << "not yet";
  At(after + 0.04);
  EXPECT_TRUE(manager->isCompleted) << "counted from the placing, not from the end of the 1 s tweens";
  // Counting the log line catches a completion raised more than once, which the flag alone could
  // not show.
  EXPECT_EQ(std::count(logLines().begin(), logLines().end(), "Level Complete Fun"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PipeChainTest, ::testing::Values(Kind::Loading, Kind::Unloading),
                         [](const auto& info) { return info.param == Kind::Loading ? "Loading" : "Unloading"; });

}  // namespace
}  // namespace ws::test
