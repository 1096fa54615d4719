#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavGrid.h"

namespace ws {

// Where a route may end: any free cell whose centre lies within
// [minReach, maxReach] of `at` (a place to stand on: both 0, the cell of `at`
// itself; a thing a tool reaches: the ring around it).
struct RouteGoal {
  Vec2 at{0.0f};
  float minReach = 0.0f;
  float maxReach = 0.0f;
};

struct RouteRequest {
  Vec2 from{0.0f};
  RouteGoal goal;
  float clearance = 1.0f;  // half the body's width: cells nearer an obstacle are shut
  // A body that drives forward: with a heading (unit, x and z) the route's
  // first `forwardMetres` keep within `forwardCone` degrees either side of it.
  Vec2 heading{0.0f};
  float forwardMetres = 0.0f;
  float forwardCone = 60.0f;
};

// A* over a NavGrid, 8-connected (no corner cutting), in slices: `Step` does at
// most a budget of expansions, so no frame pays for a whole plan; the same
// request gives the same route however it is sliced. Steps near obstacles
// cost more, so routes keep to the middle of roads and gaps; the found cells
// are pulled straight where the line of sight keeps as clear as the cells did.
// A start too near an obstacle (a machine parked close to a wall) first backs
// out over the nearest open cells within `escapeRadius`.
class RoutePlanner {
 public:
  enum class Status { Idle, Running, Found, None };

  float nearRange = 3.0f;   // metres beyond the clearance over which steps cost more
  float nearWeight = 1.5f;  // extra cost per metre at the clearance's edge
  float escapeRadius = 5.0f;

  void Begin(const NavGrid& grid, const RouteRequest& request);
  Status Step(int budget);
  // Begin and step to the end in one call.
  Status Plan(const NavGrid& grid, const RouteRequest& request);
  Status status() const { return status_; }
  // From the start to the route's end, smoothed, in world x and z.
  const std::vector<Vec2>& path() const { return path_; }
  float length() const { return length_; }
  int expansions() const { return expansions_; }
  // The grid's revision the route was planned on.
  std::uint32_t revision() const { return revision_; }

 private:
  bool Free(int index) const;
  bool Ahead(int index) const;
  bool AheadAt(Vec2 p) const;
  bool IsGoal(int index) const;
  float Heuristic(int index) const;
  float HeuristicAt(Vec2 p) const;
  float StepCost(int index, float length) const;
  bool Escape(int start);
  void Finish(int goal);
  bool LineClear(Vec2 a, Vec2 b, float least) const;

  struct Open {
    float f;
    std::uint32_t order;  // ties go to the earlier pushed: the same route every time
    int index;
  };
  const NavGrid* grid_ = nullptr;
  RouteRequest request_;
  Status status_ = Status::Idle;
  std::uint32_t revision_ = 0;
  std::uint32_t search_ = 0;  // stamps the per-cell arrays instead of clearing them
  std::uint32_t pushes_ = 0;
  int expansions_ = 0;
  std::vector<std::uint32_t> stamp_;
  std::vector<float> g_;
  std::vector<int> parent_;
  std::vector<std::uint8_t> closed_;
  std::vector<Open> open_;
  std::vector<int> escape_;  // cells from the start out to the first free one
  std::vector<int> cells_;
  std::vector<Vec2> path_;
  float length_ = 0.0f;
  float coneCos_ = 0.5f;
  float goalReach_ = 0.0f;
  std::vector<Vec2> raw_;
  std::vector<float> rawClear_;
};

}  // namespace ws
