/*
 * Builds a camera's view and projection matrices and picks the camera that renders. OnEnable
 * stamps the camera with an order number from RenderSettings, which Current compares when depths
 * are equal.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSettings.h"

namespace ws {

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // The view undoes the camera's placement: an unrotated camera at z = -10 sees the world origin
  // at z = 10.
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  if (aspect <= 0.0f) aspect = 1.0f;
  if (orthographic) {
    const float h = orthographicSize;
    const float w = h * aspect;
    // A size of 5 and an aspect of 2 show 10 units to either side and 5 up and down.
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

void Camera::OnEnable() { activationOrder_ = RenderSettings::Of(engine()).NextActivationOrder(); }

Camera* Camera::Current(const Engine& engine) {
  Camera* best = nullptr;
  for (Component* c : engine.ComponentsOfType<Camera>()) {
    auto* cam = static_cast<Camera*>(c);
    if (!cam || !cam->isActiveAndEnabled()) continue;
    if (!best || cam->depth > best->depth ||
        (cam->depth == best->depth && cam->activationOrder_ > best->activationOrder_))
      best = cam;
  }
  return best;
}

}  // namespace ws
