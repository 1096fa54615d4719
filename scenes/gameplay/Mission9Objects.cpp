/*
 * Assembles a trailer from blocks and rods, puts a glowing trigger on its bed, then takes the pipe
 * stock from BuildPipeStock and gives each pipe a loading task. The tasks are linked through
 * `next` in stock order and share the one trigger, each with its resting point on the bed. Trailer
 * parts are placed in the trailer's frame, while the pipes stand directly under the mission's
 * root.
 */
#include "scenes/gameplay/Mission9Objects.h"

#include "game/pipework/ChainPipe.h"
#include "platform/core/Engine.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/PipeChainKit.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {

namespace {

struct Mission9Values {
  int pipes = 3;
  // The flatbed: its deck's top above the ground, and its size (length along x).
  float bedTop = 1.2f;
  Vec3 bed{7.0f, 0.2f, 2.5f};
  float wheelDiameter = 0.9f;
  Vec3 tractorCab{2.2f, 2.4f, 2.5f};
  // The bed's highlight, and a trigger tall enough for the carried pipe.
  float highlightHeight = 0.06f;
  Vec3 placeTrigger{6.0f, 4.0f, 2.6f};
};
const Mission9Values kValues;

}  // namespace

Mission9Objects BuildMission9Objects(Engine& engine, Transform& missionRoot) {
  const Mission9Values& v = kValues;
  const MapLayout::Mission9& m9 = kMap.mission9;
  const scene::Palette& p = scene::kPalette;
  Mission9Objects o;

  GameObject& trailer = scene::Node(engine, "PipeTrailer9", &missionRoot, m9.trailer.position, m9.trailer.euler());
  Transform& t = trailer.transform();
  // Blocks are placed by their centre: 1.2 - 0.1 = 1.1 puts the deck's top face at bedTop.
  scene::Block(t, "Bed", Vec3(0.0f, v.bedTop - 0.5f * v.bed.y, 0.0f), v.bed, p.machineDark);
  scene::Block(t, "Headboard", Vec3(0.5f * v.bed.x - 0.1f, v.bedTop + 0.5f, 0.0f), Vec3(0.2f, 1.0f, v.bed.z), p.steel);
  for (float x : {-0.35f * v.bed.x, -0.2f * v.bed.x})
    scene::Rod(t, "Wheels", Vec3(x, 0.5f * v.wheelDiameter, 0.0f), v.wheelDiameter, v.bed.z - 0.1f, 2, p.tyre);
  // Half the bed, half the cab and a 0.2 m gap: 3.5 + 1.1 + 0.2 = 4.8, so the cab clears the bed's
  // front end.
  const float cabX = 0.5f * v.bed.x + 0.5f * v.tractorCab.x + 0.2f;
  scene::Block(t, "TractorCab", Vec3(cabX, 0.5f * v.wheelDiameter + 0.5f * v.tractorCab.y, 0.0f), v.tractorCab, p.red);
  scene::Block(t, "Windscreen",
               Vec3(cabX + 0.5f * v.tractorCab.x + 0.02f, 0.5f * v.wheelDiameter + 0.7f * v.tractorCab.y, 0.0f),
               Vec3(0.04f, 0.6f, 0.8f * v.tractorCab.z), p.glass);
  scene::Rod(t, "TractorWheels", Vec3(cabX, 0.5f * v.wheelDiameter, 0.0f), v.wheelDiameter, v.bed.z - 0.1f, 2, p.tyre);
  o.trailer = trailer;

  GameObject& place =
      scene::Glow(t, "TrailerPlace9", PrimitiveMesh::Box, Vec3(0.0f, v.bedTop + 0.5f * v.highlightHeight, 0.0f),
                  Vec3(v.bed.x - 0.4f, v.highlightHeight, v.bed.z - 0.2f), p.highlight, p.highlightGlow);
  place.tag = "LoaderPlace";
  // In the highlight's frame, whose scale is its size.
  const Vec3 size = v.placeTrigger / place.transform().localScale();
  // The highlight is only 0.06 high, so a 4 m trigger is about 66.7 in its frame. Raising the
  // centre by half of that, less 0.5, puts the trigger's bottom on the highlight's underside, and
  // it reaches from 1.2 to 5.2 above the trailer's origin.
  scene::Trigger(place, size, Vec3(0.0f, 0.5f * size.y - 0.5f, 0.0f));
  o.place = place;

  o.pipes = BuildPipeStock(engine, missionRoot, "Chain9", v.pipes);
  for (std::size_t i = 0; i < o.pipes.size(); ++i) {
    auto& task = o.pipes[i]->AddComponent<PipeLoading>();
    // Side by side across the bed, in the trailer's frame.
    task.LPos = PipeRestPosition(Vec3(0.0f, v.bedTop, m9.bedZ[i % m9.bedZ.size()]));
    // The last pipe keeps `next` unset, which also keeps i + 1 inside the list.
    task.isLast = i + 1 == o.pipes.size();
    if (!task.isLast) task.next = o.pipes[i + 1];
    o.pipeTasks.push_back(task);
  }
  return o;
}

}  // namespace ws
