/*
 * Puts together the bulldozer with a jib on its hood and a worker's basket at the jib's end. The
 * moving parts are a chain of nodes, jib, ram and hand, each a child of the one before, so moving
 * one carries along what hangs further out. Building goes down that chain from the vehicle shell,
 * and the parts are then wired to the components for control, sound and the basket's trigger. The
 * order in which the basket's children are made matters, because two of them have fixed places.
 * The returned rig holds references to the parts for later use.
 */
#include "scenes/gameplay/BulldozerRig.h"

#include "game/excavation/BuildozerControl.h"
#include "game/excavation/BuldozerHandMechanim.h"
#include "game/excavation/BuldozerWorker.h"
#include "game/sound/HydraulicSound.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "scenes/gameplay/RigParts.h"
#include "scenes/gameplay/RigTuning.h"
#include "scenes/gameplay/WorkerRig.h"

namespace ws {

namespace {

// Driving: the tracked drive, a little lighter and quicker than the excavator's.
const TrackedDrive kDrive = Override(kTrackedDrive, [](TrackedDrive& d) {
  d.tuning.mass = 18000.0f;
  d.tuning.engineForce = 34000.0f;
  d.tuning.topSpeed = 3.0f;
  d.tuning.reverseSpeed = 2.0f;
  d.tuning.brakeForce = 70000.0f;
  d.tuning.handbrakeForce = 80000.0f;
  d.tuning.rollingResistance = 76000.0f;  // stops within a metre of letting go
  // BuildBody draws the tracks centred 1.15 to each side, so the two numbers have to change
  // together.
  d.halfTrack = 1.15f;
  d.axleZ = 1.4f;
  d.hullSize = {3.0f, 1.5f, 4.7f};
  d.hullCenter = {0.0f, 0.6f, 0.1f};
  d.view = {{0.0f, 5.5f, -10.0f}, {0.0f, 1.0f, 4.0f}, 60.0f, 5.0f};
});

struct BulldozerLooks {
  // Covers the cab from 1.35 to 2.65 in height, ending level with the top of the drawn cab.
  Vec3 cabColliderSize{1.5f, 1.3f, 1.4f};
  Vec3 cabColliderCenter{0.0f, 2.0f, -0.9f};
  Vec3 indicatorHeight{0.0f, 3.2f, 0.6f};  // over the basket
  Vec3 lampOffset{0.62f, 1.92f, 0.05f};    // the work lamp, basket frame
};
const BulldozerLooks kLooks;

// Draws the parts that do not move against the hull, in the model's frame with +z to the front.
// Positions are centres, so a part's faces lie half its size away.
void BuildBody(Transform& model) {
  const scene::Palette& p = scene::kPalette;
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * 1.15f;
    scene::Block(model, "Track", Vec3(x, 0.08f, 0.0f), Vec3(0.62f, 0.84f, 3.4f), p.track);
    // Rounds off the track: as thick as the track is high, as long as it is wide, and centred on
    // its end faces at 3.4 / 2 = 1.7. The whole track is then 3.4 + 0.84 = 4.24 long.
    for (float z : {-1.7f, 1.7f}) scene::Rod(model, "TrackEnd", Vec3(x, 0.08f, z), 0.84f, 0.62f, 0, p.track);
    // Its outer face lies 0.33 from the track's centre and the track's own at 0.31, so 0.02 of it
    // shows.
    scene::Block(model, "TrackFrame", Vec3(x + side * 0.3f, 0.12f, 0.0f), Vec3(0.06f, 0.34f, 3.0f), p.machineYellow);
    // Push arms from the track frames to the blade.
    scene::Block(model, "PushArm", Vec3(x, 0.35f, 1.6f), Vec3(0.16f, 0.2f, 1.6f), p.machineYellow,
                 Vec3(-8.0f, 0.0f, 0.0f));
    // Five bars from z = -1.4 to 1.4. They are centred on the track's top face at 0.08 + 0.42 =
    // 0.5, so half of their height of 0.04 stands out.
    for (int i = 0; i < 5; ++i)
      scene::Block(model, "Grouser", Vec3(x, 0.5f, -1.4f + 0.7f * static_cast<float>(i)), Vec3(0.64f, 0.04f, 0.14f),
                   p.machineDark);
  }
  scene::Block(model, "Frame", Vec3(0.0f, 0.75f, -0.1f), Vec3(1.8f, 0.9f, 3.4f), p.machineYellow);
  scene::Block(model, "Hood", Vec3(0.0f, 1.45f, 0.75f), Vec3(1.6f, 0.55f, 1.5f), p.machineYellow);
  scene::Block(model, "Grille", Vec3(0.0f, 1.1f, 1.56f), Vec3(1.4f, 0.6f, 0.06f), p.machineDark);
  scene::Rod(model, "Exhaust", Vec3(0.5f, 1.95f, 0.6f), 0.12f, 0.6f, 1, p.machineDark);
  scene::Block(model, "Cab", Vec3(0.0f, 1.95f, -0.9f), Vec3(1.5f, 1.4f, 1.4f), p.machineYellow);
  scene::Block(model, "CabRoof", Vec3(0.0f, 2.7f, -0.9f), Vec3(1.62f, 0.08f, 1.55f), p.machineDark);
  // The cab is a solid block with its front face at -0.9 + 0.7 = -0.2. The pane spans -0.21 to
  // -0.17 and so shows in front of it; set 0.03 further back it would vanish inside.
  scene::Block(model, "Windscreen", Vec3(0.0f, 2.1f, -0.19f), Vec3(1.3f, 0.9f, 0.04f), p.glass);
  for (float side : {-1.0f, 1.0f})
    scene::Block(model, "SideWindow", Vec3(side * 0.76f, 2.1f, -0.9f), Vec3(0.04f, 0.8f, 1.15f), p.glass);
  scene::Block(model, "Blade", Vec3(0.0f, 0.3f, 2.45f), Vec3(3.2f, 1.1f, 0.22f), p.machineYellow,
               Vec3(-12.0f, 0.0f, 0.0f));
  scene::Block(model, "BladeEdge", Vec3(0.0f, -0.22f, 2.52f), Vec3(3.22f, 0.08f, 0.12f), p.steel);
  scene::Block(model, "Ripper", Vec3(0.0f, 0.2f, -2.0f), Vec3(0.2f, 0.9f, 0.25f), p.machineDark);
  // The jib's foot: a yoke on the hood.
  for (float side : {-1.0f, 1.0f})
    scene::Block(model, "JibYoke", Vec3(side * 0.32f, 1.55f, 1.7f), Vec3(0.12f, 0.5f, 0.5f), p.machineDark);
}

// The basket in the hand's frame: hinge at the floor's back edge, open towards +z.
void BuildBasket(Transform& hand) {
  const scene::Palette& p = scene::kPalette;
  // Centred half its depth forward, which puts the back edge at z = 0: the basket tilts about that
  // edge and not about its middle.
  scene::Block(hand, "Floor", Vec3(0.0f, 0.0f, 0.6f), Vec3(1.4f, 0.08f, 1.2f), p.steel);
  for (float x : {-0.68f, 0.68f})
    for (float z : {0.02f, 1.18f})
      scene::Block(hand, "Post", Vec3(x, 0.5f, z), Vec3(0.05f, 1.0f, 0.05f), p.machineOrange);
  // Rails at two heights, along both sides and across z = 1.18; the edge at the hinge gets none.
  // The upper ones are centred on the posts' tops at 1.0.
  for (float y : {0.55f, 1.0f}) {
    for (float x : {-0.68f, 0.68f})
      scene::Block(hand, "SideRail", Vec3(x, y, 0.6f), Vec3(0.05f, 0.05f, 1.2f), p.machineOrange);
    scene::Block(hand, "FrontRail", Vec3(0.0f, y, 1.18f), Vec3(1.4f, 0.05f, 0.05f), p.machineOrange);
  }
  scene::Block(hand, "Toeboard", Vec3(0.0f, 0.1f, 1.18f), Vec3(1.4f, 0.16f, 0.03f), p.machineOrange);
  scene::Rod(hand, "Hinge", Vec3(0.0f), 0.16f, 0.5f, 0, p.machineDark);
}

}  // namespace

