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
struct ExcavatorRigValues {
  float rootHeight = 0.35f;
  Vec3 bodyPosition{0.0f, 0.55f, 0.0f};  // swing bearing, root frame
  Vec3 boomPivot{0.35f, 1.0f, 1.0f};     // on the upper body
  float boomLength = 5.2f;
  float armLength = 2.9f;
  // Start pose: boom raised, arm hanging, bucket ready to dig.
  float boomStart = 35.0f;
  float armStart = -110.0f;
  float handStart = -170.0f;
  // Limits and increments; the bucket is worked by Digging, not by the player.
  ArmJoints arm = kExcavatorArm;
  // The bucket shell turned so its teeth point along its own +z and it opens to +y.
  Vec3 bucketShapeEuler{-30.0f, 0.0f, 0.0f};
  // The bucket's trigger: a ball round the bucket's hinge. Turning the bucket
  // (curling in, tipping out) leaves it where it is, so a tip that starts at the
  // edge of the dump place cannot leave the place and enter it again.
  float bucketTriggerRadius = 0.9f;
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
