/*
 * Finds a route over the grid with an A* search that can be spread over many calls. Begin resets
 * and seeds the search, going through Escape first when the start is too tight; Step expands cells
 * until the budget, the open list or the goal ends it; Finish turns the parent chain into points
 * and pulls them straight. Escape and the search share the per-cell arrays, where an entry counts
 * only if its stamp equals search_. The grid is kept by pointer, so it has to outlive the search.
 */
#include "platform/nav/RoutePlanner.h"

#include <algorithm>
#include <cmath>

namespace ws {
namespace {

// The first four are the straight steps and the last four the diagonals; Step tells them apart by
// k >= 4.
constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};

}  // namespace

bool RoutePlanner::Free(int index) const { return grid_->ClearanceOf(index) >= request_.clearance; }

bool RoutePlanner::IsGoal(int index) const {
  const int w = grid_->width();
  const float d = glm::length(grid_->CentreOf(index % w, index / w) - request_.goal.at);
  // The floor of three quarters of a cell lets a goal with no reach still match: a point is at
  // most 0.71 cells from the centre of its own cell.
  const float reach = std::max(request_.goal.maxReach, grid_->cellSize() * 0.75f);
  return d >= request_.goal.minReach && d <= reach;
}

bool RoutePlanner::Ahead(int index) const {
  const int w = grid_->width();
  return AheadAt(grid_->CentreOf(index % w, index / w));
}

bool RoutePlanner::AheadAt(Vec2 p) const {
  if (request_.forwardMetres <= 0.0f) return true;
  const Vec2 d = p - request_.from;
  const float len = glm::length(d);
  // The cells right round the start are too coarse to tell a direction by.
  if (len >= request_.forwardMetres || len <= 1.0f) return true;
  // Compares cosines, so no angle is needed: with heading (1, 0) and a 60 degree cone, d = (3, 4)
  // gives 3 >= 0.5 * 5 and passes.
  return glm::dot(d, request_.heading) >= coneCos_ * len;
}

float RoutePlanner::Heuristic(int index) const {
  const int w = grid_->width();
  return HeuristicAt(grid_->CentreOf(index % w, index / w));
}

// The reach is taken off because the route may stop that far short; without this the estimate
// could exceed the true cost and the search could miss the cheapest route.
float RoutePlanner::HeuristicAt(Vec2 p) const { return std::max(0.0f, glm::length(p - request_.goal.at) - goalReach_); }

// With the default range 3 and weight 1.5, a spare of 1 m costs length * (1 + 1.5 * 2/3), twice
// the plain length, and a spare of 0 costs 2.5 times.
float RoutePlanner::StepCost(int index, float length) const {
  const float spare = grid_->ClearanceOf(index) - request_.clearance;
  if (nearRange <= 0.0f || spare >= nearRange) return length;
  return length * (1.0f + nearWeight * (1.0f - std::max(spare, 0.0f) / nearRange));
}

void RoutePlanner::Begin(const NavGrid& grid, const RouteRequest& request) {
  grid_ = &grid;
  request_ = request;
  if (glm::length(request_.heading) < 1e-6f)
    request_.forwardMetres = 0.0f;
  else
    request_.heading = glm::normalize(request_.heading);
  coneCos_ = std::cos(glm::radians(request_.forwardCone));
  goalReach_ = std::max(request_.goal.maxReach, grid.cellSize() * 0.75f);
  revision_ = grid.revision();
  expansions_ = 0;
  pushes_ = 0;
  open_.clear();
  escape_.clear();
  path_.clear();
  length_ = 0.0f;
  const size_t n = static_cast<size_t>(grid.width()) * static_cast<size_t>(grid.height());
  if (stamp_.size() != n) {
    stamp_.assign(n, 0);
    g_.assign(n, 0.0f);
    parent_.assign(n, -1);
    closed_.assign(n, 0);
    search_ = 0;
  }
  int x = 0, z = 0;
  grid.CellOf(request.from, x, z);
  if (!grid.Inside(x, z)) {
    status_ = Status::None;
    return;
  }
  int start = grid.Index(x, z);
  if (!Free(start)) {
    if (!Escape(start)) {
      status_ = Status::None;
      return;
    }
    start = escape_.back();
  }
  // A fresh number makes the cells Escape stamped count as unvisited again. On a wrap to 0 the
  // stamps are wiped, since 0 marks cells never reached.
  if (++search_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0u);
    search_ = 1;
  }
  stamp_[static_cast<size_t>(start)] = search_;
  g_[static_cast<size_t>(start)] = 0.0f;
  parent_[static_cast<size_t>(start)] = -1;
  closed_[static_cast<size_t>(start)] = 0;
  open_.push_back({Heuristic(start), pushes_++, start});
  status_ = Status::Running;
}

