#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Math.h"

namespace ws {

// Which set an obstacle belongs to: the map's own layout, laid once, or the
// things that move now and then (parked machines), cleared and laid again.
enum class NavLayer : std::uint8_t { Fixed = 1, Moving = 2 };

// A grid over the ground (x and z, metres) with obstacles as footprints and,
// once `Rebuild` has run, every cell's distance to the nearest obstacle. A
// planner asks a cell whether a body of a given half-width fits on it; the
// grid itself knows nothing of what stands on it.
class NavGrid {
 public:
  NavGrid() = default;
  // Clearances are kept up to `maxClearance` metres (further reads as that),
  // so a change is laid again only as far round it.
  NavGrid(Vec2 min, Vec2 max, float cellSize, float maxClearance = 8.0f);

  int width() const { return width_; }
  int height() const { return height_; }
  float cellSize() const { return cell_; }
  Vec2 min() const { return min_; }
  bool Inside(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < height_; }
  int Index(int x, int z) const { return z * width_ + x; }
  // The cell a point lies in (may be outside the grid).
  void CellOf(Vec2 p, int& x, int& z) const;
  Vec2 CentreOf(int x, int z) const;

  // Footprints. A cell is solid when its centre lies within half a cell of the
  // footprint, so a thin fence leaves no gap; clearances are good to about
  // half a cell either way.
  void AddBox(Vec2 centre, Vec2 halfSize, float yawDegrees, NavLayer layer = NavLayer::Fixed);
  void AddDisc(Vec2 centre, float radius, NavLayer layer = NavLayer::Fixed);
  void AddSegment(Vec2 from, Vec2 to, float halfThickness, NavLayer layer = NavLayer::Fixed);
  void ClearLayer(NavLayer layer);

  bool Solid(int x, int z) const { return !Inside(x, z) || solid_[static_cast<size_t>(Index(x, z))] != 0; }
  // Distances again after footprints changed (the whole grid the first time,
  // then only round what changed); until then the old ones hold.
  void Rebuild();
  float maxClearance() const { return maxClearance_; }
  // Metres from the cell's centre to the nearest obstacle (outside the grid is
  // one), after Rebuild, at most maxClearance.
  float Clearance(int x, int z) const { return Inside(x, z) ? clearance_[static_cast<size_t>(Index(x, z))] : 0.0f; }
  float ClearanceAt(Vec2 p) const;
  // By Index, the cell known to be inside (a planner's inner loop).
  float ClearanceOf(int index) const { return clearance_[static_cast<size_t>(index)]; }
  // Goes up by one at every Rebuild, so a planner knows its plan is stale.
  std::uint32_t revision() const { return revision_; }

 private:
  template <class Distance>
  void Mark(Vec2 lo, Vec2 hi, NavLayer layer, Distance distance);
  void Touch(int x0, int z0, int x1, int z1);
  void RebuildWindow(int x0, int z0, int x1, int z1, int ix0, int iz0, int ix1, int iz1);

  // Cells, inclusive; empty while x1 < x0.
  struct Box {
    int x0 = std::numeric_limits<int>::max(), z0 = std::numeric_limits<int>::max();
    int x1 = std::numeric_limits<int>::min(), z1 = std::numeric_limits<int>::min();
  };

  Vec2 min_{0.0f};
  float cell_ = 1.0f;
  float maxClearance_ = 8.0f;
  int width_ = 0, height_ = 0;
  bool built_ = false;
  int dirtyX0_ = std::numeric_limits<int>::max(), dirtyZ0_ = std::numeric_limits<int>::max();
  int dirtyX1_ = std::numeric_limits<int>::min(), dirtyZ1_ = std::numeric_limits<int>::min();
  Box layerBox_[2];                  // where each layer has marked cells
  std::vector<std::uint8_t> solid_;  // NavLayer bits
  std::vector<float> clearance_;
  std::vector<double> work_, line_, out_, parabolaZ_;
  std::vector<int> parabolaV_;
  std::uint32_t revision_ = 0;
};

}  // namespace ws
