#include "platform/nav/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ws {

NavGrid::NavGrid(Vec2 min, Vec2 max, float cellSize, float maxClearance)
    : min_(min), cell_(std::max(cellSize, 0.05f)), maxClearance_(std::max(maxClearance, cellSize)) {
  width_ = std::max(1, static_cast<int>(std::ceil((max.x - min.x) / cell_)));
  height_ = std::max(1, static_cast<int>(std::ceil((max.y - min.y) / cell_)));
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  solid_.assign(n, 0);
  clearance_.assign(n, 0.0f);
}

void NavGrid::CellOf(Vec2 p, int& x, int& z) const {
  x = static_cast<int>(std::floor((p.x - min_.x) / cell_));
  z = static_cast<int>(std::floor((p.y - min_.y) / cell_));
}

Vec2 NavGrid::CentreOf(int x, int z) const {
  return min_ + Vec2((static_cast<float>(x) + 0.5f) * cell_, (static_cast<float>(z) + 0.5f) * cell_);
}

float NavGrid::ClearanceAt(Vec2 p) const {
  int x = 0, z = 0;
  CellOf(p, x, z);
  return Clearance(x, z);
}

template <class Distance>
void NavGrid::Mark(Vec2 lo, Vec2 hi, NavLayer layer, Distance distance) {
  // Half a cell: a thin fence still marks a chain of cells that an 8-connected
  // step without cutting corners cannot pass.
  const float reach = cell_ * 0.5f;
  int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  CellOf(lo - Vec2(reach), x0, z0);
  CellOf(hi + Vec2(reach), x1, z1);
  x0 = std::max(x0, 0), z0 = std::max(z0, 0);
  x1 = std::min(x1, width_ - 1), z1 = std::min(z1, height_ - 1);
  if (x0 > x1 || z0 > z1) return;
  const auto bit = static_cast<std::uint8_t>(layer);
  Touch(x0, z0, x1, z1);
  Box& box = layerBox_[layer == NavLayer::Fixed ? 0 : 1];
  box.x0 = std::min(box.x0, x0), box.z0 = std::min(box.z0, z0);
  box.x1 = std::max(box.x1, x1), box.z1 = std::max(box.z1, z1);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x)
      if (distance(CentreOf(x, z)) <= reach) solid_[static_cast<size_t>(Index(x, z))] |= bit;
}

void NavGrid::AddBox(Vec2 centre, Vec2 halfSize, float yawDegrees, NavLayer layer) {
  // Yaw clockwise from +z seen from above: the box's local x lies along (cos, -sin).
  const float a = glm::radians(yawDegrees);
  const Vec2 ax(std::cos(a), -std::sin(a)), az(std::sin(a), std::cos(a));
  const Vec2 extent = glm::abs(ax) * halfSize.x + glm::abs(az) * halfSize.y;
  Mark(centre - extent, centre + extent, layer, [&](Vec2 p) {
    const Vec2 d = p - centre;
    const Vec2 q = glm::abs(Vec2(glm::dot(d, ax), glm::dot(d, az))) - halfSize;
    return glm::length(glm::max(q, Vec2(0.0f)));
  });
}

void NavGrid::AddDisc(Vec2 centre, float radius, NavLayer layer) {
  Mark(centre - Vec2(radius), centre + Vec2(radius), layer,
       [&](Vec2 p) { return std::max(0.0f, glm::length(p - centre) - radius); });
}

void NavGrid::AddSegment(Vec2 from, Vec2 to, float halfThickness, NavLayer layer) {
  const Vec2 d = to - from;
  const float len2 = glm::dot(d, d);
  Mark(glm::min(from, to) - Vec2(halfThickness), glm::max(from, to) + Vec2(halfThickness), layer, [&](Vec2 p) {
    const float t = len2 > 1e-9f ? std::clamp(glm::dot(p - from, d) / len2, 0.0f, 1.0f) : 0.0f;
    return std::max(0.0f, glm::length(p - (from + t * d)) - halfThickness);
  });
}

void NavGrid::Touch(int x0, int z0, int x1, int z1) {
  dirtyX0_ = std::min(dirtyX0_, x0), dirtyZ0_ = std::min(dirtyZ0_, z0);
  dirtyX1_ = std::max(dirtyX1_, x1), dirtyZ1_ = std::max(dirtyZ1_, z1);
}

void NavGrid::ClearLayer(NavLayer layer) {
  Box& box = layerBox_[layer == NavLayer::Fixed ? 0 : 1];
  if (box.x1 < box.x0) return;
  Touch(box.x0, box.z0, box.x1, box.z1);
  const auto keep = static_cast<std::uint8_t>(~static_cast<std::uint8_t>(layer));
  for (int z = box.z0; z <= box.z1; ++z)
    for (int x = box.x0; x <= box.x1; ++x) solid_[static_cast<size_t>(Index(x, z))] &= keep;
  box = Box{};
}

