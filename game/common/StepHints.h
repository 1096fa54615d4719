#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/common/ArmReach.h"
#include "game/common/CameraDirector.h"
#include "game/common/Headway.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

class Collider;
class MeshRenderer;
class MissionObjective;
class VehicleController;
struct ObjectiveStep;

// A machine as the hints and drop marks see it.
struct HintMachine {
  Ref<VehicleController> vehicle;  // on the machine's root
  Ref<GameObject> camera;          // its own camera: driven while this one shows
  // The arm, where it has one the steps work (the excavator, crane, picker).
  Ref<Transform> swingBase;        // the arm's foot on the swing axis
  std::vector<ReachJoint> joints;  // boom first, then the stick
  Ref<Transform> tool;             // the tool's point is its origin...
  float toolDrop = 0.0f;           // ...this far straight below it (a magnet on its chain)
  float toolRadius = 0.9f;         // how near the point must come to the place to count
  float toolBelow = 1e30f;         // how far under the place's height the point still meets it
  std::vector<std::string> armAxes;
  // Magnet machines: what hangs under `hanger` other than these parts is a load.
  Ref<Transform> hanger;
  std::vector<Ref<Transform>> hangerParts;
  // A bucket: whether it holds a load to set down (unset: it never does).
  std::function<bool()> carrying;

  bool HasArm() const { return swingBase && tool && !joints.empty(); }
};

// The machine the player drives now (its own camera shows and it takes the
// driving axes), or -1.
int DrivenMachine(const Engine& engine, const std::vector<HintMachine>& machines);
// Whether the step works this machine's arm: it names one of the arm's axes.
bool WorksArm(const ObjectiveStep& step, const HintMachine& machine);
// The load hanging on the machine's magnet, or null.
GameObject* LoadOn(const HintMachine& machine);
// The world box of a collider's shape; a plane (endless ground) has none.
std::optional<DrawnBox> ColliderBox(const Collider& c);
// Half the longest side, across the ground, of a place's colliders (triggers
// too): a tool counts as there on reaching its edge. `colliders` is kept scratch.
float PlaceHalfSize(const GameObject& place, std::vector<Collider*>& colliders);
// Half the place's colliders' extent along the ground direction `way` (a unit
// vector in x, z): how far its near edge lies before its middle, seen along `way`.
float PlaceHalfAlong(const GameObject& place, Vec2 way, std::vector<Collider*>& colliders);

// Tells the player on the objective line what holds up the step, from what
// the machine in hand does, and narrows the highlighted controls to what to
// do about it:
// - "Lift the load": the machine is held, throttle on, and its hanging load
//   touches something (the boom lifts it clear);
// - "Blocked: reverse and steer round": about a second of throttle without
//   headway along the heading (`Headway`), for every machine; it goes the moment the machine gets on again
// - on a guided parking place the step names, partly on it but not counted:
//   what its `ParkingGuide` says keeps it off ("Line up with the place",
//   "Drive further onto the place", "Back up onto the place");
//   ("drive forward" instead while it backs into something);
// - on a step that works the arm, the current place from where the machine
//   stands: "Out of reach: drive closer" (for an arm that cannot swing, also
//   beside or behind its line) or "Too close: back off" (driving
//   highlighted), else in reach (only the arm's controls the reach takes, the
//   stick too when the boom alone cannot get there). The reach is measured on
//   the rig once, at Start.
class StepHints : public Component {
 public:
  static constexpr const char* kOutOfReach = "Out of reach: drive closer";
  static constexpr const char* kTooClose = "Too close: back off";
  static constexpr const char* kLiftLoad = "Lift the load";
  static constexpr const char* kBlocked = "Blocked: reverse and steer round";
  // Held while backing up, reversing would push on into what holds it.
  static constexpr const char* kBlockedBacking = "Blocked: drive forward and steer round";
  static constexpr const char* kLowerBucket = "Lower the bucket onto the place";
  static constexpr const char* kLowerLoad = "Lower the load onto the place";
  // A pressed joint already at its limit: the press does nothing, and says why.
  static constexpr const char* kBoomUp = "Boom fully up";
  static constexpr const char* kBoomDown = "Boom fully down";
  static constexpr const char* kArmOut = "Arm fully out";
  static constexpr const char* kArmIn = "Arm fully in";
  static constexpr const char* kArmUp = "Arm fully up";  // the picker's one-joint arm
  static constexpr const char* kArmDown = "Arm fully down";
  enum class Hint { None, OutOfReach, TooClose, LiftLoad, Blocked, Parking, Lower, JointLimit };

