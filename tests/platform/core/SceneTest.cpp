/*
 * Checks when scenes are swapped and which objects outlive the swap. The fixture registers two
 * builders that write to the journal, so building, waking and teardown appear in one sequence.
 * LoadSceneNow switches at once, while LoadScene only leaves a request that is carried out at the
 * end of the next frame run. Objects passed to DontDestroyOnLoad move to a separate kept scene,
 * and later parenting can move an object into or out of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "Probes.h"
#include "platform/core/Engine.h"

namespace ws {
namespace {

using test::EngineTest;
using test::Journal;
using test::Probe;

// Asks for a scene load from Update; a delayed call due later in the same
// frame looks whether the old scene is still there.
class Loader : public Component {
 public:
  std::string next;
  int* stillThereLater = nullptr;  // outside: the loader goes with its scene
  void Update() override {
    // An empty name means no request, so the loader does nothing until the test fills it in.
    if (next.empty()) return;
    engine().LoadScene(next);
    // Makes the request a single one; otherwise each later Update would ask for the load again.
    next.clear();
  }
  bool InvokeByName(std::string_view name) override {
    if (name != "Check") return false;
    // Writes through the pointer without a null check, so stillThereLater has to be set before
    // "Check" comes due.
    if (engine().Find("MenuCamera")) ++*stillThereLater;
    return true;
  }
};

class SceneTest : public test::WithJournal, public EngineTest {
 protected:
  // The order of registration sets the build index: MainMenu becomes 0 and GamePlay 1, which the
  // tests that load by number rely on.
  SceneTest() {
    auto& scenes = engine.sceneManager();
    scenes.Register("MainMenu", [this](Engine& e, Scene&) {
      journal.push_back("build MainMenu");
      e.CreateObject("MenuCamera").AddComponent<Probe>(journal, "Menu").recordTicks = false;
    });
    scenes.Register("GamePlay", [this](Engine& e, Scene&) {
      journal.push_back("build GamePlay");
      e.CreateObject("Excavator").AddComponent<Probe>(journal, "Excavator").recordTicks = false;
    });
  }
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrame) {
  engine.LoadSceneNow("MainMenu");
  EXPECT_EQ(engine.activeScene().name, "MainMenu");
  EXPECT_EQ(engine.activeScene().buildIndex, 0);
  Loader& loader = engine.Find("MenuCamera")->AddComponent<Loader>();
  int stillThere = 0;
  loader.stillThereLater = &stillThere;
  loader.next = "GamePlay";
  loader.Invoke("Check", 0.0f);  // due in the next frame's delayed-call pass
  // Drops the lines from building and waking MainMenu. Menu.Start is still to come, because
  // LoadSceneNow runs no frame.
  journal.clear();
  Frames(1);
  EXPECT_EQ(stillThere, 1) << "the old scene lasts until the end of the frame";
  // The old scene is torn down completely before the new builder runs, and the new objects wake
  // after that builder has returned.
  EXPECT_EQ(journal, (Journal{"Menu.Start", "Menu.OnDisable", "Menu.OnDestroy", "build GamePlay", "Excavator.Awake",
                              "Excavator.OnEnable"}));
  EXPECT_EQ(engine.activeScene().name, "GamePlay");
  EXPECT_EQ(engine.Find("MenuCamera"), nullptr);
  ASSERT_NE(engine.Find("Excavator"), nullptr);
  EXPECT_FALSE(engine.Find("Excavator")->GetComponent<Probe>()->started());
  Frames(1);
  EXPECT_TRUE(engine.Find("Excavator")->GetComponent<Probe>()->started());
}

TEST_F(SceneTest, LoadByBuildIndexAndTheLastRequestOfAFrameWins) {
  engine.LoadSceneNow("GamePlay");
  engine.LoadScene(1);
  engine.LoadScene(0);
  EXPECT_TRUE(engine.sceneManager().loadPending());
  // Neither request has taken effect yet; the second has merely replaced the first.
  EXPECT_EQ(engine.activeScene().name, "GamePlay");
  Frames(1);
  EXPECT_EQ(engine.activeScene().name, "MainMenu");
  EXPECT_FALSE(engine.sceneManager().loadPending());
  EXPECT_EQ(engine.sceneManager().sceneCountInBuildSettings(), 2);
}

TEST_F(SceneTest, UnknownScenesAreLoggedAndChangeNothing) {
  engine.LoadSceneNow("MainMenu");
  engine.LoadScene("Nowhere");
  // Gives this request a frame of its own, since a second LoadScene in the same frame would
  // replace it.
  Frames(1);
  engine.LoadScene(7);
  Frames(1);
  EXPECT_TRUE(
      engine.log().Contains("Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings"));
  EXPECT_TRUE(
      engine.log().Contains("Scene '7' couldn't be loaded because it has not been added to the build settings"));
  EXPECT_EQ(engine.activeScene().name, "MainMenu");
  EXPECT_NE(engine.Find("MenuCamera"), nullptr);
}

class Singleton : public Component {
 public:
  int awakes = 0;
  int starts = 0;
  int ticks = 0;
  void Awake() override {
    ++awakes;
    // Awake runs after the builder has returned, so children added later in the builder are
    // already attached and move along with the object.
    engine().DontDestroyOnLoad(gameObject());
  }
  void Start() override { ++starts; }
  bool InvokeByName(std::string_view name) override {
    if (name != "Tick") return false;
    ++ticks;
    return true;
  }
  Routine Later() {
    co_await Wait(1.0f);
    ++ticks;
  }
};

TEST_F(SceneTest, KeptObjectsSurviveLoadsWithTheirChildrenStateAndTimers) {
  engine.sceneManager().Register("Consent", [](Engine& e, Scene&) {
    GameObject& sdk = e.CreateObject("Sdk");
    sdk.AddComponent<Singleton>();
    e.CreateObject("Interstitial", &sdk.transform());
    // Not kept, so its absence later proves that the Consent scene really was unloaded.
    e.CreateObject("Button");
  });
  engine.LoadSceneNow("Consent");
  Singleton* s = engine.Find("Sdk")->GetComponent<Singleton>();
  ASSERT_NE(s, nullptr);
  Frames(1);
  s->InvokeRepeating("Tick", 0.5f, 0.5f);
  s->StartCoroutine(s->Later());
  Ref<Singleton> ref(s);

  engine.LoadScene("MainMenu");
  Frames(1);
  engine.LoadScene("GamePlay");
  Frames(1);
  // Stops the test before the raw pointer s is used, which would dangle if the object had gone
  // with its scene.
  ASSERT_TRUE(ref);
  EXPECT_EQ(engine.Find("Button"), nullptr);
  EXPECT_NE(engine.Find("Interstitial"), nullptr) << "children go with their kept root";
  EXPECT_EQ(&engine.Find("Interstitial")->scene(), &engine.keptScene());
  EXPECT_EQ(s->awakes, 1);
  EXPECT_EQ(s->starts, 1);
  Seconds(1);
  // The two load frames and this second stay short of 1.5 seconds, so "Tick" has fired at 0.5 and
  // 1.0 and Later has added one: 2 + 1 = 3.
  EXPECT_EQ(s->ticks, 3) << "two repeats and the routine, across both loads";
}

TEST_F(SceneTest, AnObjectParentedUnderAKeptObjectGoesWithIt) {
  engine.LoadSceneNow("MainMenu");
  GameObject& keeper = engine.CreateObject("Keeper");
  engine.DontDestroyOnLoad(keeper);
  GameObject& banner = engine.CreateObject("Banner");
  banner.transform().SetParent(&keeper.transform());
  // Covers the second way in: the banner was re-parented under the keeper, while this copy is
  // created there directly.
  GameObject& copy = engine.Instantiate(banner, &keeper.transform());
  // Follows this very copy across the load, where a lookup by name could not tell which object it
  // had found.
  Ref<GameObject> copyRef(copy);
  engine.LoadScene("GamePlay");
  Frames(1);
  EXPECT_NE(engine.Find("Keeper"), nullptr) << "a scene load never takes a kept object";
  EXPECT_NE(engine.Find("Banner"), nullptr);
  EXPECT_TRUE(copyRef);
}

TEST_F(SceneTest, AKeptObjectParentedIntoTheSceneGoesWithTheScene) {
  engine.LoadSceneNow("MainMenu");
  GameObject& kept = engine.CreateObject("Sticker");
  engine.DontDestroyOnLoad(kept);
  // Parenting works in the other direction too: under MenuCamera the object belongs to the loaded
  // scene again and loses its protection.
  kept.transform().SetParent(&engine.Find("MenuCamera")->transform());
  engine.LoadScene("GamePlay");
  Frames(1);
  EXPECT_EQ(engine.Find("Sticker"), nullptr);
  // The kept scene must not hold on to an entry for an object that has moved out and been
  // destroyed.
  EXPECT_TRUE(engine.keptScene().objects().empty());
}

}  // namespace
}  // namespace ws
