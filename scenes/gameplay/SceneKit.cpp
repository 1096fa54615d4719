/*
 * Makes the simple objects that scenes are assembled from. Node creates an object and sets its
 * local pose; Part gives such a node a scale and a coloured mesh, and Block, Glow and Rod are Part
 * with some of its choices fixed. Solid, Trigger and EdgeMarker instead add a component to an
 * object that already exists. The functions return references, so a caller can go on adjusting
 * what was made.
 */
#include "scenes/gameplay/SceneKit.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MiniMap.h"
#include "scenes/ui/Icons.h"

namespace ws::scene {

GameObject& Node(Engine& engine, std::string name, Transform* parent, Vec3 position, Vec3 euler) {
  GameObject& node = engine.CreateObject(std::move(name), parent);
  node.transform().SetLocalPosition(position);
  node.transform().SetLocalEulerAngles(euler);
  return node;
}

GameObject& Part(Transform& parent, std::string name, PrimitiveMesh mesh, Vec3 position, Vec3 scale, Vec4 color,
                 Vec3 euler) {
  GameObject& part = Node(parent.gameObject().engine(), std::move(name), &parent, position, euler);
  part.transform().SetLocalScale(scale);
  auto& renderer = part.AddComponent<MeshRenderer>();
  renderer.mesh = mesh;
  renderer.material.color = color;
  return part;
}

GameObject& Block(Transform& parent, std::string name, Vec3 position, Vec3 size, Vec4 color, Vec3 euler) {
  return Part(parent, std::move(name), PrimitiveMesh::Box, position, size, color, euler);
}

GameObject& Glow(Transform& parent, std::string name, PrimitiveMesh mesh, Vec3 position, Vec3 scale, Vec4 color,
                 Vec3 emission, Vec3 euler) {
  GameObject& part = Part(parent, std::move(name), mesh, position, scale, color, euler);
  // Part has just added the renderer, so the lookup is not checked for null.
  auto* renderer = part.GetComponent<MeshRenderer>();
  renderer->material.emission = emission;
  renderer->castShadows = false;
  return part;
}

GameObject& Rod(Transform& parent, std::string name, Vec3 position, float diameter, float length, int axis,
                Vec4 color) {
  // The unit cylinder stands along y and is 2 long.
  const Vec3 euler = axis == 0 ? Vec3(0.0f, 0.0f, 90.0f) : axis == 2 ? Vec3(90.0f, 0.0f, 0.0f) : Vec3(0.0f);
  // Halving the length makes up for the mesh's 2 units: a length of 4 gives a y scale of 2. The
  // scale acts before the rotation, so the length stays on y whichever way the rod lies.
  return Part(parent, std::move(name), PrimitiveMesh::Cylinder, position, Vec3(diameter, 0.5f * length, diameter),
              color, euler);
}

BoxCollider& Solid(GameObject& object, Vec3 size, Vec3 center) {
  auto& box = object.AddComponent<BoxCollider>();
  box.size = size;
  box.center = center;
  return box;
}

BoxCollider& Trigger(GameObject& object, Vec3 size, Vec3 center) {
  BoxCollider& box = Solid(object, size, center);
  box.isTrigger = true;
  return box;
}

MiniMapMarker& EdgeMarker(GameObject& object, Vec4 color) {
  auto& marker = object.AddComponent<MiniMapMarker>();
  marker.color = color;
  marker.clampToEdge = true;
  marker.icon = icons::Goal();
  return marker;
}

}  // namespace ws::scene
