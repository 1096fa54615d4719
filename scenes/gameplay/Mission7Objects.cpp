#include "scenes/gameplay/Mission7Objects.h"

#include <string>

#include "game/pipework/ChainPipe.h"
#include "platform/core/Engine.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/MissionWiring.h"
#include "scenes/gameplay/PipeChainKit.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {

namespace {

struct Mission7Values {
  int pipes = 3;
  float trenchDepth = 0.02f;  // a dark strip of dug earth (looks only)
  float trenchWidth = 1.4f;
  // Each place: a see-through pipe outline a little inside the pipe's looks,
  // and a trigger tall enough for the carried pipe but narrower than the 6 m
  // between places.
  float outlineDiameter = 0.5f;
  float outlineLength = 5.4f;
  float patchShows = 0.04f;  // of the place's unit cube, above the ground
  Vec3 placeTrigger{4.0f, 4.5f, 2.0f};
  Vec4 earth{0.36f, 0.27f, 0.19f, 1.0f};
};
const Mission7Values kValues;

}  // namespace

Mission7Objects BuildMission7Objects(Engine& engine, Transform& missionRoot) {
  const Mission7Values& v = kValues;
  const MapLayout::Mission7& m7 = kMap.mission7;
  const scene::Palette& p = scene::kPalette;
  Mission7Objects o;

  const float trenchZ = m7.placesAt.front().z;
  GameObject& trench =
      scene::Node(engine, "Trench7", &missionRoot, Vec3(0.5f * (m7.trenchX.x + m7.trenchX.y), kMap.groundTop, trenchZ));
  scene::Block(trench.transform(), "DugEarth", Vec3(0.0f, 0.5f * v.trenchDepth, 0.0f),
               Vec3(m7.trenchX.y - m7.trenchX.x, v.trenchDepth, v.trenchWidth), v.earth);

  for (std::size_t i = 0; i < m7.placesAt.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    // The place keeps unit scale, as the pipe is laid into its frame: its own
    // renderer is a glowing patch in the trench's floor, and the pipe's outline
    // glows over it, inside where the laid pipe will lie.
    GameObject& place =
        scene::Glow(missionRoot, "PipePlace7_" + n, PrimitiveMesh::Box,
                    m7.placesAt[i] + Vec3(0.0f, v.patchShows - 0.5f, 0.0f), Vec3(1.0f), p.highlight, p.highlightGlow);
    place.tag = "LoaderPlace";
    const Vec3 floor(0.0f, 0.5f - v.patchShows, 0.0f);
    scene::Glow(place.transform(), "Outline", PrimitiveMesh::Cylinder,
                floor + Vec3(0.0f, 0.5f * v.outlineDiameter, 0.0f),
                Vec3(v.outlineDiameter, 0.5f * v.outlineLength, v.outlineDiameter), p.highlight, p.highlightGlow,
                Vec3(0.0f, 0.0f, 90.0f));
    scene::Trigger(place, v.placeTrigger, floor + Vec3(0.0f, 0.5f * v.placeTrigger.y, 0.0f));
    o.places.push_back(place);
    o.markers.push_back(i == 0 ? BuildTargetIndicator(engine, missionRoot, "Lev7Indicator", kMap.fixed.lev7IndicatorAt)
                               : BuildTargetIndicator(engine, missionRoot, "PlaceMarker7_" + n, m7.placesAt[i]));
  }

  o.pipes = BuildPipeStock(engine, missionRoot, "Chain7", v.pipes);
  const Vec3 floor(0.0f, 0.5f - v.patchShows, 0.0f);
  for (std::size_t i = 0; i < o.pipes.size(); ++i) {
    auto& task = o.pipes[i]->AddComponent<PipeUnloading>();
    task.LPos = PipeRestPosition(floor);
    task.isLast = i + 1 == o.pipes.size();
    if (!task.isLast) {
      task.next = o.pipes[i + 1];
      task.NextIndicator = o.markers[i + 1];
    }
    o.pipeTasks.push_back(task);
  }
  return o;
}

}  // namespace ws
