#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "scenes/gameplay/RigTuning.h"
#include "scenes/gameplay/SceneKit.h"
#include "scenes/gameplay/VehicleShell.h"

namespace ws {

class SphereCollider;
class Digging;
class ExcavatorControl;

// The excavator's shape and arm. The boom joint is turned half round about y so
// that a positive increment raises the boom and stretches the arm, which is
// what +1 on the arm axes means to the player; the limit tests need positive
// increments. Under the boom "forward" is therefore local -z.
// The puff where the bucket bites and where its load lands (ParticleBurst).
struct ExcavatorDustValues {
  int count = 10;
  float lifetime = 1.4f;
  float startSize = 0.35f;
  float endSize = 1.1f;
  float spawnRadius = 0.9f;  // round the heap's foot, which grows over the puff
  float outSpeed = 1.6f;
  float upSpeed = 0.9f;
  float drag = 1.6f;
  float castAbove = 3.0f;   // the ground is looked for from this far above the bucket
  float reachBelow = 6.0f;  // and down to this far below it
  float lift = 0.1f;        // the puff starts just above the ground
};

struct ExcavatorRigValues {
  float rootHeight = 0.35f;
  Vec3 bodyPosition{0.0f, 0.55f, 0.0f};  // swing bearing, root frame
  Vec3 boomPivot{0.35f, 1.0f, 1.0f};     // on the upper body
  float boomLength = 5.2f;
  float armLength = 2.9f;
  // Start pose: boom raised, arm hanging, bucket ready to dig.
  float boomStart = 35.0f;
  float armStart = -110.0f;
  float handStart = -9.0f;
  // Limits and increments; the bucket is worked by Digging, not by the player.
  ArmJoints arm = kExcavatorArm;
  // The bucket hangs on a mount turned half round, so that a growing bucket
  // angle curls it in towards the machine (61 holds the load) and a falling one
  // opens it past the digging pose to tip the load out (-70, -21).
  Vec3 bucketMountEuler{0.0f, 180.0f, 0.0f};
  // The shell (teeth along its +z, opening to its +y) and the load in it, turned
  // so the bucket hangs teeth down, open towards the machine, at handStart and
  // holds its load opening up at 61.
  Vec3 bucketShapeEuler{29.0f, 0.0f, 180.0f};
  // The bucket's trigger: a ball round the bucket's hinge. Turning the bucket
  // (curling in, tipping out) leaves it where it is, so a tip that starts at the
  // edge of the dump place cannot leave the place and enter it again.
  float bucketTriggerRadius = 0.9f;
  ExcavatorDustValues dust;
};
inline const ExcavatorRigValues kExcavatorRig;

struct ExcavatorRig {
  VehicleShell shell;
  Ref<Transform> body, lBow, arm, hand;
  Ref<ExcavatorControl> control;
  Ref<Digging> digging;  // on the bucket; the mission content sets its links
  Ref<SphereCollider> bucketTrigger;
};

// The excavator at `pose`, driver control off, its camera inactive.
ExcavatorRig BuildExcavator(Engine& engine, const scene::Pose& pose, float groundTop);

// Where the bucket's trigger centre (its hinge) is, in world space (for bots and tests).
Vec3 BucketCenter(const ExcavatorRig& rig);

}  // namespace ws
