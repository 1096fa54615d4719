/*
 * Builds the fixed scenery of the construction site from the layout table kMap and sets the
 * engine's light, sky and fog to match. BuildConstructionMap drives it: it lays one solid ground,
 * covers it with thin coloured slabs, then hands each road, building, fence and prop to its
 * builder, which hangs a named group under the map's root. Layout points are 2D, so their y
 * becomes world z, and a Vec4 rectangle holds min x, min z, max x, max z. Pits are left as holes
 * in the surface slabs, cut by CutRectangles; their lining and their fill come from separate
 * calls. The builders keep no state between calls, only the constants at the top.
 */
#include "scenes/gameplay/ConstructionMap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/StaticScenery.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {

namespace {

// Heights of the flat layers above the ground's top, far enough apart not to
// flicker at a hundred metres; all of them are looks only, the one ground
// collider carries everything.
struct SurfaceValues {
  // Far more than the height steps between layers, so a raised slab still reaches down into the
  // one below and no gap shows at its edge.
  float slab = 0.2f;  // thickness of every flat layer
  // Shared by dirt, gravel and the pit fill. The order of heights decides what is seen: outer
  // grass, site grass, dirt, road, then markings. Two overlapping slabs at one height would
  // flicker.
  float dirt = 0.012f;
  float road = 0.02f;
  float marking = 0.028f;
  float outerGround = -0.015f;  // the grass beyond the fence, to the horizon
  // Measured from the centre of the site to each side, so the countryside and the ground collider
  // are 1200 m square.
  float outerExtent = 600.0f;
  float markingWidth = 0.18f;
  float dashLength = 3.0f;
  float dashGap = 3.0f;
  float kerbWidth = 0.3f;
  float crossingClearance = 1.0f;  // markings stop this far from a crossing road
  // Of the collider only: it reaches from the ground's top downwards, so changing it does not move
  // the surface.
  float groundThickness = 2.0f;
};
const SurfaceValues kSurface;

struct FenceValues {
  float postSpacing = 3.0f;
  float postDiameter = 0.08f;
  float thickness = 0.2f;  // of the collider
  // The alpha of 0.45 lets the site show through the mesh.
  Vec4 panel{0.55f, 0.6f, 0.62f, 0.45f};
  Vec4 foot{0.65f, 0.63f, 0.6f, 1.0f};
};
const FenceValues kFence;

struct SkyValues {
  // Euler angles in degrees, given to the sun's node as its rotation.
  Vec3 sunEuler{48.0f, -35.0f, 0.0f};
  Vec3 sunColor{1.0f, 0.95f, 0.86f};
  float sunIntensity = 1.05f;
  Vec3 skyZenith{0.28f, 0.5f, 0.86f};
  Vec3 skyHorizon{0.76f, 0.86f, 0.95f};
  float fogStart = 120.0f;
  // Less than the 600 m from the site's centre to the edge of the countryside, so seen from the
  // centre that edge is lost in the fog.
  float fogEnd = 520.0f;
  float shadowDistance = 90.0f;
};
const SkyValues kSky;

const scene::Palette& P() { return scene::kPalette; }

// A flat layer: an area's rectangle as a slab whose top is `top`.
void Slab(Transform& parent, const std::string& name, Vec4 r, float top, Vec4 color) {
  // The block is placed by its centre, hence the half thickness: a top of 0.02 puts the centre at
  // -0.08 and the underside at -0.18. Positions are relative to the parent, so the group must
  // stand unmoved at the origin for layout coordinates to hold.
  const float t = kSurface.slab;
  GameObject& s = scene::Block(parent, name, Vec3(0.5f * (r.x + r.z), top - 0.5f * t, 0.5f * (r.y + r.w)),
                               Vec3(r.z - r.x, t, r.w - r.y), color);
  // The layers lie almost flush with each other, so their shadows would add nothing but cost and
  // noise.
  s.GetComponent<MeshRenderer>()->castShadows = false;
}

// Lays an area as several slabs around the holes, because a block cannot have an opening. The
// pieces are numbered under one group; an area wholly covered by holes leaves that group empty.
void Surface(Transform& parent, const MapLayout::Area& area, float top, Vec4 color,
             const std::vector<MapLayout::Area>& holes) {
  GameObject& group = scene::Node(parent.gameObject().engine(), area.name, &parent);
  int i = 0;
  for (const Vec4& r : CutRectangles(area, holes))
    Slab(group.transform(), area.name + std::to_string(i++), r, top, color);
}

// Roads are treated as running along x or along z. The comparison is strict, so a road with equal
// spans, or with no length, counts as running along z.
bool Horizontal(const MapLayout::Road& r) { return std::abs(r.to.y - r.from.y) < std::abs(r.to.x - r.from.x); }

// Stretches of a road's length (along its axis) not covered by crossing roads.
std::vector<Vec2> OpenStretches(const MapLayout::Road& road, const std::vector<MapLayout::Road>& roads,
                                float clearance) {
  // The work is done in one dimension: a and b are the road's ends along its own axis, whichever
  // way it was drawn, and `across` is its fixed coordinate on the other axis.
  const bool h = Horizontal(road);
  const float a = h ? std::min(road.from.x, road.to.x) : std::min(road.from.y, road.to.y);
  const float b = h ? std::max(road.from.x, road.to.x) : std::max(road.from.y, road.to.y);
  const float across = h ? road.from.y : road.from.x;
  std::vector<Vec2> cuts;
  for (const MapLayout::Road& other : roads) {
    // Parallel roads never cut each other, even where they overlap or continue one another.
    if (&other == &road || Horizontal(other) == h) continue;
    const float at = h ? other.from.x : other.from.y;
    const float lo = h ? std::min(other.from.y, other.to.y) : std::min(other.from.x, other.to.x);
    const float hi = h ? std::max(other.from.y, other.to.y) : std::max(other.from.x, other.to.x);
    // The slack of a full road width catches T-junctions, where the side road stops short of this
    // road's centre line. With a width of 8 at z 0, a side road from z 5 to z 60 still counts,
    // since 0 is not below 5 - 8 = -3.
    if (across < lo - road.width || across > hi + road.width) continue;
    // A road 6 m wide crossing at 10 with a clearance of 1 cuts 6 to 14.
    cuts.emplace_back(at - 0.5f * other.width - clearance, at + 0.5f * other.width + clearance);
  }
  // The sweep below moves one way only, so it needs the cuts ordered by their start.
  std::sort(cuts.begin(), cuts.end(), [](Vec2 l, Vec2 r) { return l.x < r.x; });
  std::vector<Vec2> open;
  float from = a;
  for (Vec2 c : cuts) {
    if (c.x > from) open.emplace_back(from, std::min(c.x, b));
    // Taking the maximum merges overlapping cuts and keeps a short cut inside a longer one from
    // moving the sweep back. On a road from 0 to 100, cuts 6 to 14 and 12 to 20 leave 0 to 6 and
    // 20 to 100.
    from = std::max(from, c.y);
  }
  if (from < b) open.emplace_back(from, b);
  return open;
}

// Lays the asphalt over the full length, crossings included, but breaks the lines and kerbs at
// crossing roads so that they do not run across the junction. `roads` is the whole list, from
// which the crossings are found.
void BuildRoad(Transform& parent, const MapLayout::Road& road, const std::vector<MapLayout::Road>& roads,
               float groundTop) {
  const SurfaceValues& s = kSurface;
  Engine& engine = parent.gameObject().engine();
  GameObject& group = scene::Node(engine, road.name, &parent);
  Transform& g = group.transform();
  const bool h = Horizontal(road);
  const Vec2 lo = glm::min(road.from, road.to);
  const Vec2 hi = glm::max(road.from, road.to);
  const float hw = 0.5f * road.width;
  // Only one cross coordinate is used for the centre line, so both ends of a road must share it:
  // the same z for a road along x, the same x for a road along z.
  const Vec4 asphalt = h ? Vec4(lo.x, lo.y - hw, hi.x, lo.y + hw) : Vec4(lo.x - hw, lo.y, lo.x + hw, hi.y);
  Slab(g, "Asphalt", asphalt, groundTop + s.road, P().asphalt);

  const float across = h ? road.from.y : road.from.x;
  // Takes positions along and across the road and swaps them into x and z, so the code below is
  // written once for both directions. `offset` is the distance from the centre line.
  auto strip = [&](const char* name, float from, float to, float offset, float width, Vec4 color, float top) {
    const Vec4 r = h ? Vec4(from, across + offset - 0.5f * width, to, across + offset + 0.5f * width)
                     : Vec4(across + offset - 0.5f * width, from, across + offset + 0.5f * width, to);
    Slab(g, name, r, top, color);
  };
  for (Vec2 open : OpenStretches(road, roads, s.crossingClearance)) {
    for (float side : {-1.0f, 1.0f}) {
      // The edge line runs 0.5 m inside the asphalt's edge, while the kerb lies wholly outside it,
      // touching the edge.
      strip("EdgeLine", open.x, open.y, side * (hw - 0.5f), s.markingWidth, P().lineWhite, groundTop + s.marking);
      strip("Kerb", open.x, open.y, side * (hw + 0.5f * s.kerbWidth), s.kerbWidth, P().kerb, groundTop + s.marking);
    }
    // Starts half a gap in and lays only whole dashes. An open stretch from 0 to 20 gets dashes at
    // 1.5, 7.5 and 13.5; the next, at 19.5, would end at 22.5 and is dropped. A stretch shorter
    // than 4.5 m gets none.
    for (float d = open.x + 0.5f * s.dashGap; d + s.dashLength <= open.y; d += s.dashLength + s.dashGap)
      strip("Dash", d, d + s.dashLength, 0.0f, s.markingWidth, P().lineYellow, groundTop + s.marking);
  }
}

// Builds a fence as one box collider along the line between its ends, with posts and panels as
// looks. The group's local z runs along the fence and its origin is at half height, so the ground
// is at -0.5 * height for every part below.
void BuildFence(Transform& parent, const MapLayout::Fence& f, int index, float groundTop) {
  const FenceValues& v = kFence;
  Engine& engine = parent.gameObject().engine();
  const Vec2 d = f.to - f.from;
  const float length = glm::length(d);
  // A fence without length has no direction to turn to and would give a collider with no extent.
  if (length < 0.01f) return;
  // The arguments are x before z, so the yaw is measured from the z axis: a fence running along +z
  // gets 0, one along +x gets 90.
  const float yaw = glm::degrees(std::atan2(d.x, d.y));
  const Vec2 mid = 0.5f * (f.from + f.to);
  // Solid along its whole length; the collider sits on the unscaled group.
  GameObject& fence =
      PlaceStaticBox(engine, "Fence" + std::to_string(index), Vec3(mid.x, groundTop + 0.5f * f.height, mid.y),
                     Vec3(v.thickness, f.height, length), yaw, {}, &parent);
  Transform& t = fence.transform();
  // Counts the spans, not the posts, and rounds so that they fill the length evenly with a post at
  // both ends. A 10 m fence gets 3 spans of 3.33 m and 4 posts. The minimum of 1 keeps a very
  // short fence from dividing by zero.
  const int posts = std::max(1, static_cast<int>(std::round(length / v.postSpacing)));
  for (int i = 0; i <= posts; ++i) {
    const float z = -0.5f * length + length * static_cast<float>(i) / static_cast<float>(posts);
    if (f.mesh) {
      scene::Rod(t, "Post", Vec3(0.0f, 0.0f, z), v.postDiameter, f.height, 1, P().steel);
      scene::Block(t, "Foot", Vec3(0.0f, -0.5f * f.height + 0.08f, z), Vec3(0.25f, 0.16f, 0.6f), v.foot);
    } else {
      scene::Block(t, "Picket", Vec3(0.0f, 0.0f, z), Vec3(0.1f, f.height, 0.1f), P().white);
    }
  }
  if (f.mesh) {
    // Raised by 0.05 and shortened by 0.1, which leaves the top at the fence's height and the
    // lower edge 0.1 m above the ground.
    GameObject& panel = scene::Block(t, "Mesh", Vec3(0.0f, 0.05f, 0.0f), Vec3(0.03f, f.height - 0.1f, length), v.panel);
    panel.GetComponent<MeshRenderer>()->castShadows = false;
    scene::Block(t, "TopRail", Vec3(0.0f, 0.5f * f.height, 0.0f), Vec3(0.05f, 0.05f, length), P().steel);
  } else {
    // Heights are from the middle of the fence, so on one 1.2 m high the rails stand 0.45 and 0.9
    // m above the ground.
    for (float y : {-0.15f, 0.3f}) scene::Block(t, "Rail", Vec3(0.0f, y, 0.0f), Vec3(0.06f, 0.1f, length), P().white);
  }
}

// A gable roof over a footprint: a box turned 45 degrees about the ridge inside a
// frame that stretches it, so the lower half hides in the walls.
void GableRoof(Transform& parent, Vec3 wallTop, float width, float depth, float rise, Vec4 color) {
  Engine& engine = parent.gameObject().engine();
  GameObject& frame = scene::Node(engine, "Roof", &parent, wallTop);
  // The unit box turned 45 degrees is sqrt 2 wide and reaches sqrt 2 / 2 above its centre.
  // Dividing the width by sqrt 2 and multiplying the rise by it gives a roof exactly `width` wide
  // at the wall top, with its ridge `rise` above. The scale sits on the frame because it must act
  // after the turn; on the box itself it would only make a tilted rectangle.
  frame.transform().SetLocalScale(
      Vec3(width / std::numbers::sqrt2_v<float>, rise * std::numbers::sqrt2_v<float>, 1.0f));
  scene::Block(frame.transform(), "RoofPlanes", Vec3(0.0f), Vec3(1.0f, 1.0f, depth), color, Vec3(0.0f, 0.0f, 45.0f));
}

// Divides the width into `count` equal bays and centres a window in each, on the front and the
// back alike: a 9 m wall with 3 windows has them at -3, 0 and 3. Despite its name, `floorY` is the
// height of the pane's centre.
void Windows(Transform& t, float width, float depth, float floorY, int count, Vec4 glass) {
  for (int i = 0; i < count; ++i) {
    const float x = -0.5f * width + width * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    scene::Block(t, "Window", Vec3(x, floorY, 0.5f * depth + 0.02f), Vec3(1.1f, 1.2f, 0.06f), glass);
    scene::Block(t, "Window", Vec3(x, floorY, -0.5f * depth - 0.02f), Vec3(1.1f, 1.2f, 0.06f), glass);
  }
}

// Places one solid box for the footprint and dresses it according to the look. Parts are laid out
// from the ground at the centre of the footprint, with the front on local +z. Only the box stops
// things, except in the shed; overhangs, steps and columns are looks.
void BuildBuilding(Transform& parent, const MapLayout::Building& b, float groundTop) {
  Engine& engine = parent.gameObject().engine();
  const scene::Palette& p = P();
  const Vec3 size(b.size.x, b.height, b.size.y);
  // The object stands on the ground; its solid box rises from there.
  GameObject& building =
      PlaceStaticBox(engine, b.name, Vec3(b.center.x, groundTop, b.center.y), size, b.yaw, {}, &parent);
  Transform& t = building.transform();
  auto* box = building.GetComponent<BoxCollider>();
  // The object's origin is on the ground, so the box is lifted by half its height; otherwise half
  // of it would be buried.
  box->center = Vec3(0.0f, 0.5f * b.height, 0.0f);
  const Vec4 glass(0.3f, 0.42f, 0.52f, 1.0f);
  const float w = b.size.x;
  const float d = b.size.y;
  switch (b.look) {
    case MapLayout::Look::House: {
      // The roof's rise is taken off the walls, so the ridge ends at b.height, the top of the
      // collider. This number and the rise given to GableRoof must change together, and a house
      // must be higher than 2 m.
      const float walls = b.height - 2.0f;
      scene::Block(t, "Walls", Vec3(0.0f, 0.5f * walls, 0.0f), Vec3(w, walls, d), b.walls);
      GableRoof(t, Vec3(0.0f, walls, 0.0f), w + 0.8f, d + 0.6f, 2.0f, p.roofRed);
      scene::Block(t, "Door", Vec3(0.0f, 1.05f, 0.5f * d + 0.03f), Vec3(1.0f, 2.1f, 0.06f), p.wood);
      Windows(t, w, d, 1.6f, 3, glass);
      scene::Block(t, "Chimney", Vec3(0.3f * w, walls + 1.6f, -0.2f * d), Vec3(0.6f, 1.6f, 0.6f), p.brick);
      break;
    }
    case MapLayout::Look::Colonial: {
      // Works as for the house: the 2.2 m taken off here return as the roof's rise.
      const float walls = b.height - 2.2f;
      scene::Block(t, "Walls", Vec3(0.0f, 0.5f * walls, 0.0f), Vec3(w, walls, d), b.walls);
      scene::Block(t, "Plinth", Vec3(0.0f, 0.25f, 0.0f), Vec3(w + 0.2f, 0.5f, d + 0.2f), p.concrete);
      GableRoof(t, Vec3(0.0f, walls, 0.0f), w + 1.0f, d + 0.8f, 2.2f, p.roofGrey);
      // Portico: columns, a pediment and steps before the door.
      const float front = 0.5f * d;
      for (float x : {-2.4f, -0.8f, 0.8f, 2.4f})
        scene::Rod(t, "Column", Vec3(x, 0.5f * walls, front + 1.6f), 0.4f, walls, 1, p.white);
      scene::Block(t, "Portico", Vec3(0.0f, walls + 0.15f, front + 0.9f), Vec3(6.0f, 0.3f, 2.0f), p.white);
      GameObject& pediment = scene::Node(engine, "Pediment", &t, Vec3(0.0f, walls + 0.3f, front + 1.4f));
      // The same stretch as in GableRoof, for a gable 3 m wide and 1.2 m high.
      pediment.transform().SetLocalScale(
          Vec3(3.0f / std::numbers::sqrt2_v<float>, 1.2f * std::numbers::sqrt2_v<float>, 1.0f));
      scene::Block(pediment.transform(), "Gable", Vec3(0.0f), Vec3(1.0f, 1.0f, 1.2f), p.white, Vec3(0.0f, 0.0f, 45.0f));
      scene::Block(t, "Steps", Vec3(0.0f, 0.15f, front + 2.8f), Vec3(3.0f, 0.3f, 1.2f), p.concrete);
      scene::Block(t, "Door", Vec3(0.0f, 1.3f, front + 0.03f), Vec3(1.4f, 2.6f, 0.06f), Vec4(0.2f, 0.3f, 0.25f, 1.0f));
      Windows(t, w, d, 1.7f, 4, glass);
      Windows(t, w, d, 4.1f, 4, glass);
      for (float x : {-0.5f * w + 0.6f, 0.5f * w - 0.6f})
        scene::Block(t, "Chimney", Vec3(x, walls + 1.7f, 0.0f), Vec3(0.8f, 2.4f, 0.8f), p.brick);
      break;
    }
    case MapLayout::Look::Warehouse: {
      scene::Block(t, "Walls", Vec3(0.0f, 0.5f * b.height, 0.0f), Vec3(w, b.height, d), b.walls);
      scene::Block(t, "RoofSlab", Vec3(0.0f, b.height + 0.15f, 0.0f), Vec3(w + 0.4f, 0.3f, d + 0.4f), p.roofGrey);
      for (int i = 0; i < 6; ++i)
        scene::Block(t, "Rib", Vec3(-0.5f * w - 0.03f, 0.5f * b.height, -0.5f * d + d * (i + 0.5f) / 6.0f),
                     Vec3(0.06f, b.height, 0.15f), p.steel);
      scene::Block(t, "RollerDoor", Vec3(0.0f, 2.2f, 0.5f * d + 0.04f), Vec3(4.5f, 4.4f, 0.08f), p.steel);
      scene::Block(t, "Sign", Vec3(0.0f, b.height - 1.0f, 0.5f * d + 0.05f), Vec3(5.0f, 1.0f, 0.06f), p.machineYellow);
      break;
    }
    case MapLayout::Look::Office: {
      scene::Block(t, "Container", Vec3(0.0f, 0.5f * b.height, 0.0f), Vec3(w, b.height, d), b.walls);
      scene::Block(t, "Roof", Vec3(0.0f, b.height + 0.05f, 0.0f), Vec3(w + 0.1f, 0.1f, d + 0.1f), p.white);
      scene::Block(t, "Door", Vec3(-0.3f * w, 1.0f, 0.5f * d + 0.03f), Vec3(0.9f, 2.0f, 0.06f), p.machineDark);
      for (float x : {0.05f * w, 0.3f * w})
        scene::Block(t, "Window", Vec3(x, 1.4f, 0.5f * d + 0.03f), Vec3(1.0f, 0.8f, 0.06f), glass);
      break;
    }
    case MapLayout::Look::Toilet: {
      scene::Block(t, "Cabin", Vec3(0.0f, 0.5f * b.height, 0.0f), Vec3(w, b.height, d), b.walls);
      scene::Block(t, "Roof", Vec3(0.0f, b.height + 0.05f, 0.0f), Vec3(w + 0.1f, 0.1f, d + 0.1f), p.white);
      scene::Block(t, "Door", Vec3(0.0f, 1.0f, 0.5f * d + 0.03f), Vec3(0.7f, 1.9f, 0.04f),
                   Vec4(0.15f, 0.4f, 0.25f, 1.0f));
      break;
    }
    case MapLayout::Look::Shed: {
      for (float x : {-0.5f * w + 0.15f, 0.5f * w - 0.15f})
        for (float z : {-0.5f * d + 0.15f, 0.5f * d - 0.15f})
          scene::Block(t, "Post", Vec3(x, 0.5f * b.height, z), Vec3(0.3f, b.height, 0.3f), p.steel);
      scene::Block(t, "BackWall", Vec3(0.0f, 0.5f * b.height, -0.5f * d + 0.1f), Vec3(w, b.height, 0.2f), b.walls);
      // The roof is solid too, high over any machine, so a camera looking for a clear
      // line to a tool or a target sees that it stands in the way.
      GameObject& roof = scene::Block(t, "Roof", Vec3(0.0f, b.height + 0.1f, 0.0f), Vec3(w + 0.6f, 0.2f, d + 0.6f),
                                      b.walls, Vec3(-4.0f, 0.0f, 0.0f));
      // The size is in the block's own scaled space, so 1 covers the whole roof, tilt included.
      scene::Solid(roof, Vec3(1.0f));
      scene::Block(t, "Workbench", Vec3(0.0f, 0.5f, -0.5f * d + 0.8f), Vec3(4.0f, 1.0f, 0.8f), p.wood);
      // Only the walls stop things: the open front lets a machine in.
      box->size = Vec3(w, b.height, 0.3f);
      box->center = Vec3(0.0f, 0.5f * b.height, -0.5f * d + 0.15f);
      break;
    }
  }
}

}  // namespace

