// Bots for the pipe and delivery missions: mission 3 (the van, the worker's
// hammer and the new pipe), mission 4 (the loader, then the picker's magnet),
// mission 5 (the hydrant on the magnet) and mission 8 (the loader's pipes to the
// yard). Targets are read from the scene as the bot goes; the routes between
// the depot and the sites follow the roads; only the player's controls are used.
#include <memory>
#include <string>
#include <vector>

#include "autoplay/BotSteps.h"
#include "autoplay/MissionBots.h"
#include "autoplay/SceneQuery.h"
#include "autoplay/Skills.h"
#include "game/common/ControlAxes.h"
#include "game/flow/LevelStartingMechanism.h"
#include "game/pipework/HydrantPick.h"
#include "game/pipework/Lev8Parking.h"
#include "game/pipework/Level3Parking.h"
#include "game/pipework/Level4Parking.h"
#include "game/pipework/LoaderPipe.h"
#include "game/pipework/MagneticpickerControl.h"
#include "game/pipework/VanPipe.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace ws::autoplay {

namespace {

// All the values the four builders share. Each number of seconds is the limit handed to a step,
// except strikeSeconds, which is a fixed pause. Route points are (x, z) pairs, so a Vec2's y holds
// the world z. The routes cover only the way there: the exact end point is read from the scene.
struct PipeworkTuning {
  double findSeconds = 10.0;
  double driveSeconds = 180.0;
  double armSeconds = 20.0;
  double walkSeconds = 90.0;
  double offerSeconds = 15.0;
  double completeSeconds = 30.0;
  double strikeSeconds = 0.7;  // lets each hammer swing play out
  // Tied to the game's own strike constant, with one press beyond it, so the count follows if that
  // constant changes.
  int presses = Level3Parking::kStrikes + 1;
  float standBehindVan = 3.3f;  // metres behind the van's root, at its rear doors
  // The picker's boom, as its control reads it (30 level, larger raises).
  float boomOntoPipe = 31.0f;
  // Below the level reading of 30, so the boom tips down, while boomCarrying at 45 raises it clear
  // for driving.
  float boomOntoHydrant = 24.0f;
  float boomCarrying = 45.0f;
  // Routes on the map (x, z): out of the depot and along the roads.
  std::vector<Vec2> vanToHouse{{122.0f, 112.5f}, {129.5f, 105.0f}, {130.0f, 73.0f}, {133.5f, 62.5f}};
  // The last points bring the loader round to face the house's gate, square onto its place.
  std::vector<Vec2> loaderToHouse{{100.0f, 130.0f}, {106.0f, 136.0f}, {125.0f, 136.5f}, {130.5f, 127.0f},
                                  {130.5f, 76.0f},  {138.0f, 71.5f},  {143.0f, 68.5f}};
  std::vector<Vec2> pickerToLoader{{116.0f, 67.5f}, {131.0f, 59.6f}};
  std::vector<Vec2> pickerToGap{{128.0f, 66.5f}, {112.0f, 64.0f}};
  std::vector<Vec2> loaderToYard{{100.0f, 128.0f}};
  // The worker's way through the garden gate, from the road to the water line.
  std::vector<Vec2> intoGarden{{143.0f, 57.5f}, {143.0f, 55.0f}, {144.8f, 54.0f}};
  // The same three points as intoGarden in reverse order; change both together.
  std::vector<Vec2> outOfGarden{{144.8f, 54.0f}, {143.0f, 55.0f}, {143.0f, 57.5f}};
};
// At namespace scope, so the steps' lambdas can read it without capturing it, long after the
// builder has returned.
const PipeworkTuning kTune;

using Target = std::function<std::optional<Vec3>()>;

// Returns the first T that passes `which`, or the first one at all when `which` is empty, and null
// if none fits. Callers spell out T, which lets a plain lambda convert to the std::function
// parameter.
template <class T>
T* FindTask(Engine& engine, const std::function<bool(const T&)>& which = {}) {
  for (T* t : engine.FindObjectsOfType<T>(true))
    if (!which || which(*t)) return t;
  return nullptr;
}

// The member pointer picks which vehicle to read from the level's start-up object. Without such an
// object the result is an empty Ref, which the builders test before they queue any step.
Ref<GameObject> StartUpVehicle(Engine& engine, Ref<GameObject> LevelStartingMechanism::*field) {
  const auto* start = engine.FindObjectOfType<LevelStartingMechanism>();
  return start ? start->*field : Ref<GameObject>();
}

// Resolves the Ref on each call instead of fixing a raw pointer while the bot is being built,
// since the steps run many frames later.
std::function<GameObject*()> Vehicle(Ref<GameObject> v) {
  return [v] { return v.get(); };
}

Target Center(Ref<GameObject> o) {
  return [o] { return LiveCenter(o); };
}

// Like Center, looked up again on each call, but through ParkingTarget, for the places where a
// vehicle has to park.
Target ParkingPlace(Ref<GameObject> place) {
  return [place] { return ParkingTarget(place); };
}

// Looks at the direct parent only, so a load nested deeper does not count. The test of `parent`
// matters: a load at the top of the scene has a null parent and would otherwise match a missing
// hanger.
bool ParentIs(const Ref<GameObject>& load, const Transform* parent) {
  return load && parent && load->transform().parent() == parent;
}

// The magnet picker as the bots see it: its arm and its magnet.
struct Picker {
  Ref<GameObject> root;
  Ref<MagneticpickerControl> arm;
  Ref<GameObject> magnet;

