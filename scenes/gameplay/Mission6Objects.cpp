#include "scenes/gameplay/Mission6Objects.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "scenes/gameplay/ConstructionMap.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {

namespace {

struct Mission6Values {
  int layerCount = 5;
  float soilBelowTrigger = 0.1f;  // the soil's face lies under its trigger's top
  float soilInset = 0.04f;        // keeps the soil off the pit's walls
  float triggerBelowFloor = 0.1f;
};
const Mission6Values kValues;

}  // namespace

Mission6Objects BuildMission6Objects(Engine& engine, Transform& missionRoot) {
  const Mission6Values& v = kValues;
  const MapLayout& m = kMap;
  const MapLayout::Mission6& m6 = m.mission6;
  const MapLayout::Pit& pit = m.pit6;
  const scene::Palette& p = scene::kPalette;
  const float g = m.groundTop;
  Mission6Objects o;

  BuildPitLining(engine, missionRoot, pit, g);

  // Layers nest: each is a trigger whose child 0 is the next, deeper and narrower
  // one, so the bucket always meets the outermost layer first. All of them sit at
  // the holder's origin, where the next layer is put after each dump.
  GameObject& holder = scene::Node(engine, "DigSpot", &missionRoot, Vec3(pit.center.x, g, pit.center.y));
  o.holder = holder;
  const Vec4 soils[] = {p.dirt, p.mud, p.darkSoil, p.mud, p.darkSoil};
  Transform* parent = &holder.transform();
  const float bottom = -pit.depth - v.triggerBelowFloor;
  for (int n = 0; n < v.layerCount; ++n) {
    GameObject& layer = scene::Node(engine, "Layer" + std::to_string(n + 1), parent);
    layer.tag = "DigArea";
    const float top = m6.firstLayerTop - m6.layerStep * static_cast<float>(n);
    const Vec2 footprint = pit.size - Vec2(m6.footprintStep * static_cast<float>(n));
    scene::Trigger(layer, Vec3(footprint.x, top - bottom, footprint.y), Vec3(0.0f, 0.5f * (top + bottom), 0.0f));
    o.layers.emplace_back(layer);
    parent = &layer.transform();
  }
  // The soil of each layer comes after its next layer, so child 0 stays the next layer.
  for (int n = 0; n < v.layerCount; ++n) {
    Transform& layer = o.layers[static_cast<size_t>(n)]->transform();
    const float top = m6.firstLayerTop - m6.layerStep * static_cast<float>(n) - v.soilBelowTrigger;
    const float depth = top + pit.depth;
    const Vec2 size = pit.size - Vec2(2.0f * v.soilInset);
    scene::Block(layer, "Soil", Vec3(0.0f, top - 0.5f * depth, 0.0f), Vec3(size.x, depth, size.y), soils[n]);
    scene::Part(layer, "Lump", PrimitiveMesh::Sphere, Vec3(0.6f, top, -0.4f), Vec3(0.9f, 0.35f, 0.7f), soils[n]);
    scene::Part(layer, "Lump", PrimitiveMesh::Sphere, Vec3(-0.7f, top, 0.5f), Vec3(0.7f, 0.25f, 0.8f), soils[n]);
  }
  scene::EdgeMarker(holder, p.indicator);

  GameObject& dump =
      scene::Glow(missionRoot, "GravelPlace6", PrimitiveMesh::Box,
                  Vec3(m6.dumpAt.x, g + 0.5f * m6.dumpSize.y, m6.dumpAt.y), m6.dumpSize, p.dumpHighlight, p.dumpGlow);
  dump.tag = "GravelPlace";
  scene::Trigger(dump, Vec3(1.0f));
  scene::Part(dump.transform(), "Heap", PrimitiveMesh::Sphere, m6.heapStartLocal, Vec3(1.0f), p.mud);
  scene::EdgeMarker(dump, p.machineYellow);
  o.gravelPlace = dump;
  return o;
}

}  // namespace ws