// Builds one prop standing on the ground at its place and yaw. The collider, where there is one,
// is a simple box that may be smaller than the looks. `size` scales trees, pines and spoil heaps;
// the other kinds have fixed measures.
void BuildProp(Transform& parent, const MapLayout::Prop& prop, int index, float groundTop) {
  using K = MapLayout::PropKind;
  Engine& engine = parent.gameObject().engine();
  const scene::Palette& p = P();
  const float s = prop.size;
  // The numbered name is provisional: each case below replaces it with the name of its kind, so
  // props of one kind share a name.
  GameObject& node = scene::Node(engine, "Prop" + std::to_string(index), &parent, Vec3(prop.at.x, groundTop, prop.at.y),
                                 Vec3(0.0f, prop.yaw, 0.0f));
  Transform& t = node.transform();
  switch (prop.kind) {
    case K::Tree:
      node.name = "Tree";
      scene::Rod(t, "Trunk", Vec3(0.0f, 1.5f * s, 0.0f), 0.35f * s, 3.0f * s, 1, p.trunk);
      scene::Part(t, "Crown", PrimitiveMesh::Sphere, Vec3(0.0f, 3.8f * s, 0.0f), Vec3(3.4f * s), p.leaves);
      scene::Part(t, "Crown", PrimitiveMesh::Sphere, Vec3(0.7f * s, 4.7f * s, 0.3f * s), Vec3(2.2f * s), p.leaves);
      // Only the trunk is solid, so things can pass under the crown.
      scene::Solid(node, Vec3(0.4f * s, 3.0f * s, 0.4f * s), Vec3(0.0f, 1.5f * s, 0.0f));
      break;
    case K::Pine:
      node.name = "Pine";
      scene::Rod(t, "Trunk", Vec3(0.0f, 1.0f * s, 0.0f), 0.3f * s, 2.0f * s, 1, p.trunk);
      scene::Part(t, "Needles", PrimitiveMesh::Cone, Vec3(0.0f, 3.2f * s, 0.0f), Vec3(3.0f * s, 3.6f * s, 3.0f * s),
                  p.pine);
      scene::Part(t, "Needles", PrimitiveMesh::Cone, Vec3(0.0f, 5.0f * s, 0.0f), Vec3(2.0f * s, 2.8f * s, 2.0f * s),
                  p.pine);
      scene::Solid(node, Vec3(0.35f * s, 2.0f * s, 0.35f * s), Vec3(0.0f, 1.0f * s, 0.0f));
      break;
    case K::Cone:
      node.name = "TrafficCone";
      scene::Part(t, "Cone", PrimitiveMesh::Cone, Vec3(0.0f, 0.36f, 0.0f), Vec3(0.38f, 0.7f, 0.38f), p.machineOrange);
      scene::Block(t, "Base", Vec3(0.0f, 0.02f, 0.0f), Vec3(0.45f, 0.04f, 0.45f), p.machineDark);
      scene::Rod(t, "Stripe", Vec3(0.0f, 0.42f, 0.0f), 0.26f, 0.08f, 1, p.white);
      // There is no collider, so a cone does not stop a machine.
      break;
    case K::Barrier:
      node.name = "Barrier";
      scene::Block(t, "Foot", Vec3(0.0f, 0.2f, 0.0f), Vec3(3.0f, 0.4f, 0.6f), p.concrete);
      scene::Block(t, "Wall", Vec3(0.0f, 0.6f, 0.0f), Vec3(3.0f, 0.5f, 0.3f), p.concrete);
      scene::Block(t, "Stripe", Vec3(0.0f, 0.7f, 0.16f), Vec3(2.8f, 0.15f, 0.02f), p.red);
      scene::Solid(node, Vec3(3.0f, 0.85f, 0.6f), Vec3(0.0f, 0.425f, 0.0f));
      break;
    case K::PipeStack: {
      node.name = "PipeStack";
      const float d = 0.7f;
      int n = 0;
      // Rows of 3, 2 and 1 pipes, each centred: x is -0.7, 0, 0.7, then -0.35 and 0.35, then 0.
      // The rows rise by 0.6 m, less than the 0.7 m diameter, because each pipe settles between
      // two below. `n` runs on through the rows to alternate the colours.
      for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 3 - row; ++i, ++n)
          scene::Rod(t, "Pipe", Vec3((static_cast<float>(i) - 0.5f * (2 - row)) * d, 0.35f + row * 0.6f, 0.0f), d, 6.0f,
                     2, n % 2 ? p.pipe : p.concrete);
      for (float z : {-2.0f, 2.0f}) scene::Block(t, "Chock", Vec3(0.0f, 0.05f, z), Vec3(2.4f, 0.1f, 0.2f), p.wood);
      scene::Solid(node, Vec3(2.2f, 1.9f, 6.0f), Vec3(0.0f, 0.95f, 0.0f));
      break;
    }
    case K::SandPile:
      node.name = "SpoilHeap";
      // Both spheres are centred at ground level, so only their upper halves show as mounds.
      scene::Part(t, "Heap", PrimitiveMesh::Sphere, Vec3(0.0f, 0.0f, 0.0f), Vec3(6.0f * s, 3.2f * s, 5.0f * s), p.dirt);
      scene::Part(t, "Heap", PrimitiveMesh::Sphere, Vec3(1.5f * s, 0.0f, 1.0f * s), Vec3(3.5f * s, 2.2f * s, 3.0f * s),
                  p.mud);
      scene::Solid(node, Vec3(4.2f * s, 1.4f * s, 3.4f * s), Vec3(0.0f, 0.7f * s, 0.0f));
      break;
    case K::Pallet:
      node.name = "Pallet";
      scene::Block(t, "Pallet", Vec3(0.0f, 0.07f, 0.0f), Vec3(1.2f, 0.14f, 1.0f), p.wood);
      scene::Block(t, "Bricks", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.1f, 0.72f, 0.9f), p.brick);
      // Slightly wider and deeper than the bricks, so its faces do not coincide with theirs and
      // flicker.
      scene::Block(t, "Wrap", Vec3(0.0f, 0.52f, 0.0f), Vec3(1.12f, 0.2f, 0.92f), Vec4(0.9f, 0.9f, 0.95f, 0.5f));
      scene::Solid(node, Vec3(1.2f, 0.9f, 1.0f), Vec3(0.0f, 0.45f, 0.0f));
      break;
    case K::Lamp:
      node.name = "StreetLamp";
      scene::Rod(t, "Pole", Vec3(0.0f, 3.5f, 0.0f), 0.16f, 7.0f, 1, p.steel);
      scene::Block(t, "Arm", Vec3(0.0f, 6.9f, 0.8f), Vec3(0.1f, 0.1f, 1.6f), p.steel);
      scene::Glow(t, "Light", PrimitiveMesh::Box, Vec3(0.0f, 6.8f, 1.5f), Vec3(0.35f, 0.12f, 0.6f),
                  Vec4(1.0f, 0.96f, 0.8f, 1.0f), Vec3(0.6f, 0.55f, 0.4f));
      scene::Solid(node, Vec3(0.3f, 7.0f, 0.3f), Vec3(0.0f, 3.5f, 0.0f));
      break;
    case K::Container:
      node.name = "ShippingContainer";
      scene::Block(t, "Box", Vec3(0.0f, 1.3f, 0.0f), Vec3(2.45f, 2.6f, 6.0f), p.red);
      for (int i = 0; i < 8; ++i)
        scene::Block(t, "Rib", Vec3(1.24f, 1.3f, -2.8f + 0.8f * static_cast<float>(i)), Vec3(0.04f, 2.5f, 0.1f),
                     Vec4(0.6f, 0.1f, 0.08f, 1.0f));
      scene::Solid(node, Vec3(2.45f, 2.6f, 6.0f), Vec3(0.0f, 1.3f, 0.0f));
      break;
    case K::TowerCrane: {
      node.name = "TowerCrane";
      // Height of the mast; the slewing ring, cab and jibs are placed from it. The lacing count of
      // 11 is fixed and fits this height, with the last one at 32 m.
      const float h = 34.0f;
      scene::Block(t, "Base", Vec3(0.0f, 0.5f, 0.0f), Vec3(5.0f, 1.0f, 5.0f), p.concrete);
      for (float x : {-0.9f, 0.9f})
        for (float z : {-0.9f, 0.9f})
          scene::Block(t, "Chord", Vec3(x, 0.5f * h, z), Vec3(0.18f, h, 0.18f), p.machineYellow);
      for (int i = 0; i < 11; ++i)
        scene::Block(t, "Lacing", Vec3(0.0f, 2.0f + 3.0f * static_cast<float>(i), 0.0f), Vec3(1.9f, 0.12f, 1.9f),
                     p.machineYellow);
      scene::Block(t, "Slewing", Vec3(0.0f, h + 0.4f, 0.0f), Vec3(2.4f, 0.8f, 2.4f), p.machineDark);
      scene::Block(t, "Cab", Vec3(1.4f, h - 0.2f, 1.0f), Vec3(1.2f, 1.6f, 1.6f), p.white);
      scene::Block(t, "Jib", Vec3(0.0f, h + 1.2f, 18.0f), Vec3(1.2f, 1.2f, 36.0f), p.machineYellow);
      scene::Block(t, "CounterJib", Vec3(0.0f, h + 1.2f, -7.0f), Vec3(1.2f, 0.8f, 12.0f), p.machineYellow);
      scene::Block(t, "Counterweight", Vec3(0.0f, h + 0.3f, -11.5f), Vec3(2.4f, 2.0f, 2.5f), p.concrete);
      scene::Block(t, "Apex", Vec3(0.0f, h + 5.0f, 0.0f), Vec3(0.6f, 8.0f, 0.6f), p.machineYellow);
      scene::Block(t, "Trolley", Vec3(0.0f, h + 0.4f, 24.0f), Vec3(1.0f, 0.4f, 1.2f), p.machineDark);
      // Spans from 8 m above the ground up to h, so the hook's height stays the same if the mast
      // changes.
      scene::Block(t, "HookLine", Vec3(0.0f, 0.5f * h + 4.0f, 24.0f), Vec3(0.05f, h - 8.0f, 0.05f), p.machineDark);
      scene::Block(t, "Hook", Vec3(0.0f, 7.5f, 24.0f), Vec3(0.5f, 0.6f, 0.5f), p.red);
      // Only the foot of the crane is solid, up to 6 m; the jib and the hook overhead touch
      // nothing.
      scene::Solid(node, Vec3(5.0f, 6.0f, 5.0f), Vec3(0.0f, 3.0f, 0.0f));
      break;
    }
    case K::PipeRack:
      node.name = "PipeBridge";
      for (float z : {-3.5f, 3.5f}) {
        for (float x : {-0.9f, 0.9f}) {
          GameObject& post = scene::Block(t, "Post", Vec3(x, 1.25f, z), Vec3(0.25f, 2.5f, 0.25f), p.steel);
          // Each post has its own collider and the beams have none, which leaves the way under and
          // between the posts open.
          scene::Solid(post, Vec3(1.0f));
        }
        scene::Block(t, "Beam", Vec3(0.0f, 2.55f, z), Vec3(2.3f, 0.2f, 0.3f), p.machineOrange);
        scene::Block(t, "Cradle", Vec3(0.0f, 2.72f, z), Vec3(0.9f, 0.15f, 0.35f), p.machineDark);
      }
      break;
  }
}

