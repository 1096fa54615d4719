#include "game/flow/ObjectiveBeacons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/flow/MissionObjective.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiSystem.h"

namespace ws {

BeaconView ViewOf(const Camera& camera, Vec2 screenSize, Vec3 world) {
  BeaconView out;
  const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
  const Vec4 view = camera.ViewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = camera.ProjectionMatrix(aspect) * view;
  if (clip.w > 1e-4f) {
    const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    if (std::abs(ndc.x) <= 1.0f && std::abs(ndc.y) <= 1.0f) {
      out.onScreen = true;
      out.screen = Vec2((ndc.x + 1.0f) * 0.5f * screenSize.x, (1.0f - ndc.y) * 0.5f * screenSize.y);
    }
  }
  // The way to turn, from the view's own axes; straight behind reads as down.
  Vec2 d(view.x, view.y);
  if (view.z < 0.0f && glm::length(d) < 1e-3f) d = Vec2(0.0f, -1.0f);
  out.direction = glm::length(d) > 1e-6f ? glm::normalize(d) : Vec2(0.0f, -1.0f);
  return out;
}

Vec2 EdgePoint(Vec2 screenSize, Vec2 direction, float margin) {
  const Vec2 half = glm::max(screenSize * 0.5f - Vec2(margin), Vec2(1.0f));
  const float tx = std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : 1e9f;
  const float ty = std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : 1e9f;
  const float t = std::min(tx, ty);
  return screenSize * 0.5f + Vec2(direction.x * t, -direction.y * t);
}

std::optional<Vec3> ObjectiveBeacons::PlayerPosition(const Camera& camera) {
  if (const auto* follow = camera.gameObject().GetComponent<FollowCamera>())
    if (const Transform* t = follow->target.get()) return t->position();
  return camera.transform().position();
}

void ObjectiveBeacons::Update() {
  // Kept between frames: asked every frame, it must not allocate.
  std::vector<GameObject*>& targets = targets_;
  targets.clear();
  if (objective) objective->CurrentTargets(targets);
  for (size_t i = 0; i < beacons.size(); ++i) {
    GameObject* beacon = beacons[i].get();
    if (!beacon) continue;
    const bool used = i < targets.size();
    if (used) beacon->transform().SetPosition(targets[i]->transform().position() + Vec3(0.0f, beaconHeight, 0.0f));
    if (beacon->activeSelf() != used) beacon->SetActive(used);
  }

  const Camera* camera = Camera::Current(engine());
  const Vec2 screen = UiSystem::Of(engine()).screenSize();
  const float scale = canvas ? canvas->ScaleFactor(screen) : 1.0f;
  const std::optional<Vec3> player = camera ? PlayerPosition(*camera) : std::nullopt;
  offScreen_.clear();
  if (camera)
    for (GameObject* target : targets) {
      const Vec3 at = target->transform().position();
      const BeaconView v = ViewOf(*camera, screen, at + Vec3(0.0f, beaconHeight * 0.5f, 0.0f));
      if (v.onScreen) continue;
      const Vec3 d = at - player.value_or(at);
      offScreen_.push_back({std::sqrt(d.x * d.x + d.z * d.z), offScreen_.size(), at, v.direction});
    }
  // Nearest first, equally far ones in step order so their arrows do not swap;
  // std::sort, since a stable sort would allocate every frame.
  std::sort(offScreen_.begin(), offScreen_.end(), [](const OffScreen& a, const OffScreen& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
  });
  for (size_t i = 0; i < arrows.size(); ++i) {
    RectTransform* arrow = arrows[i].get();
    if (!arrow) continue;
    GameObject& object = arrow->gameObject();
    const bool show = i < offScreen_.size();
    if (show) {
      const OffScreen& o = offScreen_[i];
      const Vec2 edge = EdgePoint(screen, o.direction, edgeMargin);
      // The canvas lays out from the bottom-left corner, y up, in reference pixels.
      arrow->anchorMin = arrow->anchorMax = Vec2(0.0f);
      arrow->anchoredPosition = Vec2(edge.x, screen.y - edge.y) / std::max(scale, 1e-3f);
      const Vec3 e = object.transform().localEulerAngles();
      object.transform().SetLocalEulerAngles(Vec3(e.x, e.y, glm::degrees(std::atan2(o.direction.y, o.direction.x))));
      if (i < distances.size())
        if (Text* label = distances[i].get()) {
          label->text = std::to_string(static_cast<int>(std::lround(o.distance))) + " m";
          if (auto* rt = label->gameObject().GetComponent<RectTransform>()) {
            rt->anchorMin = rt->anchorMax = Vec2(0.0f);
            rt->anchoredPosition = arrow->anchoredPosition - o.direction * labelOffset;
          }
        }
    }
    if (object.activeSelf() != show) object.SetActive(show);
    if (i < distances.size())
      if (Text* label = distances[i].get(); label && label->gameObject().activeSelf() != show)
        label->gameObject().SetActive(show);
  }
}

}  // namespace ws
