#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace ws {

class Engine;
class GameObject;
class NavGrid;

// What stands in a machine's way, read from the scene's own colliders: the
// solid ones whose height reaches into the band a machine drives through
// (fences, buildings, lamps, boulders, mounds, parked machines), not the
// ground, road surfaces or triggers, nor a load that hangs or lies loose.
struct ObstacleBand {
  float groundY = 0.0f;
  float floor = 0.3f;    // above the ground: lower things are driven over (kerbs, road surfaces)
  float ceiling = 2.6f;  // above the ground: higher things are driven under
};

namespace obstacles {

// The scenery: colliders with no rigid body above them, on active objects.
void LayFixed(const Engine& engine, NavGrid& grid, const ObstacleBand& band);
// The machines (colliders of a body carrying a vehicle controller) other than
// `except`'s and the objects under `except`; `poses` gets each machine's root
// position and heading (x, z, degrees), in the order laid, for noticing a move.
void LayMachines(const Engine& engine, NavGrid& grid, const ObstacleBand& band, const GameObject* except,
                 std::vector<Vec3>& poses);
// The same poses without laying anything, to compare with the ones laid.
void MachinePoses(const Engine& engine, const GameObject* except, std::vector<Vec3>& poses);
// Half the width of a machine's body (its root's colliders across its local
// x), or the walker's radius; `fallback` when it has neither.
float HalfWidthOf(const GameObject& root, float fallback);
// How far its solid parts reach ahead of its root (the loader's tines too), or `fallback`.
float FrontOf(const GameObject& root, float fallback);

}  // namespace obstacles
}  // namespace ws
