#pragma once

namespace ws {

class Engine;
class GameObject;
class MiniMap;
class MissionObjective;
class ObjectiveBeacons;
class RouteGuide;

// The route to the current step's target: the guide on `host` over the whole
// map, with its pool of chevrons on the ground and its line on `miniMap`.
RouteGuide& BuildRouteGuide(Engine& engine, GameObject& host, MissionObjective& objective, ObjectiveBeacons& beacons,
                            MiniMap& miniMap);

}  // namespace ws