void NavGrid::Rebuild() {
  const int reach = static_cast<int>(std::ceil(maxClearance_ / cell_)) + 1;
  const bool none = dirtyX1_ < dirtyX0_;
  if (!built_ ||
      (!none && (dirtyX1_ - dirtyX0_ + 2 * reach) * (dirtyZ1_ - dirtyZ0_ + 2 * reach) > width_ * height_ / 2)) {
    RebuildWindow(0, 0, width_ - 1, height_ - 1, 0, 0, width_ - 1, height_ - 1);
  } else if (!none) {
    // Only what a changed cell can reach: the cells within the cap of it, from
    // the solids within the cap of those.
    const int ix0 = std::max(0, dirtyX0_ - reach), iz0 = std::max(0, dirtyZ0_ - reach);
    const int ix1 = std::min(width_ - 1, dirtyX1_ + reach), iz1 = std::min(height_ - 1, dirtyZ1_ + reach);
    RebuildWindow(std::max(0, ix0 - reach), std::max(0, iz0 - reach), std::min(width_ - 1, ix1 + reach),
                  std::min(height_ - 1, iz1 + reach), ix0, iz0, ix1, iz1);
  }
  built_ = true;
  dirtyX0_ = dirtyZ0_ = std::numeric_limits<int>::max();
  dirtyX1_ = dirtyZ1_ = std::numeric_limits<int>::min();
  ++revision_;
}

void NavGrid::RebuildWindow(int x0, int z0, int x1, int z1, int ix0, int iz0, int ix1, int iz1) {
  // Exact Euclidean distances to the nearest solid cell's centre: one pass of
  // lower parabolas down the columns, one along the rows. The grid's border
  // counts as solid just outside it; the window's own edges inside the grid do not.
  const int w = x1 - x0 + 1, h = z1 - z0 + 1;
  const int n = std::max(w, h) + 2;
  constexpr double kFar = 1e20;
  work_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), kFar);
  line_.resize(static_cast<size_t>(n));
  out_.resize(static_cast<size_t>(n));
  parabolaV_.resize(static_cast<size_t>(n));
  parabolaZ_.resize(static_cast<size_t>(n) + 1);
  const auto pass = [&](int count) {
    // line_[0..count) in, out_[0..count) out: squared distance to the nearest zero.
    int k = 0;
    parabolaV_[0] = 0;
    parabolaZ_[0] = -kFar;
    parabolaZ_[1] = kFar;
    const auto f = [&](int q) { return line_[static_cast<size_t>(q)]; };
    for (int q = 1; q < count; ++q) {
      double s = 0.0;
      for (;;) {
        const int v = parabolaV_[static_cast<size_t>(k)];
        s = ((f(q) + double(q) * q) - (f(v) + double(v) * v)) / (2.0 * (q - v));
        if (s > parabolaZ_[static_cast<size_t>(k)] || k == 0) break;
        --k;
      }
      if (s <= parabolaZ_[static_cast<size_t>(k)]) s = parabolaZ_[static_cast<size_t>(k)];
      ++k;
      parabolaV_[static_cast<size_t>(k)] = q;
      parabolaZ_[static_cast<size_t>(k)] = s;
      parabolaZ_[static_cast<size_t>(k) + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < count; ++q) {
      while (parabolaZ_[static_cast<size_t>(k) + 1] < q) ++k;
      const int v = parabolaV_[static_cast<size_t>(k)];
      out_[static_cast<size_t>(q)] = double(q - v) * (q - v) + f(v);
    }
  };
  const auto at = [&](int x, int z) { return static_cast<size_t>(z - z0) * static_cast<size_t>(w) + (x - x0); };
  // Columns (along z), with a cell beyond each end.
  for (int x = x0; x <= x1; ++x) {
    line_[0] = z0 == 0 ? 0.0 : kFar;
    for (int z = z0; z <= z1; ++z)
      line_[static_cast<size_t>(z - z0) + 1] = solid_[static_cast<size_t>(Index(x, z))] ? 0.0 : kFar;
    line_[static_cast<size_t>(h) + 1] = z1 == height_ - 1 ? 0.0 : kFar;
    pass(h + 2);
    for (int z = z0; z <= z1; ++z) work_[at(x, z)] = out_[static_cast<size_t>(z - z0) + 1];
  }
  // Rows (along x), the same; only the inner cells are written back.
  for (int z = iz0; z <= iz1; ++z) {
    line_[0] = x0 == 0 ? 0.0 : kFar;
    for (int x = x0; x <= x1; ++x) line_[static_cast<size_t>(x - x0) + 1] = work_[at(x, z)];
    line_[static_cast<size_t>(w) + 1] = x1 == width_ - 1 ? 0.0 : kFar;
    pass(w + 2);
    for (int x = ix0; x <= ix1; ++x) {
      // From the solid cell's centre to its edge is half a cell nearer.
      const double cells = std::sqrt(out_[static_cast<size_t>(x - x0) + 1]);
      clearance_[static_cast<size_t>(Index(x, z))] =
          std::min(maxClearance_, static_cast<float>(std::max(0.0, cells - 0.5) * cell_));
    }
  }
}

}  // namespace ws
