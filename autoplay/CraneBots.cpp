// Bots for the magnet crane's pipe chains: mission 7 (the stock into the
// trench, one place per pipe) and mission 9 (the stock onto the trailer). For
// each pipe in chain order the crane lowers its magnet, drives it onto the
// pipe, lifts it to carrying height, drives the hanging pipe into its place,
// and backs off for the next. Targets are read from the scene as the bot goes;
// only the player's controls are used.
#include <memory>
#include <string>
#include <vector>

#include "autoplay/BotSteps.h"
#include "autoplay/MissionBots.h"
#include "autoplay/SceneQuery.h"
#include "autoplay/Skills.h"
#include "game/common/ControlAxes.h"
#include "game/excavation/ExcavatorControl.h"
#include "game/flow/LevelStartingMechanism.h"
#include "game/pipework/ChainPipe.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace ws::autoplay {

namespace {

struct CraneTuning {
  double findSeconds = 10.0;
  double driveSeconds = 120.0;
  double armSeconds = 20.0;
  double backSeconds = 30.0;
  double completeSeconds = 30.0;
  // Heights of the magnet: onto a lying pipe, over the centre of the pipe's
  // trigger (its disc clear of the pipe, its own trigger in the pipe's), and
  // carrying, over the crane's root (the hanging pipe clear of the stock and
  // the trailer's headboard).
  float magnetOverPipe = 0.65f;
  float magnetCarrying = 2.85f;
  float backOffBeyondReach = 2.0f;  // metres the next pipe lies beyond the magnet when backing off ends
  // Out of the depot onto road C and west to the pipeline field (x, z).
  std::vector<Vec2> toField{{108.0f, 129.0f}, {102.0f, 137.0f}, {84.0f, 139.0f}};
};
const CraneTuning kTune;

using Condition = std::function<bool(BotContext&)>;

// The magnet crane as the bots see it: its arm and its magnet.
struct Crane {
  Ref<GameObject> root;
  Ref<ExcavatorControl> arm;
  Ref<GameObject> magnet;