// Splits an area into rectangles that cover it without its holes and without overlap. The edges of
// the area and the holes form a grid, and the open cells of each row are joined along x. A 10 by
// 10 area with a hole from 4 to 6 both ways gives four: a full strip, two pieces beside the hole,
// and another full strip. Holes may overlap each other or stick out of the area.
std::vector<Vec4> CutRectangles(const MapLayout::Area& area, const std::vector<MapLayout::Area>& holes) {
  // Sets keep the edges sorted and drop duplicates, so no cell has zero width. An area without
  // extent has a single edge and yields no rectangles.
  std::set<float> xs{area.min.x, area.max.x};
  std::set<float> zs{area.min.y, area.max.y};
  std::vector<const MapLayout::Area*> inside;
  for (const MapLayout::Area& h : holes) {
    // A hole that merely touches the area's border takes nothing from it and is left out.
    if (h.max.x <= area.min.x || h.min.x >= area.max.x || h.max.y <= area.min.y || h.min.y >= area.max.y) continue;
    inside.push_back(&h);
    for (float x : {h.min.x, h.max.x})
      if (x > area.min.x && x < area.max.x) xs.insert(x);
    for (float z : {h.min.y, h.max.y})
      if (z > area.min.y && z < area.max.y) zs.insert(z);
  }
  const std::vector<float> X(xs.begin(), xs.end());
  const std::vector<float> Z(zs.begin(), zs.end());
  std::vector<Vec4> out;
  for (size_t j = 0; j + 1 < Z.size(); ++j) {
    const float cz = 0.5f * (Z[j] + Z[j + 1]);
    // Runs of open cells along x, one rectangle each.
    size_t i = 0;
    while (i + 1 < X.size()) {
      // Testing the cell's centre is enough: hole edges inside the area are grid lines, so a cell
      // lies wholly inside a hole or wholly outside it.
      auto open = [&](size_t k) {
        const float cx = 0.5f * (X[k] + X[k + 1]);
        for (const MapLayout::Area* h : inside)
          if (cx > h->min.x && cx < h->max.x && cz > h->min.y && cz < h->max.y) return false;
        return true;
      };
      if (!open(i)) {
        ++i;
        continue;
      }
      // Extends the run to the last open cell before a hole or the border. The next search starts
      // after it, so each cell is used once.
      size_t k = i;
      while (k + 1 < X.size() - 1 && open(k + 1)) ++k;
      out.emplace_back(X[i], Z[j], X[k + 1], Z[j + 1]);
      i = k + 1;
    }
  }
  return out;
}

