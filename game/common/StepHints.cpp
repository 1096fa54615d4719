#include "game/common/StepHints.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/common/CameraDirector.h"
#include "game/common/ControlAxes.h"
#include "game/common/Driving.h"
#include "game/common/DropMark.h"
#include "game/common/ParkingGuide.h"
#include "game/flow/MissionObjective.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace ws {

namespace {

bool Names(const std::vector<std::string>& list, std::string_view name) {
  return std::ranges::find(list, name) != list.end();
}

bool IsDriveAxis(std::string_view n) {
  return n == DriveAxis::kThrottle || n == DriveAxis::kSteering || n == DriveAxis::kHandbrake;
}

// Whether the machine is making way towards a place `toPlace` off, on the ground.
bool Closing(const VehicleController& v, Vec3 toPlace, float minSpeed) {
  const Vec3 f = v.transform().forward();
  const Vec2 heading(f.x, f.z), way(toPlace.x, toPlace.z);
  if (glm::length(heading) < 1e-6f || glm::length(way) < 1e-3f) return false;
  return v.speed() * glm::dot(glm::normalize(heading), glm::normalize(way)) > minSpeed;
}

// How far the drawn parts reach round `centre`: unlike a world box, the same
// however the thing turns (a pipe spinning on its chain).
float RadiusAbout(const GameObject& object, Vec3 centre, std::vector<MeshRenderer*>& renderers) {
  float radius = 0.0f;
  ForEachDrawnCorner(object, renderers, [&](Vec3 world) { radius = std::max(radius, glm::distance(world, centre)); });
  return radius;
}

float Yaw(const Transform& t) {
  const Vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

// The world box of a collider's shape; planes (endless ground) have none.
std::optional<DrawnBox> ColliderBox(const Collider& c) {
  const ColliderGeometry g = c.geometry();
  Vec3 half(0.5f);
  switch (g.kind) {
    case ColliderGeometry::Kind::Box:
      half = 0.5f * g.size;
      break;
    case ColliderGeometry::Kind::Sphere:
      half = Vec3(g.radius);
      break;
    case ColliderGeometry::Kind::Capsule:
      half = Vec3(g.radius);
      half[g.axis] = std::max(g.radius, 0.5f * g.height);
      break;
    case ColliderGeometry::Kind::Plane:
      return std::nullopt;
  }
  const Transform& t = c.transform();
  DrawnBox box{Vec3(1e30f), Vec3(-1e30f)};
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    const Vec3 p = t.TransformPoint(g.center + corner);
    box.lo = glm::min(box.lo, p);
    box.hi = glm::max(box.hi, p);
  }
  return box;
}

float PlaceHalfSize(const GameObject& place, std::vector<Collider*>& colliders) {
  colliders.clear();
  place.GetComponentsInChildren(colliders);
  float half = 0.0f;
  for (const Collider* c : colliders)
    if (c->enabled())
      if (const auto box = ColliderBox(*c))
        half = std::max(half, 0.5f * std::max(box->hi.x - box->lo.x, box->hi.z - box->lo.z));
  return half;
}

float PlaceHalfAlong(const GameObject& place, Vec2 way, std::vector<Collider*>& colliders) {
  colliders.clear();
  place.GetComponentsInChildren(colliders);
  float half = 0.0f;
  for (const Collider* c : colliders)
    if (c->enabled())
      if (const auto box = ColliderBox(*c))
        half = std::max(half,
                        0.5f * (std::abs(way.x) * (box->hi.x - box->lo.x) + std::abs(way.y) * (box->hi.z - box->lo.z)));
  return half;
}

namespace {

// Half a place's colliders' height: a magnet meets a raised load anywhere up its side.
float PlaceHalfHeight(const GameObject& place, std::vector<Collider*>& colliders) {
  colliders.clear();
  place.GetComponentsInChildren(colliders);
  float half = 0.0f;
  for (const Collider* c : colliders)
    if (c->enabled() && !c->isTrigger)
      if (const auto box = ColliderBox(*c)) half = std::max(half, 0.5f * (box->hi.y - box->lo.y));
  return half;
}

}  // namespace

int DrivenMachine(const Engine& engine, const std::vector<HintMachine>& machines) {
  const Camera* current = Camera::Current(engine);
  if (!current) return -1;
  for (size_t i = 0; i < machines.size(); ++i) {
    const HintMachine& m = machines[i];
    if (m.camera.get() == &current->gameObject() && driving::IsDriven(m.vehicle.get())) return static_cast<int>(i);
  }
  return -1;
}

bool WorksArm(const ObjectiveStep& step, const HintMachine& machine) {
  for (const std::string& c : step.controls)
    if (Names(machine.armAxes, c)) return true;
  return false;
}

GameObject* LoadOn(const HintMachine& machine) {
  const Transform* hanger = machine.hanger.get();
  if (!hanger) return nullptr;
  const auto part = [&](const Transform* t) {
    return std::ranges::any_of(machine.hangerParts, [t](const Ref<Transform>& p) { return p.get() == t; });
  };
  // A load hangs on the hanger (the chain missions) or on the magnet itself (mission 2).
  const auto loadUnder = [&](const Transform& t) -> GameObject* {
    for (int i = 0; i < t.childCount(); ++i) {
      Transform* c = t.GetChild(i);
      if (!part(c) && c->gameObject().activeInHierarchy()) return &c->gameObject();
    }
    return nullptr;
  };
  if (GameObject* g = loadUnder(*hanger)) return g;
  for (const Ref<Transform>& p : machine.hangerParts)
    if (const Transform* t = p.get(); t && t->parent() == hanger)
      if (GameObject* g = loadUnder(*t)) return g;
  return nullptr;
}

const ArmReach& StepHints::ReachOf(size_t i) const {
  static const ArmReach kNone;
  return i < reach_.size() ? reach_[i] : kNone;
}

GameObject* StepHints::PlaceFor(size_t i) const {
  const MissionObjective* o = objective.get();
  const ObjectiveStep* step = o ? o->current() : nullptr;
  if (!step || i >= machines.size() || !machines[i].swingBase) return nullptr;
  const Vec3 from = machines[i].swingBase->position();
  GameObject* best = nullptr;
  float bestDistance = 0.0f;
  for (const Ref<GameObject>& t : step->targets) {
    GameObject* g = t.get();
    if (!g || !g->activeInHierarchy()) continue;
    const Vec3 d = g->transform().position() - from;
    const float distance = glm::length(Vec2(d.x, d.z));
    if (!best || distance < bestDistance) {
      best = g;
      bestDistance = distance;
    }
  }
  return best;
}

void StepHints::Start() {
  reach_.clear();
  for (const HintMachine& m : machines)
    reach_.push_back(m.HasArm() ? ArmReach::Measure(*m.swingBase, m.joints, *m.tool, m.toolDrop) : ArmReach());
}

void StepHints::Update() {
  MissionObjective* o = objective.get();
  if (!o) return;
  const ObjectiveStep* step = o->current();
  const int driven = step ? DrivenMachine(engine(), machines) : -1;
  if (driven != lastDriven_) {
    lastDriven_ = driven;
    reachedPlace_ = nullptr;
    jointWas_.clear();
    limitHeld_ = 0.0f;
    limitShown_ = 1e30f;
    blocked_ = false;
    releasedFor_ = 0.0f;
    headway_.Reset();
  }
  hint_ = Hint::None;
  needsStick_ = far_ = inReach_ = false;
  if (driven >= 0) {
    hint_ = Blockage(driven);
    if (hint_ == Hint::None) hint_ = Parking(driven, *step);
    // The reach is worked out either way: it picks the controls to highlight.
    const Hint reach = Reach(driven, *step);
    if (hint_ == Hint::None) hint_ = reach;
    if (hint_ == Hint::None) hint_ = Lower(driven, *step);
    // What the press in hand does beats what the place asks; a held or caught machine does not.
    if (AtLimit(driven, *step) && hint_ != Hint::Blocked && hint_ != Hint::LiftLoad && hint_ != Hint::Parking)
      hint_ = Hint::JointLimit;
  }
  Show(driven >= 0 ? step : nullptr);
}

StepHints::Hint StepHints::Blockage(int driven) {
  const HintMachine& m = machines[static_cast<size_t>(driven)];
  const VehicleController* v = m.vehicle.get();
  if (!v) return Hint::None;
  const Transform& t = v->transform();
  const Vec3 at = t.position();
  const float yaw = Yaw(t);
  const float dt = time().deltaTime;
  headway_.window = blockSeconds;
  headway_.metres = progressMetres;
  headway_.degrees = progressDegrees;
  const bool driving = std::abs(v->command.throttle) >= throttleHeld && v->command.handbrake < brakeHeld;
  if (blocked_) {
    // Getting out of it counts either way: backing off is what the line asks for.
    const Vec3 d = at - anchor_, f = t.forward();
    const Vec2 heading(f.x, f.z);
    const float along =
        glm::length(heading) > 1e-6f ? std::abs(glm::dot(Vec2(d.x, d.z), glm::normalize(heading))) : 0.0f;
    if (along > clearMetres || std::abs(DeltaAngle(anchorYaw_, yaw)) > progressDegrees) {
      blocked_ = false;
      headway_.Reset();
    }
  }
  if (driving) {
    releasedFor_ = 0.0f;
    const int sign = v->command.throttle > 0.0f ? 1 : -1;
    // Throttle against the roll brakes first: a machine stopping to change
    // direction is not held, and its second of throttle starts once it has.
    if (static_cast<float>(sign) * v->speed() < -brakingSpeed) {
      headway_.Reset();
    } else if (headway_.Stalled(dt, at, t.forward(), sign) && !blocked_) {
      blocked_ = true;
      backing_ = sign < 0;
      anchor_ = at;
      anchorYaw_ = yaw;
    }
  } else {
    headway_.Reset();
    releasedFor_ += dt;
    if (releasedFor_ >= releaseSeconds) blocked_ = false;
  }
  if (!blocked_) return Hint::None;
  if (const GameObject* load = LoadOn(m); load && LoadTouches(m, *load)) return Hint::LiftLoad;
  return Hint::Blocked;
}

StepHints::Hint StepHints::Parking(int driven, const ObjectiveStep& step) {
  const VehicleController* v = machines[static_cast<size_t>(driven)].vehicle.get();
  if (!v) return Hint::None;
  for (const Ref<GameObject>& t : step.targets) {
    const GameObject* place = t.get();
    const ParkingGuide* guide = place && place->activeInHierarchy() ? place->GetComponent<ParkingGuide>() : nullptr;
    const GameObject* hull = guide ? guide->vehicle.get() : nullptr;
    if (!hull || !hull->transform().IsChildOf(v->transform()) || guide->advice() == ParkingGuide::Advice::None)
      continue;
    parkingText_ = ParkingGuide::Text(guide->advice());
    return Hint::Parking;
  }
  return Hint::None;
}

// Probes out of the load's box, sideways each way and down, from its middle and
// towards both of its ends: a long pipe catches at an end as often as midway.
bool StepHints::LoadTouches(const HintMachine& m, const GameObject& load) {
  const auto box = DrawnBounds(load, renderers_);
  if (!box) return false;
  const Transform& machine = m.vehicle->transform();
  const auto own = [&machine](const Collider& c) { return c.transform().IsChildOf(machine); };
  const Vec3 mid = 0.5f * (box->lo + box->hi), half = 0.5f * (box->hi - box->lo);
  const Vec3 along = half.x >= half.z ? Vec3(0.8f * half.x, 0.0f, 0.0f) : Vec3(0.0f, 0.0f, 0.8f * half.z);
  const PhysicsWorld& world = PhysicsWorld::Of(engine());
  constexpr std::array<Vec3, 5> kWays{Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1), Vec3(0, -1, 0)};
  for (const Vec3 from : {mid, mid + along, mid - along})
    for (const Vec3& way : kWays) {
      const float reach = glm::dot(glm::abs(way), half) + touchMargin;
      if (world.Raycast(from, way, reach, false, own)) return true;
    }
  return false;
}

