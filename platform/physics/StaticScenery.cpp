/*
 * Builds scene objects that carry a collider and no rigid body: solid boxes, trigger boxes and
 * ground planes. Both box functions share one helper and differ only in the trigger flag.
 */
#include "platform/physics/StaticScenery.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace ws {

namespace {

// Center and yaw are set as local values, so under a parent they are relative to it.
GameObject& PlaceBox(Engine& engine, std::string name, Vec3 center, Vec3 size, float yawDegrees, std::string_view tag,
                     Transform* parent, bool trigger) {
  GameObject& go = engine.CreateObject(std::move(name), parent);
  // An empty tag leaves the object's own default in place.
  if (!tag.empty()) go.tag = std::string(tag);
  go.transform().SetLocalPosition(center);
  go.transform().SetLocalEulerAngles(Vec3(0.0f, yawDegrees, 0.0f));
  auto& box = go.AddComponent<BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  return go;
}

}  // namespace

GameObject& PlaceStaticBox(Engine& engine, std::string name, Vec3 center, Vec3 size, float yawDegrees,
                           std::string_view tag, Transform* parent) {
  return PlaceBox(engine, std::move(name), center, size, yawDegrees, tag, parent, false);
}

GameObject& PlaceTriggerBox(Engine& engine, std::string name, Vec3 center, Vec3 size, float yawDegrees,
                            std::string_view tag, Transform* parent) {
  return PlaceBox(engine, std::move(name), center, size, yawDegrees, tag, parent, true);
}

// The ground has no parent, so height is a world height.
GameObject& PlaceGround(Engine& engine, float height, std::string name) {
  GameObject& go = engine.CreateObject(std::move(name));
  go.transform().SetLocalPosition(Vec3(0.0f, height, 0.0f));
  go.AddComponent<PlaneCollider>();
  return go;
}

}  // namespace ws
