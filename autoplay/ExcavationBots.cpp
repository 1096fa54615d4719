// Bots for the excavator missions: mission 1 (dig, dump, park, walk the worker
// into the bulldozer's hand, park the bulldozer, work), mission 2 (the magnet
// crane's arm works like the excavator's: carry the pipe onto the bridge, park,
// then the same hand-over) and mission 6 (five dig-and-dump cycles on the
// layered dig spot), each a script that reads top to bottom like the mission. Every target is read from the scene as
// the bot goes; only the player's controls are used.
#include <algorithm>
#include <cmath>
#include <memory>

#include "autoplay/BotSteps.h"
#include "autoplay/MissionBots.h"
#include "autoplay/SceneQuery.h"
#include "autoplay/Script.h"
#include "autoplay/Skills.h"
#include "game/common/ControlAxes.h"
#include "game/excavation/BuldozerHandMechanim.h"
#include "game/excavation/Digging.h"
#include "game/excavation/ExcavatorControl.h"
#include "game/excavation/Parking.h"
#include "game/flow/LevelStartingMechanism.h"
#include "game/pipework/PipeMechanismL2.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace ws::autoplay {

namespace {

struct BotTuning {
  double findSeconds = 10.0;
  double driveSeconds = 180.0;
  double armSeconds = 40.0;
  double loadSeconds = 10.0;
  double dumpSeconds = 20.0;
  double walkSeconds = 120.0;
  double workButtonSeconds = 20.0;
  double completeSeconds = 30.0;
  int reachAttempts = 4;
  // Travel height of the bucket above the excavator's root.
  float carryHeight = 3.0f;
  // Metres the excavator may stand off the arm's reach: the arm makes up the
  // first attempt's slack (so a swing to a place beside it needs no drive), a
  // later attempt stands where the arm's last reach says.
  float firstReachSlack = 1.5f;
  float reachTolerance = 0.4f;
  float swingMargin = 20.0f;  // degrees kept clear of the swing's limits
  float passBy = 3.0f;        // metres off a point driven through
  float loadedAngle = Digging::kLoadedAngle;
  int layers = Digging::kLayersMission6;
  // The crane carries the pipe this high over its root, clear of the bridge,
  // and lowers it to this far above the bridge's slab.
  float pipeCarryHeight = 6.0f;
  float pipeAboveSlab = 1.0f;
  // Mission 2's way from the depot to the site (x, z): out of the east gate, down road B.
  std::vector<Vec2> craneToSite{{122.0f, 112.5f}, {129.5f, 105.0f}, {130.0f, 92.0f}, {124.0f, 88.0f}};
  // Swung out north of the bridge, so the crane can come round onto its place's
  // axis (the last leg, from the place's near end, runs along it).
  std::vector<Vec2> craneToParking{{119.0f, 90.0f}};
};
const BotTuning kTune;

constexpr const char* kDigTag = "DigArea";
constexpr const char* kDumpTag = "GravelPlace";
constexpr const char* kWorkerTag = "Player";

// The excavator as the bots see it.
struct Excavator {
  Ref<GameObject> root;
  Ref<ExcavatorControl> control;
  Ref<Digging> digging;
  Ref<GameObject> tool;  // what the arm brings to the target when there is no bucket (the magnet, a load)

