#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "game/common/MapObstacles.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavGrid.h"
#include "platform/nav/RoutePlanner.h"

namespace ws {

class MiniMap;
class MissionObjective;
class ObjectiveBeacons;

// The way from whoever the player controls (the machine or the worker the
// current camera follows) to the current step's nearest target, round what
// stands in the way: planned over a grid of the map's obstacles (read at the
// mission's start, parked machines again when one moves) a slice per frame,
// and planned again when the target changes or the player strays from it. A
// target a tool reaches (declared with SetReach) is reached where the machine
// stands to reach it. The route is drawn as marks on the ground ahead, as a
// line on the mini-map, and the objective's edge arrow points along it.
class RouteGuide : public Component {
 public:
  Ref<MissionObjective> objective;
  Ref<ObjectiveBeacons> beacons;
  Ref<MiniMap> miniMap;
  std::vector<Ref<GameObject>> marks;  // the pool of marks laid along the route, pointing along +z
  // Laid across the route's end when it stops short of a target a tool takes
  // (SetReach): where the machine stops to reach it. Its +z along the route.
  Ref<GameObject> standMark;

  Vec2 areaMin{0.0f}, areaMax{0.0f};  // the ground the grid covers
  float cellSize = 0.5f;
  ObstacleBand band;
  float bodyMargin = 0.3f;  // metres kept between a body's side and an obstacle
  float fallbackHalfWidth = 1.3f;
  float shutPlaceReach = 5.0f;    // a place to stand on that is itself shut: any open cell this near it
  float strayDistance = 3.5f;     // metres off the route that plan it again
  float retargetDistance = 1.5f;  // a target that moved this far is planned for again
  int expansionsPerFrame = 600;
  float retrySeconds = 1.5f;  // after no way was found
  float machineCheckSeconds = 0.5f;
  float machineMoved = 0.5f;    // metres (or ten times as many degrees) a parked machine moves to be laid again
  float markHeight = 0.06f;     // above the ground
  float firstMarkAhead = 4.5f;  // metres along the route
  float markSpacing = 3.5f;
  float arrowAhead = 18.0f;  // the edge arrow points at the route this far ahead
  // On foot the way winds round a parked van or through a gate within a few
  // metres; a point 18 m on may lie behind the camera while the next turn is ahead.
  float walkerArrowAhead = 6.0f;
  // A machine going further than `forwardTrip` gets a route that starts ahead
  // of it (its first `forwardMetres` within `forwardCone` degrees of its
  // heading) where there is one: it drives off instead of backing and turning.
  float forwardTrip = 20.0f;
  float forwardMetres = 10.0f;
  float forwardCone = 60.0f;

  // A target a tool reaches: the route ends on the ring [minReach, maxReach] around it.
  void SetReach(GameObject& target, float minReach, float maxReach);

  // Reads the obstacles now (a test, or the first frame of the mission).
  void ReadMap();
  // Plans to the current target at once, without slicing (tests).
  void PlanNow();

  const NavGrid& grid() const { return grid_; }
  // The whole route last found, from where the player stood then; empty while none.
  const std::vector<Vec2>& route() const { return route_; }
  bool hasRoute() const { return !route_.empty(); }
  // Metres left along the route from the player's place on it.
  float remaining() const { return remaining_; }
  const GameObject* player() const { return player_.get(); }
  const GameObject* target() const { return target_.get(); }
  float clearance() const { return clearance_; }
  // Where on the route the edge arrow was last pointed.
  Vec2 arrowAim() const { return arrowAim_; }
  // Plans begun (for tests and the cost figures).
  int plans() const { return plans_; }
  // Whether the route found starts ahead of the machine as it stood.
  bool forwardStart() const { return forward_; }

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  void RemapReferences(const CloneMap& map) override;

 private:
  struct Reach {
    Ref<GameObject> target;
    float minReach = 0.0f, maxReach = 0.0f;
  };
  GameObject* FindPlayer() const;
  GameObject* ChooseTarget(Vec2 from);
  RouteGoal GoalFor(const GameObject& target) const;
  void LayMachines();
  void TakePlayer(GameObject& player);
  // A new plan from `from`: ahead of the machine first where it goes far.
  void Begin(Vec2 from);
  // The next try after a plan found none: without the start ahead, then further
  // round the target; false when there is none left.
  bool Retry(Vec2 from);
  void Plan(Vec2 from, bool forward, bool widened);
  void Track(Vec2 at);
  void Draw(Vec2 at);
  void HideMarks();
  void DrawStand(bool show);
  Vec2 PointAlong(float metres) const;

  std::vector<Reach> reaches_;
  NavGrid grid_;
  RoutePlanner planner_;
  bool mapRead_ = false;
  int mission_ = 0;
  Ref<GameObject> player_;
  Ref<GameObject> target_;
  Vec2 goalAt_{0.0f};
  float clearance_ = 1.0f;
  bool walking_ = false;  // the player is the worker on foot
  Vec2 arrowAim_{0.0f};
  std::vector<Vec3> laidPoses_, poses_;
  float machineCheckLeft_ = 0.0f;
  float retryLeft_ = 0.0f;
  bool planning_ = false;
  bool forward_ = false;
  bool widened_ = false;
  bool failed_ = false;
  std::vector<Vec2> route_;
  size_t along_ = 0;          // the route's segment the player is on
  float alongOffset_ = 0.0f;  // metres into it
  float remaining_ = 0.0f;
  bool marksShown_ = false;
  bool standShown_ = false;
  float front_ = 0.0f;  // the player's solid parts ahead of its root: the stand bar lies there
  std::vector<Vec3> mapLine_;
  std::vector<GameObject*> targets_;
  int plans_ = 0;
};

}  // namespace ws