// Lines a pit with a floor and four walls, seen through the hole in the surface slabs. It adds no
// colliders. The node is at ground level, so everything in it lies at negative y.
GameObject& BuildPitLining(Engine& engine, Transform& parent, const MapLayout::Pit& pit, float groundTop) {
  const scene::Palette& p = P();
  GameObject& lining = scene::Node(engine, pit.name + "Lining", &parent, Vec3(pit.center.x, groundTop, pit.center.y));
  Transform& t = lining.transform();
  const float wall = 0.2f;
  const Vec2 s = pit.size;
  // Half a wall lower than the depth, so the upper face lies exactly at the pit's depth.
  scene::Block(t, "Floor", Vec3(0.0f, -pit.depth - 0.5f * wall, 0.0f), Vec3(s.x, wall, s.y), p.darkSoil);
  for (float side : {-1.0f, 1.0f}) {
    // These walls stand outside the pit's size and are longer by two thicknesses to close the
    // corners; the other pair fits between them.
    scene::Block(t, "WallX", Vec3(side * (0.5f * s.x + 0.5f * wall), -0.5f * pit.depth, 0.0f),
                 Vec3(wall, pit.depth, s.y + 2.0f * wall), p.mud);
    scene::Block(t, "WallZ", Vec3(0.0f, -0.5f * pit.depth, side * (0.5f * s.y + 0.5f * wall)),
                 Vec3(s.x, pit.depth, wall), p.mud);
  }
  return lining;
}