  std::optional<Vec3> Bucket() const {
    if (tool) return CenterOf(*tool);
    const Digging* d = digging.get();
    if (!d) return std::nullopt;
    for (Collider* c : d->gameObject().GetComponents<Collider>())
      if (c->enabled()) return ColliderCenter(*c);
    return d->transform().position();
  }
  Vec3 Pivot() const {
    const ExcavatorControl* c = control.get();
    if (c && c->body) return c->body->position();
    return root ? root->transform().position() : Vec3(0.0f);
  }
  float Reach() const {
    const auto b = Bucket();
    return b ? FlatDistance(Pivot(), *b) : 0.0f;
  }
  std::vector<ArmJoint> Joints(bool swing) const {
    std::vector<ArmJoint> out;
    const ExcavatorControl* c = control.get();
    if (!c) return out;
    if (swing) out.push_back({"ExcvatorBody", c->body, c->bodyvalue, 1, c->minBody, c->maxBody});
    out.push_back({"ExcvatorArm", c->lBow, c->value, 0, c->minLBow, c->maxLBow});
    out.push_back({"ExcvatorForeArm", c->arm, c->value, 0, c->minArm, c->maxArm});
    return out;
  }
  // How far off the heading the swing can bring the bucket, with a margin.
  float SwingReach() const {
    const ExcavatorControl* c = control.get();
    if (!c) return 0.0f;
    return std::max(0.0f, std::min(std::abs(c->minBody), std::abs(c->maxBody)) - kTune.swingMargin);
  }
  bool Frozen() const {
    const Rigidbody* rb = root ? root->GetComponent<Rigidbody>() : nullptr;
    return rb && rb->constraints() != RigidbodyConstraints::None;
  }
  // The bucket has finished curling in with its load.
  bool Loaded() const {
    const Digging* d = digging.get();
    return d && std::abs(DeltaAngle(d->transform().localEulerAngles().x, kTune.loadedAngle)) < 0.5f;
  }
};

using ExcavatorPtr = std::shared_ptr<const Excavator>;
using Target = std::function<std::optional<Vec3>()>;
using Condition = std::function<bool(BotContext&)>;

ExcavatorPtr FindExcavator(Engine& engine) {
  auto x = std::make_shared<Excavator>();
  if (const auto* start = engine.FindObjectOfType<LevelStartingMechanism>()) x->root = start->Excavator;
  if (!x->root) {
    // A scene without the start-up links: the vehicle carrying the excavator's arm.
    if (auto* control = engine.FindObjectOfType<ExcavatorControl>()) x->root = control->gameObject();
  }
  if (GameObject* root = x->root.get()) {
    x->control = root->GetComponentInChildren<ExcavatorControl>(true);
    x->digging = root->GetComponentInChildren<Digging>(true);
  }
  return x;
}

// The dig volume to dig now: of the live "DigArea" volumes the outermost, since
// nested layers lie inside one another.
Target OutermostDigArea(Engine& engine) {
  Engine* e = &engine;
  return [e]() -> std::optional<Vec3> {
    for (GameObject* o : FindActiveWithTag(*e, kDigTag)) {
      if (!HasLiveCollider(*o)) continue;
      bool inner = false;
      for (const Transform* p = o->transform().parent(); p && !inner; p = p->parent())
        inner = p->gameObject().CompareTag(kDigTag) && HasLiveCollider(p->gameObject());
      if (!inner) return CenterOf(*o);
    }
    return std::nullopt;
  };
}

// The live dump place of the mission in play.
Target ActiveDumpPlace(Engine& engine) {
  Engine* e = &engine;
  return [e]() -> std::optional<Vec3> {
    for (GameObject* o : FindActiveWithTag(*e, kDumpTag))
      if (HasLiveCollider(*o)) return CenterOf(*o);
    return std::nullopt;
  };
}

TaskPtr WaitForExcavator(ExcavatorPtr x) {
  return Make<WaitUntil>("wait for the excavator's controls",
                         WaitUntil::Check([x](BotContext&) -> std::optional<TaskResult> {
                           if (!x->root) return TaskResult::Fail("the excavator is gone");
                           if (DriverControl(x->root) && !x->Frozen()) return TaskResult::Done();
                           return std::nullopt;
                         }),
                         kTune.findSeconds);
}

// The bucket has curled in with its load.
TaskPtr WaitForLoad(ExcavatorPtr x) {
  return Make<WaitUntil>(
      "wait for the load", [x](BotContext&) { return x->Loaded(); }, kTune.loadSeconds);
}

// Raises the bucket to carrying height (as far as the boom and arm go).
TaskPtr Lift(ExcavatorPtr x, float carryHeight = kTune.carryHeight) {
  ArmGoal g;
  g.joints = x->Joints(false);
  g.tool = [x] { return x->Bucket(); };
  g.cost = [x, carryHeight](Vec3 p) -> std::optional<float> {
    if (!x->root) return std::nullopt;
    const float shortBy = std::max(0.0f, x->root->transform().position().y + carryHeight - p.y);
    return shortBy * shortBy;
  };
  g.settleIsDone = true;
  g.settleFrames = 3;
  g.alsoHold = {{DriveAxis::kHandbrake, 1.0f}};
  return Make<MoveArm>("lift the bucket", std::move(g), kTune.armSeconds);
}

// Drives the excavator until the target is at the arm's present reach in front
// of it, then works swing, boom and arm to put the bucket into the target
// until `reached` holds. If the arm cannot get there from where the excavator
// stopped, the reach it did get to becomes the next drive's stand-off.
Routine PutBucketInto(std::string what, ExcavatorPtr x, Target target, Condition reached) {
  for (int attempt = 1;; ++attempt) {
    if (attempt > 1) Script::Current().Note("attempt " + std::to_string(attempt));
    StepResult r;
    {
      const StepName reach = Named("reach " + what);
      DriveGoal d;
      d.vehicle = [x] { return x->root.get(); };
      d.target = target;
      d.reference = [x] { return x->Pivot(); };
      d.standOff = x->Reach();  // as the arm stands now
      // The arm makes up the first attempt's slack; a later one stands where the last reach says.
      d.tolerance = attempt == 1 ? kTune.firstReachSlack : kTune.reachTolerance;
      d.maxBearing = x->SwingReach();
      d.doneWhen = reached;
      TaskPtr drive = Make<DriveTo>("drive within reach of " + what, std::move(d), kTune.driveSeconds);
      r = co_await Try(drive);
      if (r) {
        ArmGoal g;
        g.joints = x->Joints(true);
        g.tool = [x] { return x->Bucket(); };
        g.cost = [target](Vec3 p) -> std::optional<float> {
          const auto t = target();
          if (!t) return std::nullopt;
          return glm::dot(p - *t, p - *t);
        };
        g.until = reached;
        g.alsoHold = {{DriveAxis::kHandbrake, 1.0f}};
        g.describe = [x, target] {
          const auto b = x->Bucket();
          const auto t = target();
          return b && t ? "bucket " + FormatMetres(glm::distance(*b, *t)) + " from the target" : std::string();
        };
        TaskPtr lower = Make<MoveArm>("lower the bucket into " + what, std::move(g), kTune.armSeconds);
        r = co_await Try(lower);
      }
    }
    if (r) co_return;
    const std::string why = "reach " + what + ": " + r.why;
    if (attempt >= kTune.reachAttempts) {
      const std::string gaveUp = "gave up after " + std::to_string(kTune.reachAttempts) + " attempts; last: " + why;
      co_await Fail(gaveUp);
    }
    Script::Current().Note(why);
  }
}

TaskPtr BringBucketTo(const std::string& what, ExcavatorPtr x, Target target, Condition reached) {
  return MakeScript("put the bucket into " + what, PutBucketInto, what, std::move(x), std::move(target),
                    std::move(reached));
}

TaskPtr DriveOnto(const std::string& what, std::function<GameObject*()> vehicle, std::function<Ref<GameObject>()> place,
                  Condition parked) {
  // A guided place's trigger is off until the vehicle is on it: aim at the place itself.
  return ParkOn(
      what, std::move(vehicle),
      [place]() -> std::optional<Vec3> {
        const Ref<GameObject> p = place();
        if (!Active(p) || ParkingTaken(p)) return std::nullopt;
        return CenterOf(*p);
      },
      std::move(parked), kTune.driveSeconds);
}

// Through a point that moves with the scene, without stopping there.
TaskPtr PassBy(const std::string& what, std::function<GameObject*()> vehicle, Target point, Condition done) {
  DriveGoal d;
  d.vehicle = std::move(vehicle);
  d.target = std::move(point);
  d.tolerance = kTune.passBy;
  d.stop = false;
  d.doneWhen = std::move(done);
  return Make<DriveTo>("pass " + what, std::move(d), kTune.driveSeconds);
}

Ref<GameObject> ParkingOf(const Ref<Digging>& digging) { return digging ? digging->Parking : Ref<GameObject>(); }

// From the first vehicle's parking on, missions 1 and 2 alike: walk the worker
// into the bulldozer's hand, drive the bulldozer onto its place, work.
Routine RideToTheLeak(std::function<GameObject*()> worker, Ref<BuldozerHandMechanim> hand, Ref<GameObject> buldozer,
                      std::function<Ref<GameObject>()> buldozerParking) {
  TaskPtr step = Make<WaitUntil>(
      "wait for the worker", [worker](BotContext&) { return worker() && worker()->activeInHierarchy(); },
      kTune.findSeconds);
  co_await step;
  WalkGoal w;
  w.walker = worker;
  w.target = [hand]() -> std::optional<Vec3> {
    if (!hand) return std::nullopt;
    return CenterOf(hand->gameObject());
  };
  w.tolerance = 0.05f;
  w.doneWhen = [buldozer](BotContext&) { return DriverControl(buldozer); };
  step = Make<WalkTo>("walk into the bulldozer's hand", std::move(w), kTune.walkSeconds);
  co_await step;

  step = Make<WaitUntil>(
      "wait for the bulldozer's controls", [buldozer](BotContext&) { return DriverControl(buldozer); },
      kTune.findSeconds);
  co_await step;
  step = DriveOnto(
      "the bulldozer's parking place", [buldozer] { return buldozer.get(); }, buldozerParking,
      [buldozerParking](BotContext&) { return ParkingTaken(buldozerParking()); });
  co_await step;
  step = Make<PressButton>(
      "press the work button",
      [buldozerParking]() -> std::string {
        const Parking* p = buldozerParking() ? buldozerParking()->GetComponent<Parking>() : nullptr;
        return p && p->WorkBtn ? p->WorkBtn->name : std::string();
      },
      kTune.workButtonSeconds);
  co_await step;
  step = WaitForCompletion(kTune.completeSeconds);
  co_await step;
}

// What mission 1's bot plays with, found in the scene when it starts.
struct Mission1Site {
  Engine* engine = nullptr;
  ExcavatorPtr x;
  Ref<BuldozerHandMechanim> hand;
  Ref<GameObject> buldozer;