StepHints::Hint StepHints::Reach(int driven, const ObjectiveStep& step) {
  const size_t i = static_cast<size_t>(driven);
  const HintMachine& m = machines[i];
  if (i >= reach_.size() || !reach_[i].measured() || !WorksArm(step, m)) return Hint::None;
  ArmReach& reach = reach_[i];
  const GameObject* place = PlaceFor(i);
  if (!place) {
    reachedPlace_ = nullptr;
    return Hint::None;
  }
  // A machine put somewhere else (a restart from a checkpoint) is judged afresh.
  const Vec3 base = m.swingBase->position();
  if (glm::length(base - reachedFrom_) > teleportMetres) reachedPlace_ = nullptr;
  reachedFrom_ = base;
  const Vec2 p = ArmReach::Polar(*m.swingBase, place->transform().position());
  reach.heightBelow = m.toolBelow + PlaceHalfHeight(*place, colliders_);
  const ArmReach::Band band = reach.At(p.y);
  if (!band.any) return Hint::None;
  const Vec3 d = place->transform().position() - m.swingBase->position();
  const Vec2 toward = glm::length(Vec2(d.x, d.z)) > 1e-3f ? glm::normalize(Vec2(d.x, d.z)) : Vec2(0.0f, 1.0f);
  // A tool counts as there on meeting the place's edge, and a hanging load
  // meets it with its own edge. An arm that swings comes at the place from any
  // side, so its longest side counts; one that cannot meets it along the
  // machine's line, so a long pipe lying across it gives no more than its width.
  const bool swings = Names(m.armAxes, ArmAxis::kBody);
  const GameObject* load = LoadOn(m);
  const auto loadBox = load ? DrawnBounds(*load, renderers_) : std::nullopt;
  const float loadRadius = loadBox ? RadiusAbout(*load, 0.5f * (loadBox->lo + loadBox->hi), renderers_) : 0.0f;
  const auto slackAlong = [&](Vec2 way) {
    const auto extent = [&](const DrawnBox& b) {
      const float dx = b.hi.x - b.lo.x, dz = b.hi.z - b.lo.z;
      return swings ? loadRadius : 0.5f * (std::abs(way.x) * dx + std::abs(way.y) * dz);
    };
    float slack = m.toolRadius + (swings ? PlaceHalfSize(*place, colliders_) : PlaceHalfAlong(*place, way, colliders_));
    if (loadBox) slack += extent(*loadBox);
    // Settling back or creeping on a little keeps what was said.
    if (reachedPlace_ == place) slack += reachHysteresis;
    return slack;
  };
  const float slack = slackAlong(toward);
  const float held = reachedPlace_ == place ? reachHysteresis : 0.0f;
  const auto verdict = [&](Hint h) {
    reachedPlace_ = nullptr;
    return h;
  };
  if (p.x > band.farthest + slack + reachWindow) {
    far_ = true;
    return verdict(Hint::None);
  }
  if (p.x > band.farthest + slack) {
    if (Closing(*m.vehicle, d, closingSpeed)) {
      far_ = true;
      return verdict(Hint::None);
    }
    return verdict(Hint::OutOfReach);
  }
  // An arm that cannot swing reaches only along its own line, ahead.
  if (!swings) {
    const Transform& body = m.vehicle->transform();
    const Vec3 right = body.right();
    const Vec2 side = glm::length(Vec2(right.x, right.z)) > 1e-3f ? glm::normalize(Vec2(right.x, right.z)) : toward;
    if (std::abs(glm::dot(d, right)) > slackAlong(side) || glm::dot(d, body.forward()) < 0.0f) {
      if (Closing(*m.vehicle, d, closingSpeed)) {
        far_ = true;
        return verdict(Hint::None);
      }
      return verdict(Hint::OutOfReach);
    }
  }
  if (p.x < band.nearest - slack) return verdict(Hint::TooClose);
  inReach_ = true;
  reachedPlace_ = place;
  needsStick_ = !reach.AtWithLastJointAsIs(p.y).Holds(p.x, slack - held);
  return Hint::None;
}