BulldozerRig BuildBulldozer(Engine& engine, const scene::Pose& pose, float groundTop) {
  const BulldozerRigValues& v = kBulldozerRig;
  const BulldozerLooks& looks = kLooks;
  const scene::Palette& p = scene::kPalette;
  BulldozerRig rig;
  rig.shell =
      BuildVehicleShell(engine, TrackedBlueprint("Buldozer", "Buldozer", 2, pose, v.rootHeight, kDrive), groundTop);
  GameObject& root = *rig.shell.root;
  Transform& model = rig.shell.model->transform();
  BuildBody(model);
  scene::Solid(scene::Node(engine, "CabCollider", &model), looks.cabColliderSize, looks.cabColliderCenter);

  // Jib: forward along +z from its hinge; x rotation pitches it (positive = down).
  GameObject& piston = scene::Node(engine, "Piston", &model, v.jibPivot, Vec3(v.jibStart, 0.0f, 0.0f));
  Transform& jib = piston.transform();
  // Centred half its length ahead of the hinge and 0.2 longer than jibLength, so it runs 0.1 past
  // the hinge and 0.1 past the tip.
  scene::Block(jib, "Jib", Vec3(0.0f, 0.0f, 0.5f * v.jibLength), Vec3(0.36f, 0.36f, v.jibLength + 0.2f),
               p.machineYellow);
  scene::Rod(jib, "JibPin", Vec3(0.0f), 0.22f, 0.76f, 0, p.machineDark);
  // Hangs at the jib's tip from 0.1 above its axis to 1.2 below. It covers the top of the ram,
  // which begins 0.2 below the axis when not slid.
  scene::Block(jib, "RamSleeve", Vec3(0.0f, -0.55f, v.jibLength), Vec3(0.3f, 1.3f, 0.3f), p.machineYellow);
  // Ram: its origin stays at the jib's hinge so that sliding it moves along the
  // jib's own y, the way the parking step lowers it.
  GameObject& ram = scene::Node(engine, "PistonChild", &jib);
  Transform& ramT = ram.transform();
  // Runs from -0.2 down to exactly -ramLength, the height of the hand's hinge, so rod and basket
  // meet whatever ramLength is.
  scene::Block(ramT, "Ram", Vec3(0.0f, -0.5f * v.ramLength - 0.1f, v.jibLength), Vec3(0.18f, v.ramLength - 0.2f, 0.18f),
               p.chrome);
  // As a child of the ram it follows both the jib's pitch and the ram's slide. Jib and hand turn
  // about x and their angles add up: with the jib at 10, the hand has to be at -10 for the floor
  // to lie level with the machine.
  GameObject& hand =
      scene::Node(engine, "Hand", &ramT, Vec3(0.0f, -v.ramLength, v.jibLength), Vec3(v.handStart, 0.0f, 0.0f));
  Transform& handT = hand.transform();

  // Child 0: the worker standing in the basket (inactive); child 1: the empty
  // basket's "step in here" mat, hidden once he boards.
  HammerWorker rider = BuildHammerWorker(engine, "BasketWorker", handT, v.riderPosition);
  rider.figure.root->SetActive(false);
  auto& work = rider.figure.root->AddComponent<BuldozerWorker>();
  rig.rider = rider.figure.root;
  rig.riderWorker = work;
  rig.riderAnimator = rider.animator;
  // Lies just clear of the floor, whose top is at 0.04 while the mat's underside is at 0.045.
  GameObject& mat = scene::Glow(handT, "EntryMat", PrimitiveMesh::Box, Vec3(0.0f, 0.06f, 0.6f), Vec3(1.2f, 0.03f, 1.0f),
                                p.indicator, p.indicatorGlow);
  // Grows in x and z only. A change in y would thicken the mat and push it into the floor.
  mat.AddComponent<Pulse>().scaleAmplitude = Vec3(0.04f, 0.0f, 0.04f);
  rig.entryMat = mat;
  // Comes after the rider and the mat so that those keep places 0 and 1. Built earlier, the floor
  // and a post would take them.
  BuildBasket(handT);
  GameObject& indicator = scene::Node(engine, "WorkerIndicator", &handT, looks.indicatorHeight);
  // Turned half over so that the tip points down at the basket, with the shaft above it.
  scene::Glow(indicator.transform(), "Arrow", PrimitiveMesh::Cone, Vec3(0.0f), Vec3(0.6f, 0.7f, 0.6f), p.indicator,
              p.indicatorGlow, Vec3(180.0f, 0.0f, 0.0f));
  scene::Glow(indicator.transform(), "Shaft", PrimitiveMesh::Box, Vec3(0.0f, 0.6f, 0.0f), Vec3(0.22f, 0.7f, 0.22f),
              p.indicator, p.indicatorGlow);
  indicator.AddComponent<Pulse>().bobHeight = 0.25f;
  scene::EdgeMarker(indicator, p.indicator);
  indicator.SetActive(false);
  rig.workerIndicator = indicator;

  // The three nodes that move against their parents: the jib turns, the ram slides and the hand
  // tilts.
  root.AddComponent<HydraulicSound>().joints = {piston.transform(), ram.transform(), handT};

  rig.handMechanim = hand.AddComponent<BuldozerHandMechanim>();
  rig.handMechanim->Buldozer = root;
  // Sits on the hand and so travels with the basket. BasketCenter reads the same
  // handTriggerCenter, which keeps its point in the middle of this box.
  scene::Trigger(hand, v.handTriggerSize, v.handTriggerCenter);

  // A work lamp over the basket. It rides on the basket itself, so it stays
  // with the basket while parking lowers it.
  scene::Glow(handT, "WorkLamp", PrimitiveMesh::Sphere, looks.lampOffset, Vec3(0.22f), Vec4(1.0f, 0.95f, 0.7f, 1.0f),
              Vec3(1.0f, 0.9f, 0.6f));
  scene::Block(handT, "LampPost", Vec3(0.62f, 1.45f, 0.05f), Vec3(0.04f, 0.9f, 0.04f), p.machineDark);

  auto& control = root.AddComponent<BuildozerControl>();
  // Piston is the jib, which turns, and PistonChild the ram, which slides. The limits below come
  // from the same kBulldozerRig as the starting angles jibStart and handStart, so tune them
  // together.
  control.Piston = jib;
  control.hand = handT;
  control.PistonChild = ramT;
  control.minPiston = v.minPiston;
  control.maxPiston = v.maxPiston;
  control.minPistonPos = v.minPistonPos;
  control.maxPistonPos = v.maxPistonPos;
  control.minHand = v.minHand;
  control.maxHand = v.maxHand;
  control.value = v.value;
  control.ramp = v.ramp;

  rig.piston = jib;
  rig.pistonChild = ramT;
  rig.hand = handT;
  rig.control = control;
  return rig;
}

// Works out the world position of the middle of the basket's trigger on each call, so the result
// follows the jib as it moves. A rig without a hand gives the world origin, which a caller cannot
// tell from a basket that is really there.
Vec3 BasketCenter(const BulldozerRig& rig) {
  const Transform* hand = rig.hand.get();
  return hand ? hand->TransformPoint(kBulldozerRig.handTriggerCenter) : Vec3(0.0f);
}

}  // namespace ws
