/*
 * Builds two kinds of worker from one blocky figure: a walker with his own camera, and a hammering
 * worker placed under a given parent. BuildWorkerFigure makes legs and arms as pivot nodes with
 * blocks hanging below them and returns refs to those pivots. The two builders then add components
 * to the figure's root and wire them together through refs, taking sizes and poses from
 * kWorkerRig. In BuildWalkingWorker the camera follows an anchor object instead of the worker,
 * which keeps his turning out of the view.
 */
#include "scenes/gameplay/WorkerRig.h"

#include <utility>

#include "game/common/KeepInSight.h"
#include "game/common/WorkerDriver.h"
#include "game/sound/HammerSound.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WalkingCharacter.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "scenes/gameplay/RigParts.h"

namespace ws {

namespace {

// Proportions of the figure, feet at the origin.
struct FigureValues {
  // The leg block runs from the hip at 0.9 down to 0.1 and the boot reaches up to 0.13, so the two
  // overlap and no gap shows. Change one of these heights and the others have to follow.
  float hipHeight = 0.9f;
  float hipHalfWidth = 0.12f;
  float shoulderHeight = 1.45f;
  // Half the torso width plus half the arm width, 0.25 + 0.06, so the sleeves just touch the
  // torso's sides.
  float shoulderHalfWidth = 0.31f;
  Vec3 legSize{0.17f, 0.8f, 0.2f};
  Vec3 bootSize{0.19f, 0.13f, 0.3f};
  Vec3 torsoSize{0.5f, 0.62f, 0.3f};
  Vec3 armSize{0.12f, 0.6f, 0.14f};
  float headDiameter = 0.27f;
  float headHeight = 1.64f;
};
const FigureValues kFigure;

}  // namespace

WorkerFigure BuildWorkerFigure(Engine& engine, std::string name, Transform* parent, bool withHammer) {
  const FigureValues& f = kFigure;
  const scene::Palette& p = scene::kPalette;
  WorkerFigure fig;
  GameObject& root = scene::Node(engine, std::move(name), parent);
  fig.root = root;
  Transform& t = root.transform();

  // The node sits at the hip and the blocks hang below it, so turning the returned transform
  // swings the whole leg about the hip. `side` is -1 or 1 and mirrors the x position.
  auto leg = [&](const char* legName, float side) -> Transform& {
    GameObject& hip = scene::Node(engine, legName, &t, Vec3(side * f.hipHalfWidth, f.hipHeight, 0.0f));
    scene::Block(hip.transform(), "Trouser", Vec3(0.0f, -0.5f * f.legSize.y, 0.0f), f.legSize, p.workTrousers);
    scene::Block(hip.transform(), "Boot", Vec3(0.0f, -f.hipHeight + 0.5f * f.bootSize.y, 0.04f), f.bootSize, p.boots);
    return hip.transform();
  };
  fig.leftLeg = leg("LeftLeg", -1.0f);
  fig.rightLeg = leg("RightLeg", 1.0f);

  const float torsoY = f.hipHeight + 0.5f * f.torsoSize.y;
  scene::Block(t, "Torso", Vec3(0.0f, torsoY, 0.0f), f.torsoSize, p.hiVis);
  // Slightly wider and deeper than the torso, so that its faces lie in front of the torso's
  // instead of fighting with them for the same depth. The belt does the same with 1.01.
  scene::Block(t, "Stripe", Vec3(0.0f, torsoY - 0.1f, 0.0f), f.torsoSize * Vec3(1.02f, 0.08f, 1.02f), p.white);
  scene::Block(t, "Belt", Vec3(0.0f, f.hipHeight + 0.02f, 0.0f), f.torsoSize * Vec3(1.01f, 0.1f, 1.01f), p.boots);
  scene::Part(t, "Head", PrimitiveMesh::Sphere, Vec3(0.0f, f.headHeight, 0.0f), Vec3(f.headDiameter), p.skin);
  scene::Part(t, "Helmet", PrimitiveMesh::Sphere, Vec3(0.0f, f.headHeight + 0.09f, 0.0f), Vec3(0.31f, 0.2f, 0.33f),
              p.machineYellow);
  scene::Block(t, "Brim", Vec3(0.0f, f.headHeight + 0.06f, 0.1f), Vec3(0.3f, 0.03f, 0.16f), p.machineYellow);

  auto arm = [&](const char* armName, float side) -> Transform& {
    GameObject& shoulder = scene::Node(engine, armName, &t, Vec3(side * f.shoulderHalfWidth, f.shoulderHeight, 0.0f));
    scene::Block(shoulder.transform(), "Sleeve", Vec3(0.0f, -0.5f * f.armSize.y, 0.0f), f.armSize, p.hiVis);
    scene::Part(shoulder.transform(), "Glove", PrimitiveMesh::Sphere, Vec3(0.0f, -f.armSize.y - 0.03f, 0.0f),
                Vec3(0.12f), p.boots);
    return shoulder.transform();
  };
  fig.leftArm = arm("LeftArm", -1.0f);
  fig.rightArm = arm("RightArm", 1.0f);
  if (withHammer) {
    Transform& hand = *fig.rightArm;
    // The hammer hangs under the arm pivot at the glove's height, so it follows every swing of the
    // shoulder without being animated itself.
    scene::Block(hand, "HammerHandle", Vec3(0.0f, -f.armSize.y - 0.03f, 0.18f), Vec3(0.04f, 0.04f, 0.42f), p.wood);
    scene::Block(hand, "HammerHead", Vec3(0.0f, -f.armSize.y - 0.03f, 0.38f), Vec3(0.18f, 0.09f, 0.09f), p.steel);
  }
  return fig;
}

WalkingWorker BuildWalkingWorker(Engine& engine, const scene::Pose& pose, float groundTop) {
  const WorkerRigValues& v = kWorkerRig;
  WalkingWorker w;
  Vec3 feet = pose.position;
  // Only x and z of the pose place him. The figure's origin is at its feet, so the ground height
  // goes in unchanged.
  feet.y = groundTop;
  w.figure = BuildWorkerFigure(engine, "Worker", nullptr, false);
  GameObject& root = *w.figure.root;
  root.transform().SetLocalPosition(feet);
  root.transform().SetLocalEulerAngles(pose.euler());
  root.tag = "Player";
  auto& capsule = root.AddComponent<CapsuleCollider>();
  capsule.radius = v.capsuleRadius;
  capsule.height = v.capsuleHeight;
  // The origin is at the feet, so the centre is raised by half the height: 0.9 for a capsule that
  // spans 0 to 1.8.
  capsule.center = Vec3(0.0f, 0.5f * v.capsuleHeight, 0.0f);
  // Carried by the walking character: it enters trigger volumes and blocks nothing.
  auto& walker = root.AddComponent<WalkingCharacter>();
  walker.walkSpeed = v.walkSpeed;
  walker.radius = v.capsuleRadius;
  walker.height = v.capsuleHeight;
  w.walker = walker;
  auto& cycle = root.AddComponent<WalkCycle>();
  cycle.walker = walker;
  cycle.leftLeg = w.figure.leftLeg;
  cycle.rightLeg = w.figure.rightLeg;
  cycle.leftArm = w.figure.leftArm;
  cycle.rightArm = w.figure.rightArm;
  auto& animator = root.AddComponent<Animator>();
  cycle.animator = animator;
  cycle.holdArmEuler = v.holdArmEuler;
  w.animator = animator;
  // A child of the root, not of an arm, so the load does not swing with one. With the arms at -60
  // degrees the gloves, 0.63 below the shoulder, come to about y 1.13 and z 0.55, which is where
  // this node sits.
  w.hand = scene::Node(engine, "Hand", &root.transform(), v.handAt);

  // Has no parent, so it does not inherit the worker's rotation. It takes over his position only
  // and keeps the yaw given here.
  GameObject& anchor = scene::Node(engine, "WorkerCamAnchor", nullptr, feet, Vec3(0.0f, v.cameraYaw, 0.0f));
  anchor.AddComponent<PositionFollower>().target = root.transform();
  w.cameraAnchor = anchor;
  GameObject& cam = engine.CreateObject("WorkerCam");
  cam.AddComponent<Camera>();
  auto& follow = cam.AddComponent<FollowCamera>();
  follow.target = anchor.transform();
  follow.offset = v.cameraOffset;
  follow.lookOffset = v.cameraLook;
  follow.steadyGaze = true;
  auto& sight = cam.AddComponent<KeepInSight>();
  sight.follow = follow;
  // The view is built around the anchor, but what has to stay visible is the worker himself.
  sight.subject = root.transform();
  cam.SetActive(false);
  w.camera = cam;
  // The walking axes are read in the view's steady heading, not the camera's
  // own, which turns a little while it catches up with him.
  root.AddComponent<WorkerDriver>().viewReference = anchor.transform();

  // The camera and its anchor are separate roots that this does not reach, which is why the camera
  // was deactivated on its own above.
  root.SetActive(false);
  return w;
}

HammerWorker BuildHammerWorker(Engine& engine, std::string name, Transform& parent, Vec3 feet) {
  const WorkerRigValues& v = kWorkerRig;
  HammerWorker h;
  h.figure = BuildWorkerFigure(engine, std::move(name), &parent, true);
  h.figure.root->transform().SetLocalPosition(feet);
  // The strike pose is the arm's rest pose. A swing of -110 from -45 reaches -155 degrees, almost
  // straight up, before the arm comes down again.
  h.figure.rightArm->SetLocalEulerAngles(v.strikeArmEuler);
  h.figure.leftArm->SetLocalEulerAngles(Vec3(-30.0f, 0.0f, 10.0f));
  auto& animator = h.figure.root->AddComponent<Animator>();
  // "RightArm" has to match the node name given in BuildWorkerFigure.
  animator.clips.push_back(AnimatorClip::Swing("HitHammer", "RightArm", v.hammerSwing, v.hammerSeconds));
  animator.clips.push_back(AnimatorClip::Swing("FlyBack", "", v.flyBackLean, v.flyBackSeconds, v.flyBackOffset));
  h.animator = animator;
  h.figure.root->AddComponent<HammerSound>().animator = animator;
  return h;
}

}  // namespace ws
