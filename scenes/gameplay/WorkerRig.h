#pragma once
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {

class Animator;
class Engine;
class Transform;
class WalkingCharacter;

struct WorkerRigValues {
  float walkSpeed = 3.2f;
  float capsuleRadius = 0.3f;
  float capsuleHeight = 1.8f;
  // The camera keeps one heading whatever way the worker turns, so the walking
  // axes (read in the camera's frame) keep their meaning while he walks.
  float cameraYaw = 135.0f;
  Vec3 cameraOffset{0.0f, 3.4f, -6.0f};
  Vec3 cameraLook{0.0f, 1.1f, 1.0f};
  // The hammer blow of the rider: from the striking pose up over the head and down.
  Vec3 strikeArmEuler{-45.0f, 0.0f, 0.0f};
  Vec3 hammerSwing{-110.0f, 0.0f, 0.0f};
  float hammerSeconds = 0.6f;
  // Carrying (the animator's "hold"): both arms forward, the load between the gloves.
  Vec3 holdArmEuler{-60.0f, 0.0f, 0.0f};
  Vec3 handAt{0.0f, 1.13f, 0.58f};
  // The hammering worker's "FlyBack": he steps back from the break as the water comes.
  Vec3 flyBackOffset{0.0f, 0.0f, -0.6f};
  Vec3 flyBackLean{-12.0f, 0.0f, 0.0f};
  float flyBackSeconds = 0.8f;
};
inline const WorkerRigValues kWorkerRig;

// A worker figure, feet at its origin, facing +z.
struct WorkerFigure {
  Ref<GameObject> root;
  Ref<Transform> leftLeg, rightLeg, leftArm, rightArm;
};
WorkerFigure BuildWorkerFigure(Engine& engine, std::string name, Transform* parent, bool withHammer);

// The worker on foot: collider tagged "Player" on its own root (boarding
// deactivates that object), walking character, camera. Both start inactive.
// His animator's bool "hold" puts his arms out to carry what is under `hand`.
struct WalkingWorker {
  WorkerFigure figure;
  Ref<WalkingCharacter> walker;
  Ref<Animator> animator;
  Ref<GameObject> hand;
  Ref<GameObject> camera;  // "WorkerCam"
  Ref<GameObject> cameraAnchor;
};
WalkingWorker BuildWalkingWorker(Engine& engine, const scene::Pose& pose, float groundTop);

// The worker who rides in the bulldozer's basket and hammers: an Animator whose
// "HitHammer" trigger swings the hammer arm and whose "FlyBack" makes him jump back.
struct HammerWorker {
  WorkerFigure figure;
  Ref<Animator> animator;
};
HammerWorker BuildHammerWorker(Engine& engine, std::string name, Transform& parent, Vec3 feet);

}  // namespace ws
