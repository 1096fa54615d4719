/*
 * Runs a live engine through scene loads, frames and destruction, and checks which component
 * callbacks ran, how often and in what order. A test sets up objects directly or in a registered
 * scene builder, advances time with Frames or RunFrame, then reads counters on its components or
 * the journal the probes share. Effects of SetActive, SetParent and Instantiate are checked
 * straight after the call, while Start, Update and destruction need a frame. Where the journal is
 * compared as a whole, a warm-up frame and a clear come first, so that it holds just the calls
 * under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "Probes.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Engine.h"

namespace ws {
namespace {

using test::EngineTest;
using test::Journal;
using test::Probe;

// Reads in Awake a field that the builder sets after AddComponent.
class Configured : public Component {
 public:
  float speed = 1.0f;
  // Differs from both the default 1.0 and the builder's 7.5, so a failure shows whether Awake was
  // skipped or ran too early.
  float speedSeenInAwake = -1.0f;
  bool partnerFoundInAwake = false;
  void Awake() override {
    speedSeenInAwake = speed;
    partnerFoundInAwake = engine().Find("Partner") != nullptr;
  }
};

class LifecycleTest : public test::WithJournal, public EngineTest {
 protected:
  // The name serves as object name and journal label alike, so a lookup of "Lid" and a line such
  // as "Lid.OnDisable" refer to the same probe.
  Probe& MakeProbe(const char* name, Transform* parent = nullptr) {
    return engine.CreateObject(name, parent).AddComponent<Probe>(journal, name);
  }
};

TEST_F(LifecycleTest, AwakeWaitsUntilTheBuilderReturns) {
  engine.sceneManager().Register("Site", [](Engine& e, Scene&) {
    Configured& c = e.CreateObject("Digger").AddComponent<Configured>();
    EXPECT_FALSE(c.awoken());
    c.speed = 7.5f;
    e.CreateObject("Partner");  // made after the component, still visible to its Awake
  });
  // Runs the builder and then the pending Awake calls before it returns, without a frame. That is
  // why Awake sees 7.5 and finds the partner while Start is still due.
  engine.LoadSceneNow("Site");
  Configured* c = engine.Find("Digger")->GetComponent<Configured>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->awoken());
  EXPECT_EQ(c->speedSeenInAwake, 7.5f);
  EXPECT_TRUE(c->partnerFoundInAwake);
  EXPECT_FALSE(c->started()) << "Start waits for the first frame";
  Frames(1);
  EXPECT_TRUE(c->started());
}

TEST_F(LifecycleTest, StartRunsOnceAcrossDeactivationAndDisabling) {
  Probe& p = MakeProbe("P");
  Frames(2);
  p.gameObject().SetActive(false);
  Frames(2);
  p.gameObject().SetActive(true);
  // Off and on again between two frames: both callbacks are still delivered, though no frame sees
  // the component disabled.
  p.SetEnabled(false);
  p.SetEnabled(true);
  Frames(2);
  EXPECT_EQ(p.awakes, 1);
  EXPECT_EQ(p.starts, 1);
  // One enable at creation, one from SetActive(true) and one from SetEnabled(true); the two
  // disables come from SetActive(false) and SetEnabled(false).
  EXPECT_EQ(p.enables, 3);
  EXPECT_EQ(p.disables, 2);
  // Two frames before the deactivation plus two after the return; the pair in between adds
  // nothing.
  EXPECT_EQ(p.updates, 4) << "no updates while inactive";
}

TEST_F(LifecycleTest, ADisabledComponentAwakesButStartsOnlyOnceEnabled) {
  engine.sceneManager().Register(
      "S", [this](Engine& e, Scene&) { e.CreateObject("P").AddComponent<Probe>(journal, "P").SetEnabled(false); });
  engine.LoadSceneNow("S");
  Probe& p = *engine.Find("P")->GetComponent<Probe>();
  // SetEnabled(false) ran inside the builder, ahead of the Awake pass, so OnEnable is held back
  // while Awake is not.
  EXPECT_EQ(p.awakes, 1);
  EXPECT_EQ(p.enables, 0);
  Frames(3);
  EXPECT_EQ(p.starts, 0);
  EXPECT_EQ(p.updates, 0);
  p.SetEnabled(true);
  // One frame is enough for both Start and the first Update.
  Frames(1);
  EXPECT_EQ(p.starts, 1);
  EXPECT_EQ(p.updates, 1);
}

TEST_F(LifecycleTest, ActiveStatePropagatesDownTheHierarchy) {
  GameObject& root = engine.CreateObject("Root");
  GameObject& mid = engine.CreateObject("Mid", &root.transform());
  root.SetActive(false);
  Probe& leaf = MakeProbe("Leaf", &mid.transform());
  // activeSelf is the object's own flag, while activeInHierarchy also needs its ancestors to be
  // active; here Root alone blocks it.
  EXPECT_TRUE(leaf.gameObject().activeSelf());
  EXPECT_FALSE(leaf.gameObject().activeInHierarchy());
  EXPECT_EQ(leaf.awakes, 0) << "no Awake before the object is first active";
  Frames(2);
  EXPECT_EQ(leaf.updates, 0);

  // Mid is switched off before Root is switched on, so the leaf passes from one blocking ancestor
  // to another without being active in between, and must get no callback.
  mid.SetActive(false);
  root.SetActive(true);
  EXPECT_FALSE(leaf.gameObject().activeInHierarchy()) << "an inactive ancestor still holds it";
  EXPECT_EQ(leaf.awakes, 0);
  // Removes the last block: Awake and OnEnable reach the leaf inside this call, with no frame run.
  mid.SetActive(true);
  EXPECT_TRUE(leaf.gameObject().activeInHierarchy());
  EXPECT_EQ(leaf.awakes, 1);
  EXPECT_EQ(leaf.enables, 1);

  // Re-parenting under an inactive object deactivates; back out reactivates.
  GameObject& shelf = engine.CreateObject("Shelf");
  shelf.SetActive(false);
  leaf.transform().SetParent(&shelf.transform());
  EXPECT_FALSE(leaf.gameObject().activeInHierarchy());
  EXPECT_EQ(leaf.disables, 1);
  // Back at the top level the leaf is enabled a second time, but awakes stays at 1 because Awake
  // is not repeated on reactivation.
  leaf.transform().SetParent(nullptr);
  EXPECT_TRUE(leaf.gameObject().activeInHierarchy());
  EXPECT_EQ(leaf.awakes, 1);
  EXPECT_EQ(leaf.enables, 2);
}

TEST_F(LifecycleTest, InactiveObjectsAreOutOfLookupsUnlessAsked) {
  GameObject& hidden = engine.CreateObject("Hidden");
  hidden.AddComponent<Probe>(journal, "Hidden");
  hidden.SetActive(false);
  EXPECT_EQ(engine.Find("Hidden"), nullptr);
  // The extra argument widens the search to inactive objects. Without it, a null result can mean
  // either absent or inactive.
  EXPECT_EQ(engine.Find("Hidden", true), &hidden);
  EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
  EXPECT_NE(engine.FindObjectOfType<Probe>(true), nullptr);
}

TEST_F(LifecycleTest, DestroyHappensAtTheEndOfTheFrame) {
  struct Destroyer : Component {
    Ref<GameObject> target;
    bool foundAfterDestroy = false;
    bool refAfterDestroy = false;
    void Update() override {
      // Idle until the test sets a target, and idle again once the target is gone, because a Ref
      // to a destroyed object tests false.
      if (!target) return;
      // Only queues the object, so the two reads that follow still see it from within the same
      // Update.
      engine().Destroy(*target);
      foundAfterDestroy = engine().Find("Crate") != nullptr;
      refAfterDestroy = static_cast<bool>(target);
    }
  };
  Probe& crate = MakeProbe("Crate");
  Probe& lid = MakeProbe("Lid", &crate.transform());
  crate.recordTicks = lid.recordTicks = false;
  Ref<GameObject> crateRef(crate.gameObject());
  Ref<Probe> lidRef(lid);
  Destroyer& d = engine.CreateObject("D").AddComponent<Destroyer>();
  // Lets Start run now; otherwise its lines would land in the journal that is compared at the end.
  Frames(1);
  journal.clear();
  d.target = crateRef;
  Frames(1);
  EXPECT_TRUE(d.foundAfterDestroy) << "still there for the rest of the frame";
  EXPECT_TRUE(d.refAfterDestroy);
  EXPECT_FALSE(crateRef);
  // Destroying the parent object also empties a Ref to a component on its child.
  EXPECT_FALSE(lidRef);
  EXPECT_EQ(engine.Find("Crate"), nullptr);
  EXPECT_EQ(engine.Find("Lid"), nullptr);
  // Children go first, each disabled before it is destroyed.
  EXPECT_EQ(journal, (Journal{"Lid.OnDisable", "Lid.OnDestroy", "Crate.OnDisable", "Crate.OnDestroy"}));
}

// Counts its frames; the quiet kind overrides nothing and leaves the update
// lists in its first frame.
class Counter : public Component {
 public:
  int updates = 0, fixedUpdates = 0;
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
};
class Quiet : public Component {};

TEST_F(LifecycleTest, DestroyingAnyMixOfComponentsLeavesTheRestInEveryList) {
  // Counters, quiet ones and disabled (never started) ones, interleaved.
  std::vector<Component*> all;
  // Numbers 0, 3, 6, 9 get a running Counter, 1, 4, 7, 10 a Quiet and 2, 5, 8, 11 a disabled
  // Counter. The vector holds raw pointers, so an entry must not be dereferenced once its object
  // has been destroyed.
  for (int i = 0; i < 12; ++i) {
    GameObject& go = engine.CreateObject("Thing" + std::to_string(i));
    if (i % 3 == 0) all.push_back(&go.AddComponent<Counter>());
    if (i % 3 == 1) all.push_back(&go.AddComponent<Quiet>());
    if (i % 3 == 2) {
      Counter& waiting = go.AddComponent<Counter>();
      waiting.SetEnabled(false);
      all.push_back(&waiting);
    }
  }
  engine.RunFrames(2, 0.02);
  // Destroyed in an order unlike the order they came in, over two frames,
  // plus one made and destroyed in the same frame.
  Counter& brief = engine.CreateObject("Brief").AddComponent<Counter>();
  // Takes two quiet ones (4, 7), a running one (0) and a waiting one (11), so removal is exercised
  // for each kind within one frame.
  for (int i : {4, 0, 11, 7}) engine.Destroy(all[i]->gameObject());
  engine.Destroy(brief.gameObject());
  engine.RunFrame(0.02);
  for (int i : {2, 9, 5}) engine.Destroy(all[i]->gameObject());
  engine.RunFrame(0.02);

  std::vector<Component*> survivors;
  for (int i : {1, 3, 6, 8, 10}) survivors.push_back(all[i]);
  // Vector equality checks order as well as membership: the five left out of twelve must keep
  // their creation order.
  EXPECT_EQ(engine.components(), survivors);
  // Counters 3 and 6 keep counting; the waiting one (8) starts once enabled.
  auto& three = static_cast<Counter&>(*all[3]);
  const int before = three.updates;
  static_cast<Counter&>(*all[8]).SetEnabled(true);
  // Three frames give number 3 three more updates and number 8 its first three, counting the frame
  // in which it starts.
  engine.RunFrames(3, 0.02);
  EXPECT_EQ(three.updates, before + 3);
  EXPECT_EQ(static_cast<Counter&>(*all[6]).fixedUpdates, three.fixedUpdates);
  EXPECT_EQ(static_cast<Counter&>(*all[8]).updates, 3);
  EXPECT_EQ(engine.components(), survivors);
}

TEST_F(LifecycleTest, DestroyTwiceAndDestroyInOnDestroyAreSafe) {
  struct Chained : Component {
    Ref<GameObject> next;
    void OnDestroy() override {
      // Queues another object while the destruction pass is already running, so that pass must
      // pick up late additions for B to vanish in the same frame.
      if (next) engine().Destroy(*next);
    }
  };
  GameObject& a = engine.CreateObject("A");
  GameObject& b = engine.CreateObject("B");
  a.AddComponent<Chained>().next = &b;
  engine.Destroy(a);
  // The object is still queued from the call before; the second request must not destroy it twice.
  engine.Destroy(a);
  Frames(1);
  EXPECT_EQ(engine.Find("A"), nullptr);
  EXPECT_EQ(engine.Find("B"), nullptr) << "destroyed from OnDestroy, in the same frame";
}

// Copies of these carry references; Instantiate remaps the ones into the tree.
class Arm : public Component {
 public:
  Ref<GameObject> bucket;
  Ref<Transform> tip;
  Ref<Probe> probe;
  Ref<GameObject> ground;  // outside the copied tree: stays as is
  float limit = 0.0f;
  // The clone starts with the original's references, so it points into the original tree until
  // RemapReferences has run on it.
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  // Each reference field has to be passed to the map; one left out would keep pointing at the
  // original after a copy. A target with no counterpart in the map, such as ground, is left
  // unchanged.
  void RemapReferences(const CloneMap& map) override {
    map.Remap(bucket);
    map.Remap(tip);
    map.Remap(probe);
    map.Remap(ground);
  }
};

// Has no Clone override, which makes Instantiate drop it with a log line instead of copying it.
class NotCopyable : public Component {};

TEST_F(LifecycleTest, InstantiateCopiesTheTreeAndRemapsReferencesIntoTheCopy) {
  GameObject& ground = engine.CreateObject("Ground");
  GameObject& rig = engine.CreateObject("Rig");
  rig.tag = "Excavator";
  rig.transform().SetPosition({5, 0, 5});
  rig.transform().SetLocalEulerAngles({0, 90, 0});
  GameObject& bucket = engine.CreateObject("Bucket", &rig.transform());
  bucket.transform().SetLocalPosition({0, 1, 2});
  bucket.transform().SetLocalEulerAngles({-10, 0, 0});
  GameObject& tip = engine.CreateObject("Tip", &bucket.transform());
  GameObject& spare = engine.CreateObject("Spare", &rig.transform());
  spare.SetActive(false);
  Probe& probe = bucket.AddComponent<Probe>(journal, "Probe");
  bucket.AddComponent<NotCopyable>();
  Arm& arm = rig.AddComponent<Arm>();
  arm.bucket = &bucket;
  arm.tip = &tip.transform();
  arm.probe = &probe;
  arm.ground = &ground;
  arm.limit = 42.0f;
  // Gives the original its Start before the copy is made, so a Start recorded later can only come
  // from the copy.
  Frames(1);
  journal.clear();

  GameObject& copy = engine.Instantiate(rig);
  Arm* copiedArm = copy.GetComponent<Arm>();
  ASSERT_NE(copiedArm, nullptr);
  ASSERT_EQ(copy.transform().childCount(), 2);
  // Children keep their order in the copy: index 0 is Bucket and index 1 is Spare.
  GameObject& copiedBucket = copy.transform().GetChild(0)->gameObject();
  EXPECT_NE(&copiedBucket, &bucket);
  EXPECT_EQ(copiedBucket.name, "Bucket");
  EXPECT_EQ(copy.tag, "Excavator");
  EXPECT_EQ(copiedArm->bucket.get(), &copiedBucket);
  EXPECT_EQ(copiedArm->tip.get(), copiedBucket.transform().GetChild(0));
  EXPECT_EQ(copiedArm->probe.get(), copiedBucket.GetComponent<Probe>());
  EXPECT_EQ(copiedArm->ground.get(), &ground);
  EXPECT_EQ(copiedArm->limit, 42.0f);
  // The original is untouched.
  EXPECT_EQ(arm.bucket.get(), &bucket);
  // Pose: the copy stands where the original stands; children keep their local
  // pose and their Euler angles as set.
  EXPECT_NEAR(glm::distance(copy.transform().position(), rig.transform().position()), 0.0f, 1e-5f);
  EXPECT_EQ(copiedBucket.transform().localPosition(), Vec3(0, 1, 2));
  // The -10 set above reads back as -10 + 360 = 350.
  EXPECT_EQ(copiedBucket.transform().localEulerAngles(), Vec3(350, 0, 0));
  // Active state and lifecycle: runtime state starts fresh.
  EXPECT_FALSE(copy.transform().GetChild(1)->gameObject().activeSelf());
  EXPECT_EQ(journal, (Journal{"Probe.Awake", "Probe.OnEnable"})) << "the copy wakes at once, the original not again";
  // The source probe has already started, so this shows that the started flag is not carried over.
  EXPECT_FALSE(copiedBucket.GetComponent<Probe>()->started());
  EXPECT_EQ(copiedBucket.GetComponent<NotCopyable>(), nullptr);
  EXPECT_TRUE(engine.log().Contains("Instantiate: " + bucket.GetComponent<NotCopyable>()->typeName() +
                                    " cannot be copied and was left out"));
  Frames(1);
  // Counts one kind of line instead of comparing the journal, because both probes share the label
  // "Probe" and also record their ticks in this frame.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Probe.Start"), 1);
  EXPECT_TRUE(copiedBucket.GetComponent<Probe>()->started());
}

TEST_F(LifecycleTest, InstantiateUnderAParentKeepsTheLocalPose) {
  GameObject& holder = engine.CreateObject("Holder");
  holder.transform().SetPosition({100, 0, 0});
  GameObject& pipe = engine.CreateObject("Pipe");
  pipe.transform().SetLocalPosition({1, 2, 3});
  GameObject& copy = engine.Instantiate(pipe, &holder.transform());
  EXPECT_EQ(copy.transform().parent(), &holder.transform());
  // The holder's offset must not be compensated: the copy keeps (1, 2, 3) relative to it and so
  // stands at x = 101 in the world.
  EXPECT_EQ(copy.transform().localPosition(), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace ws
