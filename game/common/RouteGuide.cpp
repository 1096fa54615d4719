/*
 * Update runs the whole cycle: it finds the player and the target, collects the reasons to plan
 * again, gives the planner one slice, then places the player on the route with Track and passes
 * the result to the beacons, the mini-map and the marks. Track's along_, alongOffset_ and
 * remaining_ are what the drawing reads, so it has to run first. Plan, Retry and Begin read
 * target_, which must be set before them. PlanNow goes through the same tries in one call.
 */
#include "game/common/RouteGuide.h"

#include <algorithm>
#include <cmath>

#include "game/flow/MissionObjective.h"
#include "game/flow/ObjectiveBeacons.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WalkingCharacter.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/MiniMap.h"
#include "platform/render/RenderSettings.h"

namespace ws {
namespace {

Vec2 Ground(const Transform& t) {
  const Vec3 p = t.position();
  return {p.x, p.z};
}

// Clamping t keeps the nearest point on the segment, and a segment of no length measures to a. For
// p (3, 4), a (0, 0) and b (10, 0), t is 0.3 and the distance 4.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b, float& t) {
  const Vec2 d = b - a;
  const float len2 = glm::dot(d, d);
  t = len2 > 1e-9f ? std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + t * d));
}

}  // namespace

// One entry per target: declaring it again replaces its ring.
void RouteGuide::SetReach(GameObject& target, float minReach, float maxReach) {
  for (Reach& r : reaches_)
    if (r.target.get() == &target) {
      r.minReach = minReach;
      r.maxReach = maxReach;
      return;
    }
  reaches_.push_back({Ref<GameObject>(&target), minReach, maxReach});
}

void RouteGuide::RemapReferences(const CloneMap& map) {
  for (Reach& r : reaches_) map.Remap(r.target);
  map.Remap(player_);
  map.Remap(target_);
}

GameObject* RouteGuide::FindPlayer() const {
  const Camera* camera = Camera::Current(engine());
  const FollowCamera* follow = camera ? camera->gameObject().GetComponent<FollowCamera>() : nullptr;
  const Transform* t = follow ? follow->target.get() : nullptr;
  // No follow camera, or one with nothing to follow, means no player, and Update then drops the
  // route.
  if (!t) return nullptr;
  // The machine's root (a camera may follow its swung body) or the walker.
  for (const Transform* p = t; p; p = p->parent()) {
    GameObject& o = p->gameObject();
    if (o.GetComponent<VehicleController>() || o.GetComponent<WalkingCharacter>()) return &o;
  }
  // A camera following an anchor that keeps up with the walker: the walker beside it.
  GameObject* nearest = nullptr;
  // Only a walker closer than 3 metres on the ground counts as the one beside the anchor.
  float best = 3.0f;
  for (Component* c : engine().ComponentsOfType<WalkingCharacter>()) {
    if (!c->isActiveAndEnabled()) continue;
    const float d = glm::length(Ground(c->transform()) - Ground(*t));
    if (d < best) best = d, nearest = &c->gameObject();
  }
  return nearest;
}

GameObject* RouteGuide::ChooseTarget(Vec2 from) {
  targets_.clear();
  if (objective) objective->CurrentTargets(targets_);
  GameObject* best = nullptr;
  float bestDistance = 0.0f;
  for (GameObject* t : targets_) {
    // The one already followed stays while it is a target, so equally far ones do not swap.
    if (t == target_.get()) return t;
    // Straight-line distance, not the length of the way there.
    const float d = glm::length(Ground(t->transform()) - from);
    if (!best || d < bestDistance) best = t, bestDistance = d;
  }
  return best;
}

RouteGoal RouteGuide::GoalFor(const GameObject& target) const {
  const Vec2 at = Ground(target.transform());
  for (const Reach& r : reaches_)
    if (r.target.get() == &target) return {at, r.minReach, r.maxReach};
  // Without a declared ring the goal is the spot itself; Retry takes a minReach of 0 as leave to
  // widen it.
  return {at, 0.0f, 0.0f};
}

// The grid is replaced whole, so the scenery and the machines are both laid again. LayMachines
// comes last because it also does the Rebuild.
void RouteGuide::ReadMap() {
  grid_ = NavGrid(areaMin, areaMax, cellSize);
  obstacles::LayFixed(engine(), grid_, band);
  mapRead_ = true;
  LayMachines();
}

