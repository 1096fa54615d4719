/*
 * Describes the machines to two components, StepHints and DropMark, which sit on one new object
 * and share one objective. Each machine becomes a HintMachine: a plain one carries only its
 * vehicle and camera, while one with an arm adds joints with their limits, a tool and its input
 * axes. Magnet machines also record what already hangs under the hanger, so a load attached before
 * this runs would be counted as part of the rig.
 */
#include "scenes/gameplay/ReachAids.h"

#include <vector>

#include "game/common/ControlAxes.h"
#include "game/common/DropMark.h"
#include "game/common/StepHints.h"
#include "game/excavation/Digging.h"
#include "platform/core/Engine.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/MissionWiring.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {

namespace {

struct ReachAidValues {
  float discBelowMagnet = 0.2f;  // the magnet's trigger centre under its origin
  Vec4 markColor{1.0f, 0.85f, 0.2f, 0.8f};
  Vec3 markGlow{0.35f, 0.28f, 0.05f};
};
const ReachAidValues kAids;

HintMachine Plain(const VehicleShell& shell) {
  HintMachine m;
  m.vehicle = shell.controller;
  m.camera = shell.camera;
  return m;
}

// Every part the rig hangs under its magnet's hanger: whatever else hangs there later is a load.
void HangerParts(const Transform& t, std::vector<Ref<Transform>>& out) {
  // Walks the whole subtree depth first; the starting transform itself is not listed.
  for (int i = 0; i < t.childCount(); ++i) {
    Transform* c = t.GetChild(i);
    out.emplace_back(*c);
    HangerParts(*c, out);
  }
}

HintMachine MagnetMachine(const VehicleShell& shell, const Ref<Transform>& base, std::vector<ReachJoint> joints,
                          const Transform& magnet, float chain, Vec3 trigger, std::vector<std::string> axes) {
  HintMachine m = Plain(shell);
  m.swingBase = base;
  m.joints = std::move(joints);
  Transform* hanger = magnet.parent();
  m.hanger = hanger ? Ref<Transform>(*hanger) : Ref<Transform>();
  // The chain hangs plumb from the tip, whatever the boom does.
  if (hanger && hanger->parent()) m.tool = *hanger->parent();
  // Measured straight down from the tip to the trigger's centre: a 2 m chain would give 2.2 m.
  m.toolDrop = chain + kAids.discBelowMagnet;
  // Half the trigger's width in x stands for its radius and half its height for its extent below
  // the centre; z plays no part.
  m.toolRadius = 0.5f * trigger.x;
  m.toolBelow = 0.5f * trigger.y;
  m.armAxes = std::move(axes);
  if (hanger) HangerParts(*hanger, m.hangerParts);
  return m;
}

std::vector<HintMachine> Machines(const MissionRigs& r) {
  std::vector<HintMachine> out;
  {
    const ExcavatorRig& e = r.excavator;
    const ArmJoints& a = kExcavatorRig.arm;
    HintMachine m = Plain(e.shell);
    m.swingBase = e.body;
    m.joints = {{e.lBow, 0, a.minLBow, a.maxLBow}, {e.arm, 0, a.minArm, a.maxArm}};
    m.tool = e.hand;
    m.toolRadius = kExcavatorRig.bucketTriggerRadius;
    // The lambda holds its own reference to the digging component, not to the rig, so it does not
    // depend on the rigs outliving this call. An unset reference counts as not carrying.
    m.carrying = [digging = e.digging] { return digging && digging->carrying(); };
    m.armAxes = {ArmAxis::kBody, ArmAxis::kArm, ArmAxis::kForeArm};
    out.push_back(std::move(m));
  }
  // The magnet is dereferenced below, so a crane without one is left out of the list.
  if (r.crane.magnet) {
    const MagnetCraneRigValues& v = kMagnetCraneRig;
    out.push_back(MagnetMachine(
        r.crane.shell, r.crane.body,
        {{r.crane.lBow, 0, v.arm.minLBow, v.arm.maxLBow}, {r.crane.arm, 0, v.arm.minArm, v.arm.maxArm}},
        *r.crane.magnet, v.chainLength, v.magnetTriggerSize, {ArmAxis::kBody, ArmAxis::kArm, ArmAxis::kForeArm}));
  }
  if (r.picker.magnet) {
    const MagnetPickerRigValues& v = kMagnetPickerRig;
    // The piston is both the swing base and the only joint here, hence the single arm axis.
    out.push_back(MagnetMachine(r.picker.shell, r.picker.piston, {{r.picker.piston, 0, v.minPiston, v.maxPiston}},
                                *r.picker.magnet, v.chainLength, v.magnetTriggerSize, {ArmAxis::kArm}));
  }
  for (const VehicleShell* s : {&r.buldozer.shell, &r.van.shell, &r.loader.shell, &r.mixer.shell, &r.roller.shell})
    out.push_back(Plain(*s));
  return out;
}

}  // namespace

void BuildReachAids(Engine& engine, const MissionRigs& rigs, const GamePlayFrame& frame) {
  const ReachAidValues& v = kAids;
  // Both components work from the objective, so without one not even the host object is created.
  if (!frame.objective) return;
  GameObject& object = engine.CreateObject("ReachAids");
  const std::vector<HintMachine> machines = Machines(rigs);
  auto& hints = object.AddComponent<StepHints>();
  hints.objective = frame.objective;
  hints.machines = machines;

  auto& drop = object.AddComponent<DropMark>();
  drop.objective = frame.objective;
  drop.machines = machines;
  drop.plainColor = v.markColor;
  drop.plainGlow = v.markGlow;
  GameObject& mark = scene::Glow(object.transform(), "DropMark", PrimitiveMesh::Cylinder, Vec3(0.0f), Vec3(1.0f),
                                 v.markColor, v.markGlow);
  GameObject& line =
      scene::Glow(object.transform(), "DropLine", PrimitiveMesh::Box, Vec3(0.0f), Vec3(1.0f), v.markColor, v.markGlow);
  mark.SetActive(false);
  line.SetActive(false);
  drop.mark = mark;
  drop.line = line;
}

}  // namespace ws