  Ref<GameObject> DumpPlace() const { return x->digging ? x->digging->GravelPlace : Ref<GameObject>(); }
  Ref<GameObject> ExcavatorParking() const { return ParkingOf(x->digging); }
  Ref<GameObject> BuldozerParking() const { return hand ? hand->Parking : Ref<GameObject>(); }
  GameObject* Worker() const {
    const Ref<GameObject> parking = ExcavatorParking();
    if (const Parking* p = parking ? parking->GetComponent<Parking>() : nullptr; p && p->Worker) return p->Worker.get();
    const auto players = FindActiveWithTag(*engine, kWorkerTag);
    return players.empty() ? nullptr : &players.front()->transform().root().gameObject();
  }
};

// Dig the pit open, dump the spoil, park; walk the worker into the basket;
// drive the bulldozer to the leak and work.
Routine PlayMission1(Mission1Site m) {
  const ExcavatorPtr x = m.x;
  const Ref<Digging> digging = x->digging;
  const auto dumpPlace = [m] { return m.DumpPlace(); };
  const auto excavatorParking = [m] { return m.ExcavatorParking(); };
  const auto buldozerParking = [m] { return m.BuldozerParking(); };
  const Ref<GameObject> buldozer = m.buldozer;

  TaskPtr step = WaitForExcavator(x);
  co_await step;
  step = BringBucketTo("the dig area", x, OutermostDigArea(*m.engine),
                       [digging](BotContext&) { return digging && digging->digDone(); });
  co_await step;
  step = WaitForLoad(x);
  co_await step;
  step = Lift(x);
  co_await step;
  step = BringBucketTo(
      "the dump place", x, [dumpPlace] { return LiveCenter(dumpPlace()); },
      [dumpPlace, excavatorParking](BotContext&) {
        // The highlight goes out as the bucket tips.
        const Ref<GameObject> place = dumpPlace();
        const MeshRenderer* r = place ? place->GetComponent<MeshRenderer>() : nullptr;
        return (r && !r->enabled()) || Active(excavatorParking());
      });
  co_await step;
  step = Make<WaitUntil>(
      "wait for the dump", [excavatorParking](BotContext&) { return Active(excavatorParking()); }, kTune.dumpSeconds);
  co_await step;
  step = Lift(x);
  co_await step;
  step = DriveOnto(
      "the excavator's parking place", [x] { return x->root.get(); }, excavatorParking,
      [excavatorParking](BotContext&) { return ParkingTaken(excavatorParking()); });
  co_await step;

  step = MakeScript(
      "the worker's ride to the leak", RideToTheLeak, [m] { return m.Worker(); }, m.hand, buldozer,
      std::function<Ref<GameObject>()>(buldozerParking));
  co_await step;
}

// What mission 2's bot plays with: the crane's arm with the magnet as its tool,
// the same arm with the hanging pipe as its tool, the pipe's place and the
// parking places.
struct Mission2Site {
  ExcavatorPtr crane;    // the magnet leads
  ExcavatorPtr loaded;   // the hanging pipe leads
  Ref<GameObject> pipe;  // its PipeMechanismL2
  Ref<GameObject> place;
  Ref<GameObject> craneParking;
  Ref<BuldozerHandMechanim> hand;
  Ref<GameObject> buldozer;
  Ref<Transform> magnet;
};

bool PipePlaced(const Ref<GameObject>& place) {
  const MeshRenderer* r = place ? place->GetComponent<MeshRenderer>() : nullptr;
  return r && !r->enabled();
}

// Drive to the pipe, take it on the magnet, lift it over the bridge, lower it
// onto the place, park the crane; then the worker's ride to the leak.
Routine PlayMission2(Mission2Site m) {
  const ExcavatorPtr crane = m.crane;
  const Ref<GameObject> pipe = m.pipe;
  const Ref<GameObject> place = m.place;
  const Ref<Transform> magnet = m.magnet;
  const Condition carried = [pipe, magnet](BotContext&) {
    return pipe && magnet && pipe->transform().parent() == magnet.get();
  };
  const Condition placed = [place](BotContext&) { return PipePlaced(place); };

  TaskPtr step = WaitForExcavator(crane);
  co_await step;
  step = DriveThrough(
      "the site", [crane] { return crane->root.get(); }, kTune.craneToSite, carried, kTune.driveSeconds);
  co_await step;
  step = BringBucketTo(
      "the pipe", crane, [pipe] { return LiveCenter(pipe); }, carried);
  co_await step;
  step = Lift(m.loaded, kTune.pipeCarryHeight);
  co_await step;
  step = BringBucketTo(
      "the pipe bridge", m.loaded,
      [place]() -> std::optional<Vec3> {
        if (!place || PipePlaced(place)) return std::nullopt;
        return place->transform().position() + Vec3(0.0f, kTune.pipeAboveSlab, 0.0f);
      },
      placed);
  co_await step;
  step = Lift(crane);
  co_await step;
  const Ref<GameObject> parking = m.craneParking;
  const Condition craneParked = [parking](BotContext&) { return ParkingTaken(parking); };
  step = DriveThrough(
      "round to the crane's parking place", [crane] { return crane->root.get(); }, kTune.craneToParking, craneParked,
      kTune.driveSeconds);
  co_await step;
  step = PassBy(
      "the near end of the crane's parking place", [crane] { return crane->root.get(); },
      [parking] { return PlaceEntry(parking); }, craneParked);
  co_await step;
  step = DriveOnto(
      "the crane's parking place", [crane] { return crane->root.get(); }, [parking] { return parking; }, craneParked);
  co_await step;
  const Ref<BuldozerHandMechanim> hand = m.hand;
  const Ref<GameObject> worker =
      parking->GetComponent<Parking>() ? parking->GetComponent<Parking>()->Worker : Ref<GameObject>();
  step = MakeScript(
      "the worker's ride to the leak", RideToTheLeak, [worker] { return worker.get(); }, hand, m.buldozer,
      std::function<Ref<GameObject>()>([hand] { return hand ? hand->ParkingL2 : Ref<GameObject>(); }));
  co_await step;
}

// Five dig-and-dump cycles, one per layer of the dig spot.
Routine PlayMission6(Engine* engine, ExcavatorPtr x) {
  const Ref<Digging> digging = x->digging;
  const Target dump = ActiveDumpPlace(*engine);
  for (int layer = 1; layer <= kTune.layers; ++layer) {
    const StepName cycle = Named("layer " + std::to_string(layer));
    // After each dump the excavator is held until the next layer has come up.
    TaskPtr step = WaitForExcavator(x);
    co_await step;
    step = BringBucketTo("the dig spot", x, OutermostDigArea(*engine),
                         [digging](BotContext&) { return digging && digging->carrying(); });
    co_await step;
    step = WaitForLoad(x);
    co_await step;
    step = Lift(x);
    co_await step;
    step = BringBucketTo("the dump place", x, dump, [digging](BotContext&) { return digging && !digging->carrying(); });
    co_await step;
    step = Make<WaitUntil>(
        "wait for the dump", [digging, layer](BotContext&) { return digging && digging->dumpsDone() >= layer; },
        kTune.dumpSeconds);
    co_await step;
    if (layer < kTune.layers) {
      step = Lift(x);
      co_await step;
    }
  }
  TaskPtr done = WaitForCompletion(kTune.completeSeconds);
  co_await done;
}

}  // namespace