// A load (or loaded bucket) held over the step's place but above what it must
// meet counts for nothing yet, and the drop mark is already green: say to lower it.
StepHints::Hint StepHints::Lower(int driven, const ObjectiveStep& step) {
  const HintMachine& m = machines[static_cast<size_t>(driven)];
  if (!m.tool || !WorksArm(step, m)) return Hint::None;
  const GameObject* load = LoadOn(m);
  if (!load && !(m.carrying && m.carrying())) return Hint::None;
  Vec3 spot = m.tool->position() - Vec3(0.0f, m.toolDrop, 0.0f);
  float low = spot.y - m.toolRadius, slack = m.toolRadius;
  if (load)
    if (const auto box = DrawnBounds(*load, renderers_)) {
      spot = 0.5f * (box->lo + box->hi);
      low = box->lo.y;
      slack = std::max(slack, 0.5f * std::min(box->hi.x - box->lo.x, box->hi.z - box->lo.z));
    }
  for (const Ref<GameObject>& t : step.targets) {
    const GameObject* place = t.get();
    if (!place || !place->activeInHierarchy() || !DropMark::OnPlace(*place, spot, slack, colliders_)) continue;
    float top = -1e30f;
    for (const Collider* c : colliders_)  // OnPlace gathered them
      if (c->enabled())
        if (const auto box = ColliderBox(*c)) top = std::max(top, box->hi.y);
    if (top > -1e29f && low > top + lowerMargin) {
      lowerText_ = load ? kLowerLoad : kLowerBucket;
      return Hint::Lower;
    }
  }
  return Hint::None;
}