  // Without the vehicle every field stays empty and ok() is false. If several colliders carry the
  // Magnet tag, the last one found is kept.
  static Picker Find(Engine& engine) {
    Picker p;
    p.root = StartUpVehicle(engine, &LevelStartingMechanism::MagnetPicker);
    if (!p.root) return p;
    p.arm = p.root->GetComponent<MagneticpickerControl>();
    for (Collider* c : p.root->GetComponentsInChildren<Collider>(true))
      if (c->gameObject().CompareTag("Magnet")) p.magnet = c->gameObject();
    return p;
  }
  // Builders must check this first: the other accessors fall back to zero, null or nullopt, which
  // steps could not tell from real readings.
  bool ok() const { return root && arm && arm->Piston && magnet; }
  float boom() const { return arm && arm->Piston ? arm->Piston->localEulerAngles().x : 0.0f; }
  // A picked-up load is expected under the magnet's parent, beside the magnet and not below it;
  // the bots recognise a caught load by this.
  const Transform* hanger() const { return magnet ? magnet->transform().parent() : nullptr; }
  std::optional<Vec3> magnetPoint() const { return magnet ? std::optional<Vec3>(CenterOf(*magnet)) : std::nullopt; }
};
using PickerPtr = std::shared_ptr<const Picker>;

// Holds the arm axis until the boom reads `target`, the handbrake on meanwhile.
TaskPtr MoveBoom(const std::string& what, PickerPtr p, float target) {
  // The direction is settled when the step is built, from the boom's angle at that moment, and it
  // also decides which side of the target ends the hold. From a reading of 30, a target of 45
  // gives +1 and ends at 45 or more; a target of 24 gives -1 and ends at 24 or less. Testing for a
  // side and not for equality means a frame that jumps past the target still ends the step.
  const float dir = target > p->boom() ? 1.0f : -1.0f;
  return Make<HoldAxes>(
      what, std::vector<std::pair<std::string, float>>{{ArmAxis::kArm, dir}, {DriveAxis::kHandbrake, 1.0f}},
      [p, dir, target](BotContext&) { return dir > 0.0f ? p->boom() >= target : p->boom() <= target; },
      kTune.armSeconds);
}

// Drives the picker until its magnet (or the load under it) reaches `target`.
TaskPtr BringMagnetTo(const std::string& what, PickerPtr p, std::vector<Vec2> via, Target target,
                      std::function<Vec3()> reference, std::function<bool(BotContext&)> done) {
  // Up to three steps share one `done` test: the optional route, the slow final approach and a
  // last wait. `done` is copied into each of them, so it must not be moved before the last use.
  auto seq = std::make_unique<Sequence>("bring the magnet to " + what);
  // Mission 5 passes no route, so its sequence starts directly with the final approach.
  if (!via.empty()) seq->Then(DriveThrough(what, Vehicle(p->root), std::move(via), done, kTune.driveSeconds));
  DriveGoal d;
  d.vehicle = Vehicle(p->root);
  d.target = std::move(target);
  // The point to be laid on the target: the magnet when fetching a load, the load itself when
  // delivering it.
  d.reference = std::move(reference);
  d.tolerance = 0.2f;
  d.approachSpeed = 1.0f;
  d.doneWhen = done;
  seq->Then(Make<DriveTo>("drive the magnet onto " + what, std::move(d), kTune.driveSeconds));
  // Getting into position and the scene reacting to it are separate events; this gives the catch
  // or the placing time to happen before the sequence moves on.
  seq->Then(Make<WaitUntil>("wait for " + what, done, kTune.findSeconds));
  return seq;
}

}  // namespace