// On success escape_ holds the cells from the start to the first free one, both included. The
// start itself may be solid, the cells after it may not. The chain is copied out here because the
// main search overwrites parent_.
bool RoutePlanner::Escape(int start) {
  // Breadth first over the cells nothing stands on, out to the first open one.
  if (++search_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0u);
    search_ = 1;
  }
  const int w = grid_->width();
  const Vec2 from = grid_->CentreOf(start % w, start / w);
  cells_.clear();
  cells_.push_back(start);
  stamp_[static_cast<size_t>(start)] = search_;
  parent_[static_cast<size_t>(start)] = -1;
  for (size_t head = 0; head < cells_.size(); ++head) {
    const int c = cells_[head];
    if (Free(c)) {
      for (int at = c; at >= 0; at = parent_[static_cast<size_t>(at)]) escape_.push_back(at);
      std::reverse(escape_.begin(), escape_.end());
      return true;
    }
    const int cx = c % w, cz = c / w;
    for (int k = 0; k < 8; ++k) {
      const int nx = cx + kDx[k], nz = cz + kDz[k];
      if (!grid_->Inside(nx, nz) || grid_->Solid(nx, nz)) continue;
      const int ni = grid_->Index(nx, nz);
      if (stamp_[static_cast<size_t>(ni)] == search_) continue;
      if (glm::length(grid_->CentreOf(nx, nz) - from) > escapeRadius) continue;
      stamp_[static_cast<size_t>(ni)] = search_;
      parent_[static_cast<size_t>(ni)] = c;
      cells_.push_back(ni);
    }
  }
  return false;
}

RoutePlanner::Status RoutePlanner::Step(int budget) {
  if (status_ != Status::Running) return status_;
  // The heap functions keep the greatest element in front, so the comparison is reversed to pop
  // the smallest f.
  const auto later = [](const Open& a, const Open& b) { return a.f != b.f ? a.f > b.f : a.order > b.order; };
  const int w = grid_->width();
  const float cell = grid_->cellSize();
  while (budget-- > 0) {
    if (open_.empty()) return status_ = Status::None;
    std::pop_heap(open_.begin(), open_.end(), later);
    const Open top = open_.back();
    open_.pop_back();
    const auto c = static_cast<size_t>(top.index);
    // A cell is pushed again when a cheaper way to it turns up, so older entries can surface after
    // it is closed; skipping them still uses budget.
    if (closed_[c] && stamp_[c] == search_) continue;
    closed_[c] = 1;
    ++expansions_;
    if (IsGoal(top.index)) {
      Finish(top.index);
      return status_ = Status::Found;
    }
    const int cx = top.index % w, cz = top.index / w;
    for (int k = 0; k < 8; ++k) {
      const int nx = cx + kDx[k], nz = cz + kDz[k];
      if (!grid_->Inside(nx, nz)) continue;
      const int ni = top.index + kDz[k] * w + kDx[k];
      if (!Free(ni)) continue;
      // A diagonal step only where both cells beside it are open too.
      if (k >= 4 && (!Free(top.index + kDx[k]) || !Free(top.index + kDz[k] * w))) continue;
      const Vec2 centre = grid_->CentreOf(nx, nz);
      if (!AheadAt(centre)) continue;
      const auto n = static_cast<size_t>(ni);
      const float g = g_[c] + StepCost(ni, k >= 4 ? cell * 1.41421356f : cell);
      // Values with an old stamp belong to another search and are overwritten whatever they hold;
      // a closed cell is not reopened.
      if (stamp_[n] == search_ && (closed_[n] || g >= g_[n])) continue;
      stamp_[n] = search_;
      closed_[n] = 0;
      g_[n] = g;
      parent_[n] = top.index;
      open_.push_back({g + HeuristicAt(centre), pushes_++, ni});
      std::push_heap(open_.begin(), open_.end(), later);
    }
  }
  return status_;
}

