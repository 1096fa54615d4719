/*
 * Chooses what the shown camera looks at: its normal following, a side view of the working arm, or
 * a view from above. `Update` finds the rig whose camera is current, notes whether its arm moved,
 * and hands that camera a computed view or clears it. In Auto the side view lasts for a hold time
 * after the last arm movement. Its side and pitch are picked by `ChooseStandpoint` when the view
 * begins and kept until it ends, while the framing is worked out anew each frame. The mode is read
 * from the progress store at start and saved on every change.
 */
#include "game/common/CameraDirector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/common/Driving.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/ProgressStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Graphics.h"

namespace ws {

namespace {

// Bounds the stored value and wraps `Cycle`, so it must grow along with `CameraMode`; a mode
// numbered 4 or more would otherwise be neither restored nor reached by cycling.
constexpr int kModeCount = 4;

Vec3 Flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

// Uses the fallback when `v` is 0.5 or less along the ground, where a tool almost above its base
// would give a jittery heading. If the fallback is close to vertical as well, the result is +z, so
// callers get a unit vector.
Vec3 FlatDirection(Vec3 v, Vec3 fallback) {
  const Vec3 f = Flat(v);
  if (glm::length(f) > 0.5f) return glm::normalize(f);
  const Vec3 g = Flat(fallback);
  return glm::length(g) > 1e-4f ? glm::normalize(g) : Vec3(0.0f, 0.0f, 1.0f);
}

// A joint that turned or slid by more than this since the last frame counts as moving.
constexpr float kMovedTurn = 2e-4f;  // quaternion components: about 0.02 degrees
constexpr float kMovedMetres = 1e-4f;

// Whether the segment from `a` to `b` passes through the box (slab test).
bool SegmentHitsBox(Vec3 a, Vec3 b, Vec3 lo, Vec3 hi) {
  float enter = 0.0f, leave = 1.0f;
  const Vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    // A segment parallel to this pair of faces cannot be divided by its extent; it either lies
    // between them all the way or misses the box.
    if (std::abs(d[i]) < 1e-6f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    // Where the segment crosses the two faces, as shares of its length: going from 0 to 10 past
    // faces at 4 and 6 gives 0.4 and 0.6. The box is hit if the stretches of the three axes
    // overlap.
    float t0 = (lo[i] - a[i]) / d[i], t1 = (hi[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

bool Inside(Vec3 p, Vec3 lo, Vec3 hi) {
  return glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi));
}

// A quaternion and its negative are the same rotation, so the smaller of the two differences
// counts; otherwise a mere change of sign would look like movement.
bool Turned(Quat a, Quat b) {
  return std::min(glm::length(glm::vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w)),
                  glm::length(glm::vec4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w))) > kMovedTurn;
}

}  // namespace

std::optional<DrawnBox> DrawnBounds(const GameObject& object) {
  std::vector<MeshRenderer*> renderers;
  return DrawnBounds(object, renderers);
}

std::optional<DrawnBox> DrawnBounds(const GameObject& object, std::vector<MeshRenderer*>& renderers) {
  // Starts inside out, so that the first corner sets both ends; if it is still inverted
  // afterwards, nothing was drawn.
  DrawnBox box{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
  ForEachDrawnCorner(object, renderers, [&](Vec3 world) {
    box.lo = glm::min(box.lo, world);
    box.hi = glm::max(box.hi, world);
  });
  if (box.lo.x > box.hi.x) return std::nullopt;
  return box;
}

// Looks at the middle of the box around base, tool and target from one side of the arm, backing
// off until these points fit the frame. The pitch must stay short of 90 degrees, since straight
// overhead `viewRight` has no direction.
FollowCamera::View WorkViewOf(Vec3 base, Vec3 tool, std::optional<Vec3> target, Vec3 forward, float side,
                              const WorkViewValues& v) {
  const Vec3 reach = FlatDirection(tool - base, forward);
  const Vec3 up(0.0f, 1.0f, 0.0f);
  const Vec3 right = glm::cross(up, reach);
  const float yaw = glm::radians(v.behindDegrees), pitch = glm::radians(v.pitchDegrees);
  // At a yaw of 0 the camera stands square to the arm; a larger one moves it round behind the
  // base, against the direction of reach.
  const Vec3 across = glm::normalize(right * (side >= 0.0f ? 1.0f : -1.0f) * std::cos(yaw) - reach * std::sin(yaw));
  const Vec3 out = glm::normalize(across * std::cos(pitch) + up * std::sin(pitch));  // centre to camera

  Vec3 lo = glm::min(base, tool), hi = glm::max(base, tool);
  if (target) {
    lo = glm::min(lo, *target);
    hi = glm::max(hi, *target);
  }
  const Vec3 centre = (lo + hi) * 0.5f;
  // Every framed point must fit the frame at the distance it lies from the camera.
  const Vec3 viewRight = glm::normalize(glm::cross(up, -out));
  const Vec3 viewUp = glm::cross(-out, viewRight);
  const float tanV = std::tan(glm::radians(v.fieldOfView) * 0.5f);
  const float tanH = tanV * v.aspect;
  float distance = v.minDistance;
  // Without a target the tool is listed twice, which changes nothing.
  const Vec3 points[] = {base, tool, target.value_or(tool)};
  for (const Vec3& p : points) {
    const Vec3 d = p - centre;
    // A point on the camera's side of the centre needs that much more room. For example, 4 m
    // sideways with `tanH` 0.8 needs 5; a margin of 1.2 makes it 6, and 2 m towards the camera
    // makes it 8.
    const float toward = std::max(0.0f, glm::dot(d, out));
    const float need = std::max(std::abs(glm::dot(d, viewRight)) / tanH, std::abs(glm::dot(d, viewUp)) / tanV);
    distance = std::max(distance, need * v.margin + toward);
  }
  return {centre + out * distance, centre};
}

FollowCamera::View TopViewOf(const Transform& machine, Vec3 offset, Vec3 lookOffset) {
  // North stays up, as on the mini-map, so W and S never read as sideways;
  // the view's centre leads the machine, so the way ahead stays in sight.
  const Vec3 f = FlatDirection(machine.forward(), Vec3(0.0f, 0.0f, 1.0f));
  const Vec3 centre = machine.position() + f * lookOffset.z + Vec3(lookOffset.x, lookOffset.y, 0.0f);
  // The camera keeps a constant offset from the centre, so the view does not turn with the
  // machine. Heading along +z, the lead cancels out and the camera's z is the machine's plus
  // `offset.z`.
  return {centre + offset - Vec3(0.0f, 0.0f, lookOffset.z), centre};
}

const char* CameraDirector::ModeName(CameraMode mode) {
  switch (mode) {
    case CameraMode::Auto:
      return "Auto";
    case CameraMode::Follow:
      return "Follow";
    case CameraMode::Work:
      return "Work";
    case CameraMode::Top:
      return "Top";
  }
  return "Auto";
}

void CameraDirector::Start() {
  const int stored = ProgressStore::Of(engine()).store().GetInt(kStoreKey, 0);
  // A value from elsewhere (or a later version) falls back to the default.
  mode_ = stored >= 0 && stored < kModeCount ? static_cast<CameraMode>(stored) : CameraMode::Auto;
  ShowLabel();
}

void CameraDirector::Cycle() { SetMode(static_cast<CameraMode>((static_cast<int>(mode_) + 1) % kModeCount)); }

void CameraDirector::SetMode(CameraMode mode) {
  mode_ = mode;
  KeyValueStore& store = ProgressStore::Of(engine()).store();
  store.SetInt(kStoreKey, static_cast<int>(mode));
  // Flushed at once, so the choice does not wait for the next save of progress.
  store.Flush();
  Log(std::string("Camera view: ") + ModeName(mode));
  ShowLabel();
}

void CameraDirector::ShowLabel() {
  if (Text* t = label.get()) t->text = std::string("View: ") + ModeName(mode_);
}

// Compares the joints with the previous call and overwrites that memory, so it belongs once in a
// frame; a second call would find no movement. When the number of joints differs from what is
// remembered, the call only records them and reports no movement.
bool CameraDirector::ArmMoved(const CameraRig& rig) {
  bool moved = false;
  const size_t n = rig.joints.size();
  const bool fresh = lastRotations_.size() != n;
  lastRotations_.resize(n);
  lastPositions_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Transform* j = rig.joints[i].get();
    if (!j) continue;
    const Quat r = j->localRotation();
    const Vec3 p = j->localPosition();
    if (!fresh && (Turned(r, lastRotations_[i]) || glm::length(p - lastPositions_[i]) > kMovedMetres)) moved = true;
    lastRotations_[i] = r;
    lastPositions_[i] = p;
  }
  return moved;
}

// Distance is measured along the ground, so a target far below a raised tool still counts. Returns
// nothing when no target lies within `targetRange`.
std::optional<Vec3> CameraDirector::TargetNear(Vec3 tool) const {
  std::optional<Vec3> best;
  float bestDistance = targetRange;
  for (const GameObject* t : targets_) {
    const Vec3 at = t->transform().position();
    const float d = glm::length(Flat(at - tool));
    if (d <= bestDistance) {
      bestDistance = d;
      best = at;
    }
  }
  return best;
}

bool CameraDirector::Blocked(Vec3 from, Vec3 to, const Transform& machine) const {
  const Vec3 d = to - from;
  const float length = glm::length(d);
  if (length < 1.0f) return false;
  // Stops 0.7 m short, so that whatever lies right at the point looked at does not count as hiding
  // it; over 10 m the ray covers 9.3.
  const std::optional<RaycastHit> hit = PhysicsWorld::Of(engine()).Raycast(from, d / length, length - 0.7f);
  // The machine itself in the way is what the view is of.
  if (hit && hit->collider && &hit->collider->transform().root() != &machine) return true;
  // Other machines' booms and arms carry no colliders, so their drawn bounds
  // count too; but not those of a machine the point itself is on (a pipe on the loader).
  const Vec3 end = from + d * ((length - 0.7f) / length);
  for (const DrawnBox& b : otherMachines_)
    if (!Inside(to, b.lo, b.hi) && SegmentHitsBox(from, end, b.lo, b.hi)) return true;
  return false;
}

// Only machines that some rig's camera follows are found this way. The boxes are a snapshot, so
// they are taken again whenever a standpoint is chosen.
void CameraDirector::MeasureOtherMachines(const Transform& machine) {
  otherMachines_.clear();
  for (const CameraRig& rig : rigs) {
    const FollowCamera* cam = rig.camera.get();
    Transform* followed = cam ? cam->target.get() : nullptr;
    if (!followed) continue;
    const Transform& root = followed->root();
    if (&root == &machine || !root.gameObject().activeInHierarchy()) continue;
    if (const std::optional<DrawnBox> box = DrawnBounds(root.gameObject(), renderers_)) otherMachines_.push_back(*box);
  }
}

void CameraDirector::ChooseStandpoint(const FollowCamera& cam, Transform& base, const Transform& tool,
                                      std::optional<Vec3> goal, Vec3 forward) {
  // Of the two sides, low and high: the one that sees most of the tool and its
  // target past other machines and buildings; then the lower; then the side
  // nearer the camera now, so the blend swings the least; then the arm's right.
  Transform* followed = cam.target.get();
  const Transform& machine = followed ? followed->root() : base.root();
  const Vec3 now = cam.transform().position();
  MeasureOtherMachines(machine);
  // Above the highest possible score of 3, so the first pitch always sets a side.
  int bestScore = 1 << 20;
  for (float pitch : {work.pitchDegrees, work.highPitchDegrees}) {
    WorkViewValues values = work;
    values.pitchDegrees = pitch;
    float distance[2] = {0.0f, 0.0f};
    int score[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const float side = i == 0 ? 1.0f : -1.0f;
      const FollowCamera::View v = WorkViewOf(base.position(), tool.position(), goal, forward, side, values);
      distance[i] = glm::length(v.position - now);
      // A hidden tool costs 2 and a hidden target 1, so seeing the tool outweighs seeing the
      // target. The target is checked 0.3 m above its origin.
      score[i] = (Blocked(v.position, tool.position(), machine) ? 2 : 0) +
                 (goal && Blocked(v.position, *goal + Vec3(0.0f, 0.3f, 0.0f), machine) ? 1 : 0);
    }
    // On equal scores the second side must be more than half a metre nearer to win: 9.7 against
    // 10.0 keeps the first.
    const int pick = score[1] < score[0] || (score[1] == score[0] && distance[1] + 0.5f < distance[0]) ? 1 : 0;
    // Strictly better only, so the high pitch is taken just when it sees more than the low one.
    if (score[pick] < bestScore) {
      bestScore = score[pick];
      side_ = pick == 0 ? 1.0f : -1.0f;
      pitch_ = pitch;
    }
    if (bestScore == 0) break;
  }
}

// Gives -1 when there is no current camera or when it belongs to none of the rigs; callers must
// test for that before indexing.
int CameraDirector::ShownRig() const {
  const Camera* current = Camera::Current(engine());
  if (!current) return -1;
  for (size_t i = 0; i < rigs.size(); ++i) {
    const FollowCamera* cam = rigs[i].camera.get();
    if (cam && &cam->gameObject() == &current->gameObject()) return static_cast<int>(i);
  }
  return -1;
}

bool CameraDirector::MachineDriven() const {
  const int shown = ShownRig();
  if (shown < 0) return false;
  const Transform* followed = rigs[static_cast<size_t>(shown)].camera->target.get();
  if (!followed) return false;
  return driving::IsDriven(followed->gameObject().GetComponentInParent<VehicleController>());
}

void CameraDirector::Update() {
  const int shown = ShownRig();
  for (size_t i = 0; i < rigs.size(); ++i) {
    FollowCamera* cam = rigs[i].camera.get();
    if (cam && static_cast<int>(i) != shown && cam->hasView())
      cam->SetView(std::nullopt);  // put away: it comes back following
  }
  if (shown != shown_) {
    // Another camera: its arm starts still, and no hold carries over.
    shown_ = shown;
    // An empty memory makes `ArmMoved` start afresh, instead of comparing this arm with the joints
    // of the previous one.
    lastRotations_.clear();
    lastPositions_.clear();
    holdLeft_ = 0.0f;
    workOn_ = false;
  }
  if (shown < 0) return;
  const CameraRig& rig = rigs[static_cast<size_t>(shown)];
  FollowCamera& cam = *rig.camera;
  Transform* target = cam.target.get();
  const Transform* tool = rig.tool.get();
  Transform* base = rig.base.get();
  const bool hasArm = tool && base;

  // Asked in every mode, so the remembered joints stay current and a switch to Auto does not
  // mistake an old movement for a new one.
  if (hasArm && ArmMoved(rig))
    holdLeft_ = holdSeconds;
  else
    holdLeft_ = std::max(0.0f, holdLeft_ - time().deltaTime);

  const bool showWork = hasArm && (mode_ == CameraMode::Work || (mode_ == CameraMode::Auto && holdLeft_ > 0.0f));
  if (showWork) {
    targets_.clear();
    if (objective) objective->CurrentTargets(targets_);
    const Vec3 forward = target ? target->forward() : Vec3(0.0f, 0.0f, 1.0f);
    const std::optional<Vec3> goal = TargetNear(tool->position());
    // Chosen only on the frame the view begins. Choosing again while it is up could throw the
    // camera across to the other side as the arm or the obstacles move.
    if (!workOn_) ChooseStandpoint(cam, *base, *tool, goal, forward);
    WorkViewValues values = work;
    values.pitchDegrees = pitch_;
    cam.SetView(WorkViewOf(base->position(), tool->position(), goal, forward, side_, values));
  } else if (mode_ == CameraMode::Top && target) {
    cam.SetView(TopViewOf(*target, topOffset, topLookOffset));
  } else if (cam.hasView()) {
    cam.SetView(std::nullopt);
  }
  // Set after the test above, which needs the previous frame's value to notice the view beginning.
  workOn_ = showWork;
}

}  // namespace ws