  Ref<MissionObjective> objective;
  std::vector<HintMachine> machines;
  float throttleHeld = 0.5f;     // a throttle this far either way is the player driving
  float brakeHeld = 0.5f;        // ...unless the brake is held this far too: it is held on purpose
  float blockSeconds = 1.0f;     // of throttle without headway
  float progressMetres = 0.25f;  // along the heading in that time (or turned `progressDegrees`) is headway
  float progressDegrees = 8.0f;
  float brakingSpeed = 0.3f;    // m/s still rolling against the throttle: braking to turn round, not held
  float clearMetres = 0.5f;     // a "Blocked" goes once the machine gets this far along its heading either way
  float releaseSeconds = 2.0f;  // a "Blocked" the player has let go of the throttle over goes after this
  // Beyond the arm's reach by more than this, the step's own text leads the
  // way (the beacon, the arrow); nearer, the line says to drive closer.
  float reachWindow = 8.0f;
  float touchMargin = 0.15f;  // metres round a hanging load that count as touching
  // Once in reach, the machine may settle back or creep on this much further
  // before the line says otherwise: braking pitches it and rolls it on a little.
  float reachHysteresis = 0.5f;
  float teleportMetres = 1.0f;  // a swing axis moved this far in a frame was put there, not driven
  // Driving towards the place this fast, the player is already doing what
  // "drive closer" would say: the step's own text stays.
  float closingSpeed = 0.3f;
  // A load or loaded bucket over the place but higher than this over what it
  // must meet is told to come down.
  float lowerMargin = 0.1f;
  float limitDegrees = 0.5f;   // a joint this near a limit, not moving while pressed, is at it
  float limitSeconds = 0.15f;  // pressed at its limit this long (a frame with no physics step moves nothing)
  float limitLinger = 1.0f;    // the limit stays said this long after the press, so a tap reads it

  Hint hint() const { return hint_; }
  // The measured reach of machine `i` (empty for one without an arm).
  const ArmReach& ReachOf(size_t i) const;
  // The current step's target nearest machine `i`'s swing axis, or null.
  GameObject* PlaceFor(size_t i) const;

  void Start() override;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  Hint Blockage(int driven);
  Hint Reach(int driven, const ObjectiveStep& step);
  Hint Parking(int driven, const ObjectiveStep& step);
  Hint Lower(int driven, const ObjectiveStep& step);
  bool AtLimit(int driven, const ObjectiveStep& step);
  bool LoadTouches(const HintMachine& m, const GameObject& load);
  void Show(const ObjectiveStep* step);

  std::vector<ArmReach> reach_;
  Hint hint_ = Hint::None;
  int lastDriven_ = -1;
  Headway headway_;
  // Where the machine stood when it was found blocked.
  Vec3 anchor_{0.0f};
  float anchorYaw_ = 0.0f;
  float releasedFor_ = 0.0f;
  bool blocked_ = false;
  bool backing_ = false;  // the throttle that got it blocked was reverse
  const char* parkingText_ = "";
  const char* lowerText_ = "";
  const char* limitText_ = "";
  float limitHeld_ = 0.0f;       // how long the pressed joint has sat at its limit
  float limitShown_ = 1e30f;     // since the press at a limit was let go
  std::vector<float> jointWas_;  // the driven machine's joint angles on the last frame

  bool needsStick_ = false;
  bool far_ = false;                          // an arm step's place lies far beyond the reach
  bool inReach_ = false;                      // an arm step's place is in reach
  const GameObject* reachedPlace_ = nullptr;  // the place it was in reach of on the last frame
  Vec3 reachedFrom_{0.0f};                    // where its swing axis stood then
  std::vector<std::string> focus_;            // kept: a steady frame allocates nothing
  std::vector<MeshRenderer*> renderers_;
  std::vector<Collider*> colliders_;
};

}  // namespace ws