std::unique_ptr<Bot> MakeMission1Bot(Engine& engine) {
  Mission1Site m;
  m.engine = &engine;
  m.x = FindExcavator(engine);
  if (!m.x->root || !m.x->control || !m.x->digging)
    return BrokenBot("mission 1", "the scene has no excavator with an arm and a digging bucket");
  m.hand = engine.FindObjectOfType<BuldozerHandMechanim>(true);
  if (!m.hand) return BrokenBot("mission 1", "the scene has no bulldozer hand");
  m.buldozer = m.hand->Buldozer;
  if (const auto* start = engine.FindObjectOfType<LevelStartingMechanism>(); start && start->Buldozer)
    m.buldozer = start->Buldozer;
  return std::make_unique<Bot>("mission 1", MakeScript("mission 1", PlayMission1, std::move(m)));
}

std::unique_ptr<Bot> MakeMission6Bot(Engine& engine) {
  ExcavatorPtr x = FindExcavator(engine);
  if (!x->root || !x->control || !x->digging)
    return BrokenBot("mission 6", "the scene has no excavator with an arm and a digging bucket");
  return std::make_unique<Bot>("mission 6", MakeScript("mission 6", PlayMission6, &engine, std::move(x)));
}

}  // namespace ws::autoplay

namespace ws::autoplay {

std::unique_ptr<Bot> MakeMission2Bot(Engine& engine) {
  Mission2Site m;
  const auto* start = engine.FindObjectOfType<LevelStartingMechanism>();
  PipeMechanismL2* pipe = engine.FindObjectOfType<PipeMechanismL2>(true);
  m.hand = engine.FindObjectOfType<BuldozerHandMechanim>(true);
  if (!start || !start->MobileMagnetCrane || !pipe || !pipe->ExcParking || !m.hand || !m.hand->ParkingL2)
    return BrokenBot("mission 2", "the scene has no magnet crane, no pipe with its places or no bulldozer hand");
  auto crane = std::make_shared<Excavator>();
  crane->root = start->MobileMagnetCrane;
  crane->control = crane->root->GetComponentInChildren<ExcavatorControl>(true);
  for (Collider* c : crane->root->GetComponentsInChildren<Collider>(true))
    if (c->gameObject().CompareTag("Magnet")) crane->tool = c->gameObject();
  if (!crane->control || !crane->tool) return BrokenBot("mission 2", "the magnet crane has no arm or no magnet");
  m.magnet = &crane->tool->transform();
  auto loaded = std::make_shared<Excavator>(*crane);
  loaded->tool = pipe->gameObject();
  m.crane = crane;
  m.loaded = loaded;
  m.pipe = pipe->gameObject();
  m.craneParking = pipe->ExcParking;
  // The place of the pipe's own mission (other missions tag their places "PipePlace" too).
  const auto missionOf = [](const Transform& t) {
    const Transform* at = &t;
    while (at->parent() && at->parent()->parent()) at = at->parent();
    return at;
  };
  for (Collider* c : engine.FindObjectsOfType<Collider>(true))
    if (c->gameObject().CompareTag("PipePlace") && missionOf(c->transform()) == missionOf(pipe->transform()))
      m.place = c->gameObject();
  if (!m.place) return BrokenBot("mission 2", "the scene has no place for the pipe");
  m.buldozer = start->Buldozer ? start->Buldozer : m.hand->Buldozer;
  return std::make_unique<Bot>("mission 2", MakeScript("mission 2", PlayMission2, std::move(m)));
}

}  // namespace ws::autoplay