void RouteGuide::LayMachines() {
  // Only the moving layer is emptied, so the scenery stays without being read again. laidPoses_ is
  // the record Update later compares with to notice a move.
  grid_.ClearLayer(NavLayer::Moving);
  obstacles::LayMachines(engine(), grid_, band, player_.get(), laidPoses_);
  grid_.Rebuild();
  machineCheckLeft_ = machineCheckSeconds;
}

// The start ahead is asked for only by a machine whose target is more than forwardTrip away in a
// straight line; a walker or a short trip starts with the plain plan.
void RouteGuide::Begin(Vec2 from) {
  const GameObject* player = player_.get();
  const bool machine = player && player->GetComponent<VehicleController>();
  Plan(from, machine && glm::length(Ground(target_->transform()) - from) > forwardTrip, false);
}

void RouteGuide::Plan(Vec2 from, bool forward, bool widened) {
  RouteGoal goal = GoalFor(*target_);
  goalAt_ = goal.at;
  // A place to stand on may itself be shut (inside a heap, against a wall):
  // then any open cell a little further round it.
  if (widened) goal.maxReach = std::max(goal.maxReach, shutPlaceReach);
  RouteRequest request{from, goal, clearance_};
  if (forward && player_) {
    const Vec3 f = player_->transform().forward();
    request.heading = Vec2(f.x, f.z);
    request.forwardMetres = forwardMetres;
    request.forwardCone = forwardCone;
  }
  // Kept so that Retry knows which try this was and can choose the next one.
  forward_ = forward;
  widened_ = widened;
  planner_.Begin(grid_, request);
  planning_ = true;
  ++plans_;
}

// The tries run from the start ahead, to a plain start, to a plain start with the goal widened,
// then give up. A target with a minReach above 0 is never widened, so its ring holds. True means a
// new plan has already begun.
bool RouteGuide::Retry(Vec2 from) {
  if (forward_)
    Plan(from, false, widened_);
  else if (!widened_ && GoalFor(*target_).minReach == 0.0f)
    Plan(from, false, true);
  else
    return false;
  return true;
}

// A new machine or the worker on foot: its width sets the clearance, and the
// one it left is an obstacle again.
void RouteGuide::TakePlayer(GameObject& player) {
  player_ = Ref<GameObject>(&player);
  walking_ = player.GetComponent<WalkingCharacter>() != nullptr;
  // A machine 1.3 metres in half width with a bodyMargin of 0.3 needs 1.6 metres from the route to
  // an obstacle; a walker adds only 0.1.
  clearance_ = obstacles::HalfWidthOf(player, fallbackHalfWidth) + (walking_ ? 0.1f : bodyMargin);
  front_ = walking_ ? 0.0f : obstacles::FrontOf(player, fallbackHalfWidth);
  // After player_ is set, since the machine left out of the obstacles is the one player_ names.
  LayMachines();
}

void RouteGuide::PlanNow() {
  if (!mapRead_) ReadMap();
  GameObject* player = FindPlayer();
  if (!player) return;
  if (player != player_.get()) {
    TakePlayer(*player);
  }
  const Vec2 at = Ground(player->transform());
  GameObject* target = ChooseTarget(at);
  if (!target) return;
  target_ = Ref<GameObject>(target);
  failed_ = false;
  // As in play, try after try.
  Begin(at);
  for (;;) {
    // Large slices until the planner stops running. Retry begins the next plan itself, so the
    // outer loop only has to step it.
    while (planner_.Step(1 << 20) == RoutePlanner::Status::Running) {
    }
    if (planner_.status() == RoutePlanner::Status::Found || !Retry(at)) break;
  }
  failed_ = planner_.status() != RoutePlanner::Status::Found;
  planning_ = false;
  route_ = planner_.path();
  along_ = 0;
  alongOffset_ = 0.0f;
  Track(at);
}