  static Crane Find(Engine& engine) {
    Crane c;
    if (const auto* start = engine.FindObjectOfType<LevelStartingMechanism>()) c.root = start->MobileMagnetCrane;
    if (!c.root) return c;
    c.arm = c.root->GetComponent<ExcavatorControl>();
    for (Collider* col : c.root->GetComponentsInChildren<Collider>(true))
      if (col->gameObject().CompareTag("Magnet")) c.magnet = col->gameObject();
    return c;
  }
  bool ok() const { return root && arm && arm->lBow && magnet; }
  const Transform* hanger() const { return magnet ? magnet->transform().parent() : nullptr; }
  std::optional<Vec3> magnetAt() const {
    return magnet ? std::optional<Vec3>(magnet->transform().position()) : std::nullopt;
  }
};
using CranePtr = std::shared_ptr<const Crane>;

// Works the boom until the magnet stands as near `height` above `base` as its steps allow.
TaskPtr MagnetToHeight(const std::string& what, CranePtr c, std::function<std::optional<Vec3>()> base, float height) {
  ArmGoal g;
  const ExcavatorControl& a = *c->arm;
  g.joints = {{ArmAxis::kArm, a.lBow, a.value, 0, a.minLBow, a.maxLBow}};
  g.tool = [c] { return c->magnetAt(); };
  g.cost = [base, height](Vec3 p) -> std::optional<float> {
    const auto b = base();
    if (!b) return std::nullopt;
    const float off = p.y - (b->y + height);
    return off * off;
  };
  g.settleIsDone = true;
  g.settleFrames = 3;
  g.alsoHold = {{DriveAxis::kHandbrake, 1.0f}};
  return Make<MoveArm>(what, std::move(g), kTune.armSeconds);
}

// Drives the crane until `reference` (a point under the boom) reaches `target`.
TaskPtr DriveUnderBoom(const std::string& what, CranePtr c, std::function<std::optional<Vec3>()> target,
                       std::function<Vec3()> reference, Condition done) {
  DriveGoal d;
  d.vehicle = [c] { return c->root.get(); };
  d.target = std::move(target);
  d.reference = std::move(reference);
  d.tolerance = 0.3f;
  d.approachSpeed = 1.0f;
  d.doneWhen = done;
  auto seq = std::make_unique<Sequence>(what);
  seq->Then(Make<DriveTo>("drive " + what, std::move(d), kTune.driveSeconds));
  seq->Then(Make<WaitUntil>("wait for " + what, done, kTune.findSeconds));
  return seq;
}

// Reverses straight back until `next` lies beyond the magnet's reach ahead.
TaskPtr BackOff(CranePtr c, Ref<GameObject> next) {
  return Make<HoldAxes>(
      "back off for the next pipe", std::vector<std::pair<std::string, float>>{{DriveAxis::kThrottle, -1.0f}},
      [c, next](BotContext&) {
        if (!c->root || !next) return true;
        const Transform& t = c->root->transform();
        const float reach = FlatDistance(t.position(), c->magnetAt().value_or(t.position()));
        return glm::dot(Flat(CenterOf(*next) - t.position()), Flat(t.forward())) >= reach + kTune.backOffBeyondReach;
      },
      kTune.backSeconds);
}

// One bot for both chains: `placeOf(i)` is where pipe i goes.
std::unique_ptr<Bot> ChainBot(Engine& engine, int mission, const std::function<Ref<GameObject>(std::size_t)>& placeOf,
                              std::vector<Ref<GameObject>> pipes) {
  const std::string name = "mission " + std::to_string(mission);
  auto crane = std::make_shared<Crane>(Crane::Find(engine));
  if (!crane->ok() || pipes.empty()) return BrokenBot(name, "the scene has no magnet crane or no pipe chain");
  CranePtr c = crane;

  auto seq = std::make_unique<Sequence>(name);
  seq->Then(WaitForDriverControl("magnet crane", c->root, kTune.findSeconds));
  seq->Then(DriveThrough(
      "the pipeline field", [c] { return c->root.get(); }, kTune.toField, {}, kTune.driveSeconds));
  for (std::size_t i = 0; i < pipes.size(); ++i) {
    const Ref<GameObject> pipe = pipes[i];
    const Ref<GameObject> place = placeOf(i);
    const std::string which = "pipe " + std::to_string(i + 1);
    const Condition onMagnet = [pipe, c](BotContext&) { return pipe && pipe->transform().parent() == c->hanger(); };
    const Condition placed = [pipe](BotContext&) {
      const BoxCollider* box = pipe ? pipe->GetComponent<BoxCollider>() : nullptr;
      return box && !box->enabled();
    };
    seq->Then(MagnetToHeight(
        "lower the magnet for " + which, c, [pipe] { return LiveCenter(pipe); }, kTune.magnetOverPipe));
    seq->Then(DriveUnderBoom(
        "the magnet onto " + which, c, [pipe] { return LiveCenter(pipe); },
        [c] { return c->magnetAt().value_or(Vec3(0.0f)); }, onMagnet));
    seq->Then(MagnetToHeight(
        "lift " + which, c,
        [c] { return c->root ? std::optional<Vec3>(c->root->transform().position()) : std::nullopt; },
        kTune.magnetCarrying));
    seq->Then(DriveUnderBoom(
        which + " into its place", c, [place] { return place ? std::optional<Vec3>(CenterOf(*place)) : std::nullopt; },
        [pipe] { return pipe ? CenterOf(*pipe) : Vec3(0.0f); }, placed));
    if (i + 1 < pipes.size()) seq->Then(BackOff(c, pipes[i + 1]));
  }
  seq->Then(WaitForCompletion(kTune.completeSeconds));
  return std::make_unique<Bot>(name, std::move(seq));
}

// The chain's pipes in order: the first is the one whose box collider is on,
// each one's `next` the following.
template <class T>
std::vector<T*> ChainOf(Engine& engine) {
  std::vector<T*> all = engine.FindObjectsOfType<T>(true);
  std::vector<T*> out;
  for (T* first : all) {
    const BoxCollider* box = first->gameObject().template GetComponent<BoxCollider>();
    if (!box || !box->enabled() || !first->gameObject().activeInHierarchy()) continue;
    for (T* p = first; p && out.size() <= all.size();
         p = p->isLast || !p->next ? nullptr : p->next->template GetComponent<T>())
      out.push_back(p);
    break;
  }
  return out;
}

std::vector<Ref<GameObject>> Objects(const std::vector<ChainPipe*>& pipes) {
  std::vector<Ref<GameObject>> out;
  for (ChainPipe* p : pipes) out.push_back(p->gameObject());
  return out;
}

// The places tagged "LoaderPlace" of the mission in play, by their names' order.
std::vector<Ref<GameObject>> LivePlaces(Engine& engine) {
  std::vector<Ref<GameObject>> out;
  for (GameObject* o : FindActiveWithTag(engine, "LoaderPlace"))
    if (HasLiveCollider(*o)) out.push_back(*o);
  return out;
}

}  // namespace

std::unique_ptr<Bot> MakeMission7Bot(Engine& engine) {
  std::vector<ChainPipe*> chain;
  for (PipeUnloading* p : ChainOf<PipeUnloading>(engine)) chain.push_back(p);
  // The marked place is the one to fill; each pipe shows the next one's marker.
  const auto* start = engine.FindObjectOfType<LevelStartingMechanism>();
  std::vector<Ref<GameObject>> markers{start ? start->Lev7Indicator : Ref<GameObject>()};
  for (ChainPipe* p : chain) markers.push_back(static_cast<PipeUnloading*>(p)->NextIndicator);
  const std::vector<Ref<GameObject>> places = LivePlaces(engine);
  const auto placeOf = [markers, places](std::size_t i) -> Ref<GameObject> {
    // The open place nearest the pipe's marker.
    const Ref<GameObject> marker = i < markers.size() ? markers[i] : Ref<GameObject>();
    Ref<GameObject> best;
    float bestDistance = 0.0f;
    for (const Ref<GameObject>& p : places) {
      if (!p || !marker) continue;
      const float d = FlatDistance(CenterOf(*p), marker->transform().position());
      if (!best || d < bestDistance) best = p, bestDistance = d;
    }
    return best;
  };
  return ChainBot(engine, 7, placeOf, Objects(chain));
}

std::unique_ptr<Bot> MakeMission9Bot(Engine& engine) {
  std::vector<ChainPipe*> chain;
  for (PipeLoading* p : ChainOf<PipeLoading>(engine)) chain.push_back(p);
  const std::vector<Ref<GameObject>> places = LivePlaces(engine);
  const Ref<GameObject> place = places.empty() ? Ref<GameObject>() : places.front();
  return ChainBot(
      engine, 9, [place](std::size_t) { return place; }, Objects(chain));
}

}  // namespace ws::autoplay
