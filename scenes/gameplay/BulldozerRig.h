#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "scenes/gameplay/RigTuning.h"
#include "scenes/gameplay/SceneKit.h"
#include "scenes/gameplay/VehicleShell.h"

namespace ws {

class Animator;
class BuildozerControl;
class BuldozerHandMechanim;
class BuldozerWorker;

// The bulldozer carries a work basket (the "hand") on a jib over its blade: the
// jib (`Piston`) hinges at its foot, a ram (`PistonChild`) hangs from the jib's
// tip and slides along the jib's local y, and the basket hinges at the ram's foot.
// The jib rests raised 10 degrees (x 350) and the basket rests level just above
// the ground, so the worker can walk into it. Parking lowers the ram 0.82 m and
// tips the basket to 18.7 degrees: into the pit in front of the blade.
struct BulldozerRigValues {
  float rootHeight = 0.344337f;      // rests at y -2.205663 on the map's ground
  Vec3 jibPivot{0.0f, 1.55f, 1.7f};  // root frame
  float jibLength = 3.3f;
  float ramLength = 2.35f;  // jib tip down to the basket's hinge
  float jibStart = 350.0f;
  float handStart = 10.0f;  // cancels the jib's rise: the basket stands level
  // The jib is compared as reported in [0, 360): its travel stays on one side of the seam.
  float minPiston = 300.0f, maxPiston = 358.0f;
  float minPistonPos = -0.9f, maxPistonPos = 0.3f;
  float minHand = -30.0f, maxHand = 45.0f;
  Vec3 value{0.5f, 0.0f, 0.0f};  // per physics step: 25 deg/s
  ArmRamp ramp = kArmRamp;
  // The basket's trigger, in the basket's frame: the basket and the space above it.
  Vec3 handTriggerSize{1.6f, 1.8f, 1.5f};
  Vec3 handTriggerCenter{0.0f, 0.7f, 0.6f};
  Vec3 riderPosition{0.0f, 0.04f, 0.7f};  // the worker's feet on the basket floor
};
inline const BulldozerRigValues kBulldozerRig;

struct BulldozerRig {
  VehicleShell shell;
  Ref<Transform> piston, pistonChild, hand;
  Ref<BuildozerControl> control;
  Ref<BuldozerHandMechanim> handMechanim;  // the mission content sets its links
  Ref<GameObject> rider;                   // hand child 0, inactive
  Ref<BuldozerWorker> riderWorker;
  Ref<Animator> riderAnimator;
  Ref<GameObject> entryMat;         // hand child 1, shown until the worker boards
  Ref<GameObject> workerIndicator;  // over the basket, inactive
};

BulldozerRig BuildBulldozer(Engine& engine, const scene::Pose& pose, float groundTop);

// Centre of the basket's trigger in world space.
Vec3 BasketCenter(const BulldozerRig& rig);

}  // namespace ws