// Builds the whole mission up front: park the van, walk to the work spot, hammer, fetch the new
// pipe from the van, and lay it in the gap. The scene objects are captured as Refs, and the
// conditions and moving targets are evaluated while the steps run.
std::unique_ptr<Bot> MakeMission3Bot(Engine& engine) {
  const Ref<GameObject> van = StartUpVehicle(engine, &LevelStartingMechanism::Van);
  // Two objects share the Level3Parking type. The one with a VanCam is the van's place and the one
  // with a HammerBtn is the worker's spot.
  Level3Parking* park = FindTask<Level3Parking>(engine, [](const Level3Parking& p) { return bool(p.VanCam); });
  Level3Parking* spot = FindTask<Level3Parking>(engine, [](const Level3Parking& p) { return bool(p.HammerBtn); });
  VanPipe* newPipe = FindTask<VanPipe>(engine);
  // The order counts: spot->Worker may be read only after `spot` is known to be non-null.
  if (!van || !park || !spot || !newPipe || !spot->Worker)
    return BrokenBot("mission 3", "the scene has no van with its parking place, work spot and new pipe");
  const Ref<GameObject> vanPlace = park->gameObject();
  const Ref<GameObject> workSpot = spot->gameObject();
  const Ref<GameObject> hammer = spot->HammerBtn;
  const Ref<GameObject> worker = spot->Worker;
  const Ref<GameObject> pipe = newPipe->gameObject();
  const Ref<GameObject> hand = newPipe->Hand;
  const Ref<GameObject> detector = newPipe->PlaceDetector;
  // The gap is the detector's first child; with no detector or no child the Ref stays empty.
  const Ref<GameObject> place =
      detector && detector->transform().childCount() > 0 ? &detector->transform().GetChild(0)->gameObject() : nullptr;
  const auto holding = [pipe, hand](BotContext&) { return hand && ParentIs(pipe, &hand->transform()); };
  // A laid pipe is recognised by its disabled box collider. A missing pipe or collider gives
  // false, so a lost pipe never passes for a laid one.
  const auto placed = [pipe](BotContext&) {
    const BoxCollider* box = pipe ? pipe->GetComponent<BoxCollider>() : nullptr;
    return box && !box->enabled();
  };

  auto seq = std::make_unique<Sequence>("mission 3");
  seq->Then(WaitForDriverControl("van", van, kTune.findSeconds));
  seq->Then(DriveRoute(
      "the van's parking place", Vehicle(van), kTune.vanToHouse, ParkingPlace(vanPlace),
      [vanPlace](BotContext&) { return ParkingTaken(vanPlace); }, kTune.driveSeconds));
  seq->Then(Make<WaitUntil>(
      "wait for the worker", [worker](BotContext&) { return Active(worker); }, kTune.findSeconds));
  // The walk's end condition is the hammer button showing up, which the presses below depend on.
  seq->Then(WalkRoute(
      "the work spot", Vehicle(worker), kTune.intoGarden,
      [workSpot] { return std::optional<Vec3>(CenterOf(*workSpot)); }, [hammer](BotContext&) { return Active(hammer); },
      kTune.walkSeconds));
  // Each press is followed by its own pause, so with 0.7 seconds a swing the next press does not
  // cut into the last one.
  for (int i = 0; i < kTune.presses; ++i) {
    seq->Then(Make<PressButton>(
        "press the hammer", [hammer] { return hammer ? hammer->name : std::string(); }, kTune.findSeconds));
    seq->Then(Pause("let the hammer swing", kTune.strikeSeconds));
  }
  // Waits for the collider to be enabled, the opposite of `placed`. A collider still disabled
  // before the offer would already satisfy `placed`, so this step has to come before any use of
  // that test.
  seq->Then(Make<WaitUntil>(
      "wait until the pipe is offered",
      [pipe](BotContext&) {
        const BoxCollider* box = pipe ? pipe->GetComponent<BoxCollider>() : nullptr;
        return box && box->enabled() && Active(pipe);
      },
      kTune.offerSeconds));
  seq->Then(WalkRoute(
      "the van's rear doors", Vehicle(worker), kTune.outOfGarden,
      [van]() -> std::optional<Vec3> {
        if (!van) return std::nullopt;
        const Transform& t = van->transform();
        // Steps back from the van along its flattened heading, wherever it was parked. A van at
        // (130, 0, 60) facing +z gives (130, 0, 56.7); facing +x it gives (126.7, 0, 60).
        return t.position() - kTune.standBehindVan * Flat(t.forward());
      },
      holding, kTune.walkSeconds));
  // Holds the sequence until the pipe is really in the hand, so the worker does not walk back
  // without it.
  seq->Then(Make<WaitUntil>("take the pipe", holding, kTune.findSeconds));
  // The gap is a child of the detector, so it is not active in the scene until the detector is.
  seq->Then(Make<WaitUntil>(
      "wait for the pipe's place", [detector](BotContext&) { return Active(detector); }, kTune.findSeconds));
  seq->Then(WalkRoute("the gap in the water line", Vehicle(worker), kTune.intoGarden, Center(place), placed,
                      kTune.walkSeconds));
  seq->Then(Make<WaitUntil>("lay the pipe", placed, kTune.findSeconds));
  seq->Then(WaitForCompletion(kTune.completeSeconds));
  return std::make_unique<Bot>("mission 3", std::move(seq));
}

