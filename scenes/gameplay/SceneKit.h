#pragma once
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace ws {

class BoxCollider;
class Engine;
class MiniMapMarker;
class Transform;

// Building blocks shared by the map, the vehicle rigs and the mission objects.
namespace scene {

// A place on the map: position and heading (degrees about +y, 0 = north, +z).
struct Pose {
  Vec3 position{0.0f};
  float yaw = 0.0f;
  Vec3 euler() const { return Vec3(0.0f, yaw, 0.0f); }
};

// The site's colours: one place, so machines, buildings and props stay in one style.
struct Palette {
  Vec4 machineYellow{0.96f, 0.70f, 0.07f, 1.0f};
  Vec4 machineOrange{0.93f, 0.47f, 0.08f, 1.0f};
  Vec4 machineDark{0.17f, 0.17f, 0.18f, 1.0f};
  Vec4 track{0.12f, 0.12f, 0.12f, 1.0f};
  Vec4 steel{0.55f, 0.57f, 0.6f, 1.0f};
  Vec4 chrome{0.78f, 0.8f, 0.82f, 1.0f};
  Vec4 glass{0.35f, 0.55f, 0.7f, 0.75f};
  Vec4 tyre{0.08f, 0.08f, 0.09f, 1.0f};
  Vec4 rim{0.72f, 0.72f, 0.7f, 1.0f};
  Vec4 white{0.93f, 0.93f, 0.9f, 1.0f};
  Vec4 red{0.78f, 0.14f, 0.12f, 1.0f};
  Vec4 blue{0.18f, 0.36f, 0.68f, 1.0f};
  Vec4 green{0.2f, 0.55f, 0.25f, 1.0f};
  Vec4 grass{0.38f, 0.56f, 0.28f, 1.0f};
  Vec4 dirt{0.55f, 0.43f, 0.3f, 1.0f};
  Vec4 gravel{0.6f, 0.58f, 0.54f, 1.0f};
  Vec4 mud{0.36f, 0.25f, 0.16f, 1.0f};
  Vec4 darkSoil{0.24f, 0.17f, 0.11f, 1.0f};
  Vec4 asphalt{0.22f, 0.23f, 0.25f, 1.0f};
  Vec4 kerb{0.7f, 0.7f, 0.68f, 1.0f};
  Vec4 lineWhite{0.92f, 0.92f, 0.88f, 1.0f};
  Vec4 lineYellow{0.95f, 0.8f, 0.2f, 1.0f};
  Vec4 concrete{0.72f, 0.71f, 0.68f, 1.0f};
  Vec4 brick{0.66f, 0.33f, 0.24f, 1.0f};
  Vec4 roofRed{0.55f, 0.2f, 0.16f, 1.0f};
  Vec4 roofGrey{0.35f, 0.37f, 0.4f, 1.0f};
  Vec4 wood{0.55f, 0.38f, 0.22f, 1.0f};
  Vec4 leaves{0.22f, 0.45f, 0.2f, 1.0f};
  Vec4 pine{0.15f, 0.35f, 0.2f, 1.0f};
  Vec4 trunk{0.38f, 0.26f, 0.16f, 1.0f};
  Vec4 skin{0.87f, 0.67f, 0.5f, 1.0f};
  Vec4 hiVis{0.98f, 0.55f, 0.08f, 1.0f};
  Vec4 workTrousers{0.2f, 0.25f, 0.38f, 1.0f};
  Vec4 boots{0.25f, 0.17f, 0.1f, 1.0f};
  Vec4 pipe{0.32f, 0.33f, 0.36f, 1.0f};
  Vec4 rust{0.52f, 0.27f, 0.13f, 1.0f};
  Vec4 hydrant{0.85f, 0.12f, 0.1f, 1.0f};
  Vec4 water{0.35f, 0.6f, 0.95f, 0.6f};
  Vec4 highlight{0.3f, 0.95f, 0.35f, 0.35f};
  Vec3 highlightGlow{0.15f, 0.55f, 0.18f};
  Vec4 dumpHighlight{0.98f, 0.8f, 0.15f, 0.3f};
  Vec3 dumpGlow{0.5f, 0.38f, 0.05f};
  Vec4 indicator{0.2f, 1.0f, 0.3f, 0.85f};
  Vec3 indicatorGlow{0.2f, 0.8f, 0.25f};
  Vec4 dust{0.7f, 0.62f, 0.5f, 0.45f};
};
inline const Palette kPalette;

// An empty object (a joint, a group) at a local pose.
GameObject& Node(Engine& engine, std::string name, Transform* parent, Vec3 position = Vec3(0.0f),
                 Vec3 euler = Vec3(0.0f));
// A primitive shape at a local pose; `scale` is its size in the units of PrimitiveMeshData.
GameObject& Part(Transform& parent, std::string name, PrimitiveMesh mesh, Vec3 position, Vec3 scale, Vec4 color,
                 Vec3 euler = Vec3(0.0f));
// A box given by its full size, the common case.
GameObject& Block(Transform& parent, std::string name, Vec3 position, Vec3 size, Vec4 color, Vec3 euler = Vec3(0.0f));
// A see-through glowing shape: highlighted places, markers, water.
GameObject& Glow(Transform& parent, std::string name, PrimitiveMesh mesh, Vec3 position, Vec3 scale, Vec4 color,
                 Vec3 emission, Vec3 euler = Vec3(0.0f));
// A cylinder lying along local x (axles, pipes across) or z (pipes along), by its diameter and length.
GameObject& Rod(Transform& parent, std::string name, Vec3 position, float diameter, float length, int axis, Vec4 color);
// A solid box collider on `object` (in its frame, before its scale).
BoxCollider& Solid(GameObject& object, Vec3 size, Vec3 center = Vec3(0.0f));
// A trigger box collider on `object`.
BoxCollider& Trigger(GameObject& object, Vec3 size, Vec3 center = Vec3(0.0f));
// A mini-map dot on `object` that stays at the map's edge when its object is
// off the map, so the player always sees which way to go.
MiniMapMarker& EdgeMarker(GameObject& object, Vec4 color);

}  // namespace scene
}  // namespace ws