// Whether an arm button the player holds drives its joint against a limit it
// already sits at: the press moves nothing, which reads as the game not answering.
bool StepHints::AtLimit(int driven, const ObjectiveStep& step) {
  const HintMachine& m = machines[static_cast<size_t>(driven)];
  const float dt = time().deltaTime;
  if (jointWas_.size() != m.joints.size()) jointWas_.assign(m.joints.size(), 1e30f);
  const bool swings = Names(m.armAxes, ArmAxis::kBody);
  const TouchControls& input = TouchControls::Of(engine());
  const char* pressed = nullptr;
  size_t k = 0;  // the joints go with the arm's axes past the swing, in order
  for (const std::string& axis : m.armAxes) {
    if (axis == ArmAxis::kBody) continue;
    if (k >= m.joints.size()) break;
    const ReachJoint& j = m.joints[k];
    const Transform* t = j.joint.get();
    const float angle = t ? driving::FoldAngle(t->localEulerAngles()[j.axis]) : 0.0f;
    const float was = jointWas_[k];
    jointWas_[k++] = angle;
    const float value = input.GetAxis(axis);
    if (!t || std::abs(value) < 0.5f || !WorksArm(step, m)) continue;
    const bool atEnd = angle <= j.min + limitDegrees || angle >= j.max - limitDegrees;
    if (!atEnd || std::abs(angle - was) > 0.01f) continue;
    const bool up = value > 0.0f;
    if (axis == ArmAxis::kForeArm)
      pressed = up ? kArmOut : kArmIn;
    else if (axis == ArmAxis::kArm)
      pressed = swings ? (up ? kBoomUp : kBoomDown) : (up ? kArmUp : kArmDown);
  }
  if (pressed) {
    limitHeld_ += dt;
    if (limitHeld_ >= limitSeconds) {
      limitText_ = pressed;
      limitShown_ = 0.0f;
    }
  } else {
    limitHeld_ = 0.0f;
    limitShown_ += dt;
  }
  return limitShown_ < limitLinger;
}