// The loader brings the pipe, then the picker takes it over: boom down, magnet onto the pipe, boom
// up, pipe into the gap. The boom moves come between the drives because BringMagnetTo steers only
// the vehicle and leaves the boom's height alone.
std::unique_ptr<Bot> MakeMission4Bot(Engine& engine) {
  const Ref<GameObject> loader = StartUpVehicle(engine, &LevelStartingMechanism::Loader);
  // Shared, because the steps' lambdas keep using the picker after this function returns.
  auto picker = std::make_shared<Picker>(Picker::Find(engine));
  Level4Parking* park = FindTask<Level4Parking>(engine);
  LoaderPipe* loaderPipe = FindTask<LoaderPipe>(engine);
  if (!loader || !picker->ok() || !park || !loaderPipe || !loaderPipe->Detector)
    return BrokenBot("mission 4", "the scene has no loader with its pipe and parking place, or no magnet picker");
  const Ref<GameObject> loaderPlace = park->gameObject();
  const Ref<GameObject> pipe = loaderPipe->gameObject();
  const Ref<GameObject> detector = loaderPipe->Detector;
  Ref<GameObject> gapPlace;
  for (Collider* c : detector->GetComponentsInChildren<Collider>(true))
    if (c->gameObject().CompareTag("PipePlace")) gapPlace = c->gameObject();
  PickerPtr p = picker;
  // Caught once the pipe hangs from the same parent as the magnet.
  const auto onMagnet = [pipe, p](BotContext&) { return ParentIs(pipe, p->hanger()); };
  const auto placed = [pipe](BotContext&) {
    const BoxCollider* box = pipe ? pipe->GetComponent<BoxCollider>() : nullptr;
    return box && !box->enabled();
  };

  auto seq = std::make_unique<Sequence>("mission 4");
  seq->Then(WaitForDriverControl("loader", loader, kTune.findSeconds));
  seq->Then(DriveRoute(
      "the loader's parking place", Vehicle(loader), kTune.loaderToHouse, ParkingPlace(loaderPlace),
      [loaderPlace](BotContext&) { return ParkingTaken(loaderPlace); }, kTune.driveSeconds));
  seq->Then(WaitForDriverControl("magnet picker", p->root, kTune.findSeconds));
  seq->Then(MoveBoom("lower the magnet to the pipe's height", p, kTune.boomOntoPipe));
  seq->Then(BringMagnetTo(
      "the loader's pipe", p, kTune.pickerToLoader,
      [pipe] { return pipe ? std::optional<Vec3>(CenterOf(*pipe)) : std::nullopt; },
      [p] { return p->magnetPoint().value_or(Vec3(0.0f)); }, onMagnet));
  seq->Then(MoveBoom("lift the pipe", p, kTune.boomCarrying));
  // The pipe's own origin now steers the drive in place of the magnet's centre, since it is the
  // pipe that has to reach the gap.
  seq->Then(BringMagnetTo(
      "the place between the buildings", p, kTune.pickerToGap, Center(gapPlace),
      [pipe] { return pipe ? pipe->transform().position() : Vec3(0.0f); }, placed));
  seq->Then(WaitForCompletion(kTune.completeSeconds));
  return std::make_unique<Bot>("mission 4", std::move(seq));
}

