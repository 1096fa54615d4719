/*
 * Answers the bots' questions about the scene: which button can be clicked, which tagged objects
 * are present, where things are and how far to turn. Lookups skip whatever is inactive, disabled
 * or about to be destroyed. The distance and bearing helpers build on Flat and YawOf, so height
 * does not affect them.
 */
#include "autoplay/SceneQuery.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

namespace ws::autoplay {

// Goes on past namesakes that have no usable button, so one disabled copy does not hide a working
// one.
Button* FindClickableButton(const Engine& engine, std::string_view objectName) {
  for (GameObject* object : engine.FindAll(objectName))
    if (Button* b = object->GetComponent<Button>(); b && b->isActiveAndEnabled() && b->started()) return b;
  return nullptr;
}

std::string WhyNotClickable(const Engine& engine, std::string_view objectName) {
  const std::string name(objectName);
  const auto active = engine.FindAll(objectName);
  if (active.empty())
    return engine.Find(objectName, true) ? "'" + name + "' is not shown" : "no object named '" + name + "'";
  for (GameObject* object : active)
    if (Button* b = object->GetComponent<Button>()) {
      if (!b->enabled()) return "'" + name + "' is disabled";
      if (!b->started()) return "'" + name + "' has not been on screen yet";
    }
  return "'" + name + "' is not a button";
}

std::vector<GameObject*> FindActiveWithTag(Engine& engine, std::string_view tag) {
  std::vector<GameObject*> out;
  // An object already marked for destruction can still be listed, so it is left out here.
  for (GameObject* object : engine.ObjectsWithTag(tag))
    if (object->activeInHierarchy() && !object->destroyRequested()) out.push_back(object);
  return out;
}

bool HasLiveCollider(const GameObject& object) {
  for (Collider* c : object.GetComponents<Collider>())
    if (c->isActiveAndEnabled()) return true;
  return false;
}

Vec3 ColliderCenter(const Collider& collider) {
  return collider.transform().TransformPoint(collider.geometry().center);
}

// A collider's centre may lie away from the object's origin, so the origin is only the fallback.
Vec3 CenterOf(const GameObject& object) {
  for (Collider* c : object.GetComponents<Collider>())
    if (c->isActiveAndEnabled()) return ColliderCenter(*c);
  return object.transform().position();
}

Vec3 Flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Flat(b - a)); }

// x comes first in atan2 so that +z reads 0: (1, 0, 0) gives 90 and (-1, 0, 0) gives -90.
float YawOf(Vec3 direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

float BearingError(float fromYaw, Vec3 at, Vec3 toward) { return DeltaAngle(fromYaw, YawOf(toward - at)); }

float ViewYaw(const Engine& engine) {
  const Camera* camera = Camera::Current(engine);
  return camera ? YawOf(camera->transform().forward()) : 0.0f;
}

Vec3 PredictJointMove(const Transform& joint, Vec3 delta, Vec3 point) {
  const Vec3 euler = joint.localEulerAngles();
  // The delta is added to the angles before conversion, then the old pose is divided out, leaving
  // only the extra turn in the parent's frame.
  const Quat localTurn = QuatFromEuler(euler + delta) * glm::inverse(QuatFromEuler(euler));
  const Quat parent = joint.parent() ? joint.parent()->rotation() : Quat(1.0f, 0.0f, 0.0f, 0.0f);
  // Carries that turn into world axes; without a parent the identity leaves it unchanged.
  const Quat worldTurn = parent * localTurn * glm::inverse(parent);
  const Vec3 pivot = joint.position();
  return pivot + worldTurn * (point - pivot);
}

std::string FormatMetres(float m) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f m", static_cast<double>(m));
  return text;
}

}  // namespace ws::autoplay
