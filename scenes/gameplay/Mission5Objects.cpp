#include "scenes/gameplay/Mission5Objects.h"

#include "game/pipework/HydrantPick.h"
#include "platform/core/Engine.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/MissionWiring.h"
#include "scenes/gameplay/RigParts.h"

namespace ws {

namespace {

struct Mission5Values {
  float originAboveFoot = 0.5f;
  // Lying on its side on a pallet, ready for the magnet.
  float palletHeight = 0.14f;
  float lyingRadius = 0.2f;
  Vec3 trigger{0.6f, 1.0f, 0.6f};  // round the hydrant, in its frame (its height along local y)
  // Hanging under the magnet's hanger: lying, just below the disc.
  Vec3 HPos{0.0f, -1.52f, 0.0f};
  Vec3 HRot{0.0f, 0.0f, 90.0f};
  // The place: a see-through block the hydrant stands in, and a tall trigger.
  Vec3 placeTrigger{2.4f, 4.0f, 2.4f};
  float arrowAbove = 0.6f;
};
const Mission5Values kValues;

}  // namespace

GameObject& BuildHydrantModel(Engine& engine, Transform& parent) {
  const scene::Palette& p = scene::kPalette;
  const float foot = -kValues.originAboveFoot;
  GameObject& model = scene::Node(engine, "HydrantBody", &parent);
  Transform& t = model.transform();
  scene::Rod(t, "Flange", Vec3(0.0f, foot + 0.03f, 0.0f), 0.34f, 0.06f, 1, p.hydrant);
  scene::Rod(t, "Barrel", Vec3(0.0f, foot + 0.4f, 0.0f), 0.24f, 0.7f, 1, p.hydrant);
  scene::Part(t, "Bonnet", PrimitiveMesh::Sphere, Vec3(0.0f, foot + 0.76f, 0.0f), Vec3(0.26f, 0.2f, 0.26f), p.hydrant);
  scene::Rod(t, "Nut", Vec3(0.0f, foot + 0.88f, 0.0f), 0.08f, 0.06f, 1, p.machineYellow);
  scene::Rod(t, "Outlets", Vec3(0.0f, foot + 0.55f, 0.0f), 0.11f, 0.46f, 0, p.hydrant);
  scene::Rod(t, "Caps", Vec3(0.0f, foot + 0.55f, 0.0f), 0.12f, 0.5f, 0, p.machineYellow);
  return model;
}

Mission5Objects BuildMission5Objects(Engine& engine, Transform& missionRoot) {
  const Mission5Values& v = kValues;
  const MapLayout::Mission5& m5 = kMap.mission5;
  const scene::Palette& p = scene::kPalette;
  Mission5Objects o;

  GameObject& pallet = scene::Node(engine, "HydrantPallet", &missionRoot, m5.hydrantAt);
  scene::Block(pallet.transform(), "Pallet", Vec3(0.0f, 0.5f * v.palletHeight, 0.0f), Vec3(1.2f, v.palletHeight, 1.0f),
               p.wood);

  // Lying along x on the pallet; child 0 is the arrow, which goes when the magnet takes it.
  GameObject& hydrant =
      scene::Node(engine, "Hydrant", &missionRoot, m5.hydrantAt + Vec3(0.0f, v.palletHeight + v.lyingRadius, 0.0f),
                  Vec3(0.0f, 0.0f, 90.0f));
  GameObject& arrow = BuildTargetIndicator(engine, missionRoot, "HydrantArrow", Vec3(0.0f));
  arrow.SetActive(true);
  arrow.transform().SetParent(&hydrant.transform(), false);
  arrow.transform().SetLocalPosition(Vec3(0.0f));
  arrow.transform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, -90.0f));  // upright in the world
  BuildHydrantModel(engine, hydrant.transform());
  scene::Trigger(hydrant, v.trigger, Vec3(0.0f, -0.05f, 0.0f));
  auto& task = hydrant.AddComponent<HydrantPick>();
  task.HPos = v.HPos;
  task.HRot = v.HRot;
  o.hydrant = hydrant;
  o.hydrantTask = task;

  // The place: a stand pipe by the kerb; the hydrant's outline glows over it.
  GameObject& stand = scene::Node(engine, "StandPipe", &missionRoot, m5.placeAt);
  scene::Rod(stand.transform(), "Riser", Vec3(0.0f, 0.02f, 0.0f), 0.3f, 0.04f, 1, p.pipe);
  scene::Block(stand.transform(), "Slab", Vec3(0.0f, 0.01f, 0.0f), Vec3(1.4f, 0.02f, 1.4f), p.concrete);
  GameObject& indicator = scene::Node(engine, "HydrantIndicator", &missionRoot, m5.placeAt);
  GameObject& place = scene::Glow(indicator.transform(), "HydrantPlace", PrimitiveMesh::Box,
                                  Vec3(0.0f, v.originAboveFoot, 0.0f), Vec3(1.0f), p.highlight, p.highlightGlow);
  place.tag = "PipePlace";
  scene::Trigger(place, v.placeTrigger, Vec3(0.0f, 0.5f * v.placeTrigger.y - v.originAboveFoot, 0.0f));
  BuildTargetIndicator(engine, indicator.transform(), "PlaceArrow", Vec3(0.0f, v.arrowAbove, 0.0f)).SetActive(true);
  indicator.SetActive(false);
  task.Indicator = indicator;
  o.indicator = indicator;
  o.place = place;
  return o;
}

}  // namespace ws