// The same lower, catch, lift and place order as mission 4, with the hydrant as the load and no
// routes, so both drives go straight to their targets.
std::unique_ptr<Bot> MakeMission5Bot(Engine& engine) {
  auto picker = std::make_shared<Picker>(Picker::Find(engine));
  HydrantPick* task = FindTask<HydrantPick>(engine);
  if (!picker->ok() || !task || !task->Indicator)
    return BrokenBot("mission 5", "the scene has no magnet picker or no hydrant with its place");
  const Ref<GameObject> hydrant = task->gameObject();
  Ref<GameObject> place;
  for (Collider* c : task->Indicator->GetComponentsInChildren<Collider>(true))
    if (c->gameObject().CompareTag("PipePlace")) place = c->gameObject();
  PickerPtr p = picker;
  const auto hanging = [hydrant, p](BotContext&) { return ParentIs(hydrant, p->hanger()); };
  // As with the pipes, the hydrant counts as placed once its box collider is switched off.
  const auto placed = [hydrant](BotContext&) {
    const BoxCollider* box = hydrant ? hydrant->GetComponent<BoxCollider>() : nullptr;
    return box && !box->enabled();
  };

  auto seq = std::make_unique<Sequence>("mission 5");
  seq->Then(WaitForDriverControl("magnet picker", p->root, kTune.findSeconds));
  seq->Then(MoveBoom("lower the magnet to the hydrant", p, kTune.boomOntoHydrant));
  seq->Then(BringMagnetTo(
      "the hydrant", p, {}, Center(hydrant), [p] { return p->magnetPoint().value_or(Vec3(0.0f)); }, hanging));
  seq->Then(MoveBoom("lift the hydrant", p, kTune.boomCarrying));
  seq->Then(BringMagnetTo(
      "the hydrant's place", p, {}, Center(place),
      [hydrant] { return hydrant ? hydrant->transform().position() : Vec3(0.0f); }, placed));
  seq->Then(WaitForCompletion(kTune.completeSeconds));
  return std::make_unique<Bot>("mission 5", std::move(seq));
}

// The shortest of these bots: one drive that ends when the parking place is taken, then the wait
// for completion.
std::unique_ptr<Bot> MakeMission8Bot(Engine& engine) {
  const Ref<GameObject> loader = StartUpVehicle(engine, &LevelStartingMechanism::Loader);
  Lev8Parking* park = FindTask<Lev8Parking>(engine);
  if (!loader || !park) return BrokenBot("mission 8", "the scene has no loader or no parking place for it");
  const Ref<GameObject> place = park->gameObject();

  auto seq = std::make_unique<Sequence>("mission 8");
  seq->Then(WaitForDriverControl("loader", loader, kTune.findSeconds));
  seq->Then(DriveRoute(
      "the yard's parking place", Vehicle(loader), kTune.loaderToYard, ParkingPlace(place),
      [place](BotContext&) { return ParkingTaken(place); }, kTune.driveSeconds));
  seq->Then(WaitForCompletion(kTune.completeSeconds));
  return std::make_unique<Bot>("mission 8", std::move(seq));
}

}  // namespace ws::autoplay