void RouteGuide::Track(Vec2 at) {
  if (route_.size() < 2) {
    remaining_ = route_.empty() ? 0.0f : glm::length(route_.front() - at);
    return;
  }
  // Looked for near where the player was last, a few segments either way.
  float best = 1e9f;
  // From one segment back to five ahead: at along_ 4, segments 3 to 9 are tried. A later stretch
  // of the route that passes close by cannot pull the player's place forward to it.
  const size_t from = along_ > 0 ? along_ - 1 : 0;
  const size_t to = std::min(route_.size() - 1, along_ + 6);
  for (size_t i = from; i < to; ++i) {
    float t = 0.0f;
    const float d = DistanceToSegment(at, route_[i], route_[i + 1], t);
    // The small margin keeps the earlier segment when two are equally near, as at the corner they
    // share.
    if (d < best - 1e-4f) {
      best = d;
      along_ = i;
      alongOffset_ = t * glm::length(route_[i + 1] - route_[i]);
    }
  }
  // Starting below zero takes off the part already covered: 2 metres into a 5 metre segment with 3
  // metres after it leaves -2 + 5 + 3 = 6.
  remaining_ = -alongOffset_;
  for (size_t i = along_; i + 1 < route_.size(); ++i) remaining_ += glm::length(route_[i + 1] - route_[i]);
  remaining_ = std::max(remaining_, 0.0f);
  // Not while a plan is under way, or straying would restart it each frame and throw away the
  // slices done. The old route stays in use until the new plan ends.
  if (best > strayDistance && !planning_) Begin(at);
}

Vec2 RouteGuide::PointAlong(float metres) const {
  if (route_.empty()) return Vec2(0.0f);
  // Metres count from the player's place, so the offset into the segment is added first. With an
  // offset of 2, asking for 4 along segments of 5 and 3 gives 1 metre into the second. Past the
  // end it gives the last point.
  float left = metres + alongOffset_;
  for (size_t i = along_; i + 1 < route_.size(); ++i) {
    const float len = glm::length(route_[i + 1] - route_[i]);
    if (left <= len) return len > 1e-6f ? route_[i] + (route_[i + 1] - route_[i]) * (left / len) : route_[i];
    left -= len;
  }
  return route_.back();
}

void RouteGuide::DrawStand(bool show) {
  GameObject* s = standMark.get();
  if (!s) return;
  const GameObject* t = target_.get();
  show = show && t && route_.size() >= 2 &&
         std::ranges::any_of(reaches_, [t](const Reach& r) { return r.target.get() == t; });
  if (show) {
    // The last segment's direction is taken as the way the machine faces on arrival.
    const Vec2 dir = route_.back() - route_[route_.size() - 2];
    const bool along = glm::length(dir) > 1e-5f;
    const float yaw = along ? glm::degrees(std::atan2(dir.x, dir.y)) : 0.0f;
    // Where the machine's front comes to, standing at the route's end.
    const Vec2 end = route_.back() + (along ? front_ * glm::normalize(dir) : Vec2(0.0f));
    s->transform().SetPositionAndRotation(Vec3(end.x, band.groundY + markHeight, end.y),
                                          QuatFromEuler(Vec3(0.0f, yaw, 0.0f)));
  }
  if (s->activeSelf() != show) s->SetActive(show);
  standShown_ = show;
}

// The two shown flags let this be called each frame without going through the pool again once the
// marks are hidden.
void RouteGuide::HideMarks() {
  if (standShown_) DrawStand(false);
  if (!marksShown_) return;
  for (const Ref<GameObject>& m : marks)
    if (GameObject* o = m.get(); o && o->activeSelf()) o->SetActive(false);
  marksShown_ = false;
}

void RouteGuide::Draw(Vec2 at) {
  if (MiniMap* map = miniMap.get()) {
    mapLine_.clear();
    if (route_.size() >= 2) {
      // The line starts at the player, not at the route's own start, and goes on from the end of
      // the current segment, so the part covered drops off.
      mapLine_.push_back(Vec3(at.x, band.groundY, at.y));
      for (size_t i = along_ + 1; i < route_.size(); ++i)
        mapLine_.push_back(Vec3(route_[i].x, band.groundY, route_[i].y));
    }
    map->SetRoute(mapLine_);
  }
  size_t shown = 0;
  for (const Ref<GameObject>& m : marks) {
    GameObject* o = m.get();
    if (!o) continue;
    // Counted by marks placed, so an empty entry in the pool leaves no gap. They lie at 4.5, 8 and
    // 11.5 metres; with 10 metres left, two show.
    const float d = firstMarkAhead + markSpacing * static_cast<float>(shown);
    const bool show = route_.size() >= 2 && d < remaining_;
    if (show) {
      // A second point half a metre on gives the mark its direction, so it turns with the route at
      // a bend.
      const Vec2 p = PointAlong(d), q = PointAlong(d + 0.5f);
      const Vec2 dir = q - p;
      const float yaw = glm::length(dir) > 1e-5f ? glm::degrees(std::atan2(dir.x, dir.y)) : 0.0f;
      o->transform().SetPositionAndRotation(Vec3(p.x, band.groundY + markHeight, p.y),
                                            QuatFromEuler(Vec3(0.0f, yaw, 0.0f)));
      ++shown;
    }
    if (o->activeSelf() != show) o->SetActive(show);
  }
  marksShown_ = shown > 0;
  DrawStand(true);
}

