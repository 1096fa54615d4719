#include "autoplay/BotSteps.h"

#include <utility>

#include "autoplay/SceneQuery.h"
#include "autoplay/Skills.h"
#include "game/common/ParkingGuide.h"
#include "game/flow/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/VehicleController.h"

namespace ws::autoplay {

bool Active(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

std::optional<Vec3> LiveCenter(const Ref<GameObject>& o) {
  // Active comes first because it also rules out null, which makes both dereferences valid.
  if (!Active(o) || !HasLiveCollider(*o)) return std::nullopt;
  return CenterOf(*o);
}

bool DriverControl(const Ref<GameObject>& vehicle) {
  const VehicleController* vc = vehicle ? vehicle->GetComponent<VehicleController>() : nullptr;
  return vc && vc->driverControl();
}

bool ParkingTaken(const Ref<GameObject>& place) {
  const BoxCollider* box = place ? place->GetComponent<BoxCollider>() : nullptr;
  // A guided place keeps its trigger off until the vehicle lines up: only an
  // armed one that has switched its trigger off again has taken it.
  if (const auto* guide = place ? place->GetComponent<ParkingGuide>() : nullptr; guide && !guide->armed()) return false;
  return box && !box->enabled();
}

// Becomes empty as soon as the vehicle is taken, so a drive aimed here loses its target at that
// point.
std::optional<Vec3> ParkingTarget(const Ref<GameObject>& place) {
  if (!Active(place) || ParkingTaken(place)) return std::nullopt;
  return CenterOf(*place);
}

std::optional<Vec3> PlaceEntry(const Ref<GameObject>& place) {
  if (!Active(place) || ParkingTaken(place)) return std::nullopt;
  const Transform& t = place->transform();
  const Vec3 ahead(t.forward().x, 0.0f, t.forward().z);
  if (glm::length(ahead) < 1e-3f) return std::nullopt;
  return CenterOf(*place) - glm::normalize(ahead) * (0.5f * t.lossyScale().z);
}

std::unique_ptr<Bot> BrokenBot(std::string name, std::string why) {
  return std::make_unique<Bot>(
      std::move(name),
      Make<WaitUntil>(
          "look at the scene",
          WaitUntil::Check([why](BotContext&) -> std::optional<TaskResult> { return TaskResult::Fail(why); }), 0.0));
}

TaskPtr WaitForCompletion(double seconds) {
  return Make<WaitUntil>(
      "wait for the mission to complete",
      [](BotContext&) {
        const GameManager* gm = GameManager::Instance();
        return gm && gm->isCompleted;
      },
      seconds);
}

TaskPtr WaitForDriverControl(const std::string& what, Ref<GameObject> vehicle, double seconds) {
  return Make<WaitUntil>(
      "wait for the " + what + "'s controls", [vehicle](BotContext&) { return DriverControl(vehicle); }, seconds);
}

TaskPtr Pause(const std::string& why, double seconds) {
  // Shared, because the check is kept as a copyable function and its copies must agree on the end
  // time. It is set at the first check, not when the step is built: Pause(5) first checked at game
  // time 40 ends at 45, with a step limit of 35.
  auto until = std::make_shared<double>(-1.0);
  return Make<WaitUntil>(
      why,
      [until, seconds](BotContext& ctx) {
        if (*until < 0.0) *until = ctx.gameTime() + seconds;
        return ctx.gameTime() >= *until;
      },
      seconds + 30.0);
}

TaskPtr DriveThrough(const std::string& what, std::function<GameObject*()> vehicle, std::vector<Vec2> via,
                     std::function<bool(BotContext&)> done, double seconds, float passBy) {
  auto route = std::make_unique<Sequence>("drive towards " + what);
  for (size_t i = 0; i < via.size(); ++i) {
    DriveGoal d;
    d.vehicle = vehicle;
    // A waypoint's y is the world's z: (4, 7) becomes (4, 0, 7).
    const Vec3 at(via[i].x, 0.0f, via[i].y);
    d.target = [at]() -> std::optional<Vec3> { return at; };
    d.tolerance = passBy;
    d.stop = false;
    // Every waypoint gets the same condition, so once it holds the remaining ones have nothing
    // left to do either.
    d.doneWhen = done;
    // The limit is for each waypoint, not the whole route: three points with 20 s may take 60 s.
    route->Then(Make<DriveTo>("pass waypoint " + std::to_string(i + 1), std::move(d), seconds));
  }
  return route;
}

TaskPtr ParkOn(const std::string& what, std::function<GameObject*()> vehicle,
               std::function<std::optional<Vec3>()> target, std::function<bool(BotContext&)> parked, double seconds) {
  constexpr double kTakeSeconds = 3.0;
  DriveGoal d;
  d.vehicle = std::move(vehicle);
  d.target = std::move(target);
  d.tolerance = 0.3f;
  d.approachSpeed = 1.0f;
  d.doneWhen = parked;
  auto onto = std::make_unique<Sequence>("park on " + what);
  onto->Then(Make<DriveTo>("drive onto " + what, std::move(d), seconds));
  onto->Then(Make<WaitUntil>("wait for " + what + " to take the vehicle", std::move(parked), kTakeSeconds));
  return onto;
}

TaskPtr DriveRoute(const std::string& what, std::function<GameObject*()> vehicle, std::vector<Vec2> via,
                   std::function<std::optional<Vec3>()> target, std::function<bool(BotContext&)> done, double seconds,
                   float passBy) {
  auto route = std::make_unique<Sequence>("drive to " + what);
  route->Then(DriveThrough(what, vehicle, std::move(via), done, seconds, passBy));
  route->Then(ParkOn(what, std::move(vehicle), std::move(target), std::move(done), seconds));
  return route;
}

TaskPtr WalkRoute(const std::string& what, std::function<GameObject*()> walker, std::vector<Vec2> via,
                  std::function<std::optional<Vec3>()> target, std::function<bool(BotContext&)> done, double seconds) {
  auto route = std::make_unique<Sequence>("walk to " + what);
  for (size_t i = 0; i < via.size(); ++i) {
    WalkGoal w;
    w.walker = walker;
    const Vec3 at(via[i].x, 0.0f, via[i].y);
    w.target = [at]() -> std::optional<Vec3> { return at; };
    // Waypoints are passed loosely, within 0.5, while the final target below asks for 0.1.
    w.tolerance = 0.5f;
    w.doneWhen = done;
    route->Then(Make<WalkTo>("pass waypoint " + std::to_string(i + 1), std::move(w), seconds));
  }
  WalkGoal w;
  w.walker = std::move(walker);
  w.target = std::move(target);
  w.tolerance = 0.1f;
  w.doneWhen = std::move(done);
  route->Then(Make<WalkTo>("walk onto " + what, std::move(w), seconds));
  return route;
}

}  // namespace ws::autoplay