void StepHints::Show(const ObjectiveStep* step) {
  MissionObjective& o = *objective;
  focus_.clear();
  const char* text = "";
  if (step && lastDriven_ >= 0) {
    const HintMachine& m = machines[static_cast<size_t>(lastDriven_)];
    const auto drive = [&] {
      for (const std::string& c : step->controls)
        if (IsDriveAxis(c)) focus_.push_back(c);
      if (focus_.empty()) focus_ = {DriveAxis::kThrottle, DriveAxis::kSteering};
    };
    switch (hint_) {
      case Hint::LiftLoad:
        text = kLiftLoad;
        focus_.push_back(ArmAxis::kArm);
        break;
      case Hint::Blocked:
        text = backing_ ? kBlockedBacking : kBlocked;
        focus_ = {DriveAxis::kThrottle, DriveAxis::kSteering};
        break;
      case Hint::Parking:
        text = parkingText_;
        drive();
        break;
      case Hint::OutOfReach:
        text = kOutOfReach;
        drive();
        break;
      case Hint::TooClose:
        text = kTooClose;
        drive();
        break;
      case Hint::Lower:
        text = lowerText_;
        focus_.push_back(ArmAxis::kArm);
        break;
      case Hint::JointLimit:
        text = limitText_;
        for (const std::string& c : step->controls)
          if (Names(m.armAxes, c)) focus_.push_back(c);
        if (far_ || !inReach_) drive();  // the arm has given all it has: the machine must move
        break;
      case Hint::None:
        if (far_) {
          drive();  // far off yet: the drive there comes first
        } else if (inReach_) {
          // The arm's controls the step names, the stick too where the boom
          // alone cannot get there, and the brake while the machine rolls.
          for (const std::string& c : step->controls)
            if (Names(m.armAxes, c) || (c == DriveAxis::kHandbrake && m.vehicle && std::abs(m.vehicle->speed()) > 0.5f))
              focus_.push_back(c);
          if (needsStick_ && Names(m.armAxes, ArmAxis::kForeArm) && !Names(focus_, ArmAxis::kForeArm))
            focus_.push_back(ArmAxis::kForeArm);
        }
        break;
    }
  }
  o.SetHint(text, focus_);
}

}  // namespace ws