RoutePlanner::Status RoutePlanner::Plan(const NavGrid& grid, const RouteRequest& request) {
  Begin(grid, request);
  while (status_ == Status::Running) Step(1 << 20);
  return status_;
}

// Samples at most half a cell apart, leaving out both ends, which are route points already: 2 m
// over 0.5 m cells gives 8 parts and 7 tests.
bool RoutePlanner::LineClear(Vec2 a, Vec2 b, float least) const {
  const float len = glm::length(b - a);
  const int samples = std::max(1, static_cast<int>(std::ceil(len / (grid_->cellSize() * 0.5f))));
  for (int i = 1; i < samples; ++i)
    if (const Vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(samples));
        grid_->ClearanceAt(p) < least || !AheadAt(p))
      return false;
  return true;
}

void RoutePlanner::Finish(int goal) {
  cells_.clear();
  for (int at = goal; at >= 0; at = parent_[static_cast<size_t>(at)]) cells_.push_back(at);
  // The way out of a tight start comes first (its last cell is where the search began).
  if (!escape_.empty()) cells_.insert(cells_.end(), escape_.rbegin() + 1, escape_.rend());
  // With escape_ = A, S and a search S, B, G, the list is now G, B, S, A and reverses to A, S, B,
  // G.
  std::reverse(cells_.begin(), cells_.end());
  const int w = grid_->width();
  // The raw points: the start itself, then the cells' centres; the goal point
  // itself when the route is to stand on it.
  std::vector<Vec2>& raw = raw_;
  std::vector<float>& clear = rawClear_;
  raw.clear();
  clear.clear();
  raw.push_back(request_.from);
  clear.push_back(grid_->ClearanceAt(request_.from));
  for (size_t i = 1; i < cells_.size(); ++i) {
    raw.push_back(grid_->CentreOf(cells_[i] % w, cells_[i] / w));
    clear.push_back(grid_->Clearance(cells_[i] % w, cells_[i] / w));
  }
  if (request_.goal.maxReach <= 0.0f && glm::length(raw.back() - request_.goal.at) > 1e-4f &&
      grid_->ClearanceAt(request_.goal.at) >= request_.clearance) {
    raw.push_back(request_.goal.at);
    clear.push_back(grid_->ClearanceAt(request_.goal.at));
  }
  // Pulled straight: from each kept point to the furthest later one in sight
  // whose line keeps at least as clear as the cells it replaces did.
  constexpr size_t kLookPast = 12;  // cells past the last one in sight before giving up
  path_.clear();
  path_.push_back(raw.front());
  size_t i = 0;
  while (i + 1 < raw.size()) {
    // The next point is accepted untested, so the loop advances even where no longer line is
    // clear.
    size_t best = i + 1;
    float least = std::min(clear[i], clear[i + 1]);
    for (size_t j = i + 2; j < raw.size() && j <= best + kLookPast; ++j) {
      least = std::min(least, clear[j]);
      if (LineClear(raw[i], raw[j], least - 1e-3f)) best = j;
    }
    path_.push_back(raw[best]);
    i = best;
  }
  length_ = 0.0f;
  for (size_t k = 1; k < path_.size(); ++k) length_ += glm::length(path_[k] - path_[k - 1]);
}

}  // namespace ws