// Covers the pit with a slab of exactly the hole's size, level with the dirt layer so that it
// blends in with dirt around it. It has its own node, which is returned to the caller.
GameObject& BuildPitFill(Engine& engine, Transform& parent, const MapLayout::Pit& pit, float groundTop) {
  GameObject& fill = scene::Node(engine, pit.name + "Fill", &parent);
  Slab(fill.transform(), "Ground",
       Vec4(pit.center.x - 0.5f * pit.size.x, pit.center.y - 0.5f * pit.size.y, pit.center.x + 0.5f * pit.size.x,
            pit.center.y + 0.5f * pit.size.y),
       groundTop + kSurface.dirt, P().dirt);
  return fill;
}

ConstructionMap BuildConstructionMap(Engine& engine) {
  const MapLayout& m = kMap;
  const SurfaceValues& s = kSurface;
  ConstructionMap map;
  GameObject& root = engine.CreateObject("ConstructionMap");
  map.root = root;
  Transform& r = root.transform();

  // One solid ground for everything that drives or walks; the layers above are looks.
  GameObject& ground = PlaceStaticBox(
      engine, "Ground", Vec3(m.bounds.center().x, m.groundTop - 0.5f * s.groundThickness, m.bounds.center().y),
      Vec3(2.0f * s.outerExtent, s.groundThickness, 2.0f * s.outerExtent), 0.0f, {}, &r);
  map.ground = ground;

  // The same centre and size that BuildPitLining and BuildPitFill use, so the three fit together.
  // A pit needs an entry here, or the surface slabs stay closed over it.
  std::vector<MapLayout::Area> holes;
  for (const MapLayout::Pit* pit : {&m.pit1, &m.pit6})
    holes.push_back({pit->name, pit->center - 0.5f * pit->size, pit->center + 0.5f * pit->size});
  GameObject& surfaces = scene::Node(engine, "Surfaces", &r);
  Transform& st = surfaces.transform();
  const MapLayout::Area outer{"Countryside", m.bounds.center() - Vec2(s.outerExtent),
                              m.bounds.center() + Vec2(s.outerExtent)};
  // The site itself is cut out as a hole, so the lower outer grass does not run on beneath it and
  // into the pits.
  Surface(st, outer, m.groundTop + s.outerGround, Vec4(0.42f, 0.58f, 0.3f, 1.0f), {m.bounds});
  Surface(st, m.bounds, m.groundTop, P().grass, holes);
  // Dirt and gravel lie at the same height, so their areas must not overlap. Roads are not cut by
  // the pits, so a road must not lead across one.
  for (const MapLayout::Area& a : m.dirtAreas) Surface(st, a, m.groundTop + s.dirt, P().dirt, holes);
  for (const MapLayout::Area& a : m.gravelAreas) Surface(st, a, m.groundTop + s.dirt, P().gravel, holes);

  GameObject& roads = scene::Node(engine, "Roads", &r);
  for (const MapLayout::Road& road : m.roads) BuildRoad(roads.transform(), road, m.roads, m.groundTop);

  GameObject& buildings = scene::Node(engine, "Buildings", &r);
  for (const MapLayout::Building& b : m.buildings) BuildBuilding(buildings.transform(), b, m.groundTop);

  GameObject& fences = scene::Node(engine, "Fences", &r);
  int i = 0;
  for (const MapLayout::Fence& f : m.fences) BuildFence(fences.transform(), f, i++, m.groundTop);

  GameObject& props = scene::Node(engine, "Props", &r);
  // Restarts the numbering, as fences and props count separately.
  i = 0;
  for (const MapLayout::Prop& p : m.props) BuildProp(props.transform(), p, i++, m.groundTop);

  GameObject& sun = scene::Node(engine, "Sun", &r, Vec3(0.0f, 100.0f, 0.0f), kSky.sunEuler);
  auto& light = sun.AddComponent<Light>();
  light.color = kSky.sunColor;
  light.intensity = kSky.sunIntensity;
  map.sun = light;
  // These settings belong to the engine, not to the map's objects, so removing the map's root does
  // not restore them.
  RenderSettings& look = RenderSettings::Of(engine);
  look.skyZenith = kSky.skyZenith;
  look.skyHorizon = kSky.skyHorizon;
  // The same colour as the horizon, so distant ground fades into the sky without a visible line.
  look.fogColor = kSky.skyHorizon;
  look.fogStart = kSky.fogStart;
  look.fogEnd = kSky.fogEnd;
  look.shadowDistance = kSky.shadowDistance;
  return map;
}

}  // namespace ws
