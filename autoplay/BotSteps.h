#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/Task.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws::autoplay {

// Pieces every mission's bot uses: what it reads off the scene and the steps
// that look the same in every mission.

bool Active(const Ref<GameObject>& o);
// The centre of the object's live collider, while it is active and has one.
std::optional<Vec3> LiveCenter(const Ref<GameObject>& o);
bool DriverControl(const Ref<GameObject>& vehicle);
// A parking place has taken its vehicle once its trigger is off (for a guided
// place, once armed and off again).
bool ParkingTaken(const Ref<GameObject>& place);
// Where to drive onto a parking place (its trigger's centre, or its own origin
// while a guided place keeps its trigger off); empty once it has its vehicle.
std::optional<Vec3> ParkingTarget(const Ref<GameObject>& place);
// The middle of the place's near edge, on its axis (from its pose and length):
// where a vehicle that is to park on square enters it; empty once it is taken.
std::optional<Vec3> PlaceEntry(const Ref<GameObject>& place);

// Fails at once with `why`: a bot for a scene that lacks what it needs.
std::unique_ptr<Bot> BrokenBot(std::string name, std::string why);
// Waits for the mission controller to complete the level.
TaskPtr WaitForCompletion(double seconds);
// Waits until the vehicle is in the player's hands.
TaskPtr WaitForDriverControl(const std::string& what, Ref<GameObject> vehicle, double seconds);
// Lets `seconds` of game time pass, as a player waiting for something to happen.
TaskPtr Pause(const std::string& why, double seconds);

// Drives through `via` without stopping, each point passed within `passBy`
// metres; ends early when `done` holds.
TaskPtr DriveThrough(const std::string& what, std::function<GameObject*()> vehicle, std::vector<Vec2> via,
                     std::function<bool(BotContext&)> done, double seconds, float passBy = 3.0f);
// Onto `target` and to a stop there, then `parked` must hold within a few
// seconds: standing on a place's centre is not parked (one lined up too far off
// its outline never takes the vehicle), and the next step would wait in vain.
TaskPtr ParkOn(const std::string& what, std::function<GameObject*()> vehicle,
               std::function<std::optional<Vec3>()> target, std::function<bool(BotContext&)> parked, double seconds);
// DriveThrough, then ParkOn `target` until `done` holds.
TaskPtr DriveRoute(const std::string& what, std::function<GameObject*()> vehicle, std::vector<Vec2> via,
                   std::function<std::optional<Vec3>()> target, std::function<bool(BotContext&)> done, double seconds,
                   float passBy = 3.0f);
// Walks through `via`, then to `target`, until `done` holds.
TaskPtr WalkRoute(const std::string& what, std::function<GameObject*()> walker, std::vector<Vec2> via,
                  std::function<std::optional<Vec3>()> target, std::function<bool(BotContext&)> done, double seconds);

}  // namespace ws::autoplay