void RouteGuide::Update() {
  const int mission = objective ? objective->mission() : 0;
  // A change of mission has the obstacles read afresh, scenery included.
  if (mission != mission_) {
    mission_ = mission;
    mapRead_ = false;
  }
  if (mission_ == 0) return;
  if (!mapRead_) ReadMap();
  const bool drawing = RenderSettings::Of(engine()).drawing;
  GameObject* player = FindPlayer();
  const Vec2 at = player ? Ground(player->transform()) : Vec2(0.0f);
  GameObject* target = player ? ChooseTarget(at) : nullptr;
  if (!player || !target) {
    // A mission camera, or nothing left to reach.
    route_.clear();
    // Stops a half-done plan. With target_ emptied, the next target found counts as new and is
    // planned for at once.
    planning_ = false;
    target_ = Ref<GameObject>();
    if (ObjectiveBeacons* b = beacons.get()) b->ClearWay();
    if (MiniMap* map = miniMap.get()) map->ClearRoute();
    HideMarks();
    return;
  }
  bool replan = false;
  if (player != player_.get()) {
    TakePlayer(*player);
    replan = true;
  }
  // A parked machine that moved (a hand-over, a push) is laid again where it stands.
  if ((machineCheckLeft_ -= time().deltaTime) <= 0.0f) {
    machineCheckLeft_ = machineCheckSeconds;
    obstacles::MachinePoses(engine(), player, poses_);
    // A different number of machines counts as a move without comparing places. Otherwise x and y
    // of a pose are its ground position and z its heading, so the defaults allow 0.5 metres or 5
    // degrees.
    bool moved = poses_.size() != laidPoses_.size();
    for (size_t i = 0; !moved && i < poses_.size(); ++i)
      moved = glm::length(Vec2(poses_[i]) - Vec2(laidPoses_[i])) > machineMoved ||
              std::abs(DeltaAngle(poses_[i].z, laidPoses_[i].z)) > machineMoved * 10.0f;
    if (moved) {
      LayMachines();
      replan = true;
    }
  }
  // goalAt_ is where the target stood when last planned for, so slow drift adds up until it passes
  // retargetDistance. The old route is dropped here because it leads to the wrong place; a new
  // player or a moved machine keeps it until the new plan ends.
  if (target != target_.get() || glm::length(Ground(target->transform()) - goalAt_) > retargetDistance) {
    target_ = Ref<GameObject>(target);
    route_.clear();
    failed_ = false;
    replan = true;
  }
  // The wait runs down only after a failure and with no plan under way.
  if (failed_ && !planning_ && (retryLeft_ -= time().deltaTime) <= 0.0f) replan = true;
  // All the reasons above end in one Begin, ahead of the step below, so this frame's slice already
  // goes to the new plan.
  if (replan) Begin(at);
  if (planning_) {
    const RoutePlanner::Status s = planner_.Step(expansionsPerFrame);
    if (s == RoutePlanner::Status::None && Retry(at)) {
      // The next try goes on next frame.
    } else if (s != RoutePlanner::Status::Running) {
      planning_ = false;
      failed_ = s != RoutePlanner::Status::Found;
      retryLeft_ = retrySeconds;
      // The player's place is reset with the route, since the old segment index means nothing on
      // the new one; Track then searches from its start.
      route_ = planner_.path();
      along_ = 0;
      alongOffset_ = 0.0f;
    }
  }
  Track(at);
  if (ObjectiveBeacons* b = beacons.get()) {
    if (route_.size() >= 2) {
      // On a route shorter than this the arrow points at its end.
      const Vec2 aim = arrowAim_ = PointAlong(walking_ ? walkerArrowAhead : arrowAhead);
      b->SetWay(target, Vec3(aim.x, band.groundY, aim.y), remaining_);
    } else {
      b->ClearWay();
    }
  }
  // With drawing off, the planning and the beacons above still go on; only the marks and the map
  // line are left out.
  if (drawing)
    Draw(at);
  else
    HideMarks();
}

}  // namespace ws
