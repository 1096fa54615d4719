#pragma once
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "scenes/gameplay/MapLayout.h"

namespace ws {

class Engine;
class Light;

struct ConstructionMap {
  Ref<GameObject> root;    // every piece of scenery is below it
  Ref<GameObject> ground;  // the solid ground collider
  Ref<Light> sun;
};

// Builds the scenery of kMap: ground with roads and worked areas, buildings,
// fences and props with their static colliders, the sun and the sky.
ConstructionMap BuildConstructionMap(Engine& engine);

// One prop (a tree, a lamp, a barrier...) with its static collider, at `prop.at` on the ground.
void BuildProp(Transform& parent, const MapLayout::Prop& prop, int index, float groundTop);

// A pit's lining (walls and floor) below the cut in the ground.
GameObject& BuildPitLining(Engine& engine, Transform& parent, const MapLayout::Pit& pit, float groundTop);
// Ground that closes a pit's hole, for the missions that do not use the pit.
GameObject& BuildPitFill(Engine& engine, Transform& parent, const MapLayout::Pit& pit, float groundTop);

// Rectangles covering `area` without the parts inside `holes` (x and z in each Vec4: minX, minZ, maxX, maxZ).
std::vector<Vec4> CutRectangles(const MapLayout::Area& area, const std::vector<MapLayout::Area>& holes);

}  // namespace ws
