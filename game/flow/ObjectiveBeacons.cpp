#include "game/flow/ObjectiveBeacons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/flow/MissionObjective.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/MiniMap.h"
#include "platform/render/RenderSettings.h"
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

namespace {

bool Overlaps(Vec2 centre, Vec2 half, const ScreenRect& r, float gap) {
  return centre.x + half.x > r.x - gap && centre.x - half.x < r.x + r.width + gap && centre.y + half.y > r.y - gap &&
         centre.y - half.y < r.y + r.height + gap;
}

bool Inside(Vec2 centre, Vec2 half, Vec2 screen) {
  return centre.x - half.x >= 0.0f && centre.y - half.y >= 0.0f && centre.x + half.x <= screen.x &&
         centre.y + half.y <= screen.y;
}

std::string Metres(float distance) { return std::to_string(static_cast<int>(std::lround(distance))) + " m"; }

}  // namespace

EdgePlacement PlaceOnEdge(Vec2 screenSize, Vec2 direction, float margin, Vec2 arrowSize, Vec2 labelSize,
                          float labelOffset, std::span<const ScreenRect> keepOut, float gap) {
  const Vec2 half = glm::max(screenSize * 0.5f - Vec2(margin), Vec2(1.0f));
  const Vec2 lo = screenSize * 0.5f - half, hi = screenSize * 0.5f + half, size = hi - lo;
  const float loop = 2.0f * (size.x + size.y);
  // The inset edge as one loop, clockwise from the top left corner.
  const auto at = [&](float s) -> Vec2 {
    s = std::fmod(s, loop);
    if (s < 0.0f) s += loop;
    if (s < size.x) return {lo.x + s, lo.y};
    if ((s -= size.x) < size.y) return {hi.x, lo.y + s};
    if ((s -= size.y) < size.x) return {hi.x - s, hi.y};
    return {lo.x, hi.y - (s - size.x)};
  };
  const Vec2 ideal = EdgePoint(screenSize, direction, margin);
  float start = 2.0f * size.x + size.y + (hi.y - ideal.y);  // the left side
  if (std::abs(ideal.y - lo.y) < 0.5f)
    start = ideal.x - lo.x;
  else if (std::abs(ideal.x - hi.x) < 0.5f)
    start = size.x + (ideal.y - lo.y);
  else if (std::abs(ideal.y - hi.y) < 0.5f)
    start = size.x + size.y + (hi.x - ideal.x);

  // The arrow is turned to the target: its upright bounds.
  const float c = std::abs(direction.x), s = std::abs(direction.y);
  const Vec2 arrowHalf = 0.5f * Vec2(arrowSize.x * c + arrowSize.y * s, arrowSize.x * s + arrowSize.y * c);
  const Vec2 labelHalf = 0.5f * labelSize;
  // The label towards the screen's centre: at the edge point, back along the way to the target.
  const auto labelAt = [&](Vec2 p) {
    const Vec2 in = screenSize * 0.5f - p;
    return p + (glm::length(in) > 1e-3f ? glm::normalize(in) : Vec2(0.0f, 1.0f)) * labelOffset;
  };
  const auto clear = [&](Vec2 p) {
    const Vec2 label = labelAt(p);
    if (!Inside(label, labelHalf, screenSize)) return false;
    for (const ScreenRect& r : keepOut)
      if (Overlaps(p, arrowHalf, r, gap) || Overlaps(label, labelHalf, r, gap)) return false;
    return true;
  };
  // Nearest first, either way round; a few pixels apart is as fine as the eye sees.
  constexpr float kStep = 4.0f;
  for (float d = 0.0f; d <= loop * 0.5f; d += kStep)
    for (const float way : {1.0f, -1.0f}) {
      const Vec2 p = d == 0.0f ? ideal : at(start + way * d);
      if (clear(p)) return {p, labelAt(p)};
    }
  return {ideal, labelAt(ideal)};
}

std::optional<Vec3> ObjectiveBeacons::PlayerPosition(const Camera& camera) {
  if (const auto* follow = camera.gameObject().GetComponent<FollowCamera>())
    if (const Transform* t = follow->target.get()) return t->position();
  return camera.transform().position();
}

bool ObjectiveBeacons::Hidden(const Camera& camera, Vec3 point, const GameObject& target) const {
  const Vec3 from = camera.transform().position();
  const Vec3 d = point - from;
  const float length = glm::length(d);
  if (length < 1.0f) return false;
  const std::optional<RaycastHit> hit = PhysicsWorld::Of(engine()).Raycast(from, d / length, length - 0.5f);
  if (!hit || !hit->collider) return false;
  for (const Transform* t = &hit->collider->transform(); t; t = t->parent())
    if (t == &target.transform()) return false;
  return true;
}

// Everything the arrows' canvas draws now, and the mini-map: an arrow or label
// over them would be drawn beneath a button or plate, or cover the map.
void ObjectiveBeacons::GatherKeepOut(Vec2 screen) {
  constexpr double kKeepOutSeconds = 0.1;
  const double now = time().unscaledTime;
  if (hudKeepOutAt_ < 0.0 || now - hudKeepOutAt_ >= kKeepOutSeconds - 1e-9 || screen != hudKeepOutScreen_) {
    hudKeepOutAt_ = now;
    hudKeepOutScreen_ = screen;
    GatherHudKeepOut(screen);
  }
  keepOut_.assign(hudKeepOut_.begin(), hudKeepOut_.end());
}

void ObjectiveBeacons::GatherHudKeepOut(Vec2 screen) {
  hudKeepOut_.clear();
  if (const Canvas* own = canvas.get()) {
    ComputeUiLayout(engine(), screen, layout_, roots_);
    const auto ours = [&](const GameObject& object) {
      for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject* o = &t->gameObject();
        for (const Ref<RectTransform>& a : arrows)
          if (a && &a->gameObject() == o) return true;
        for (const Ref<Text>& l : distances)
          if (l && &l->gameObject() == o) return true;
        for (const Ref<RectTransform>& m : hiddenMarks)
          if (m && &m->gameObject() == o) return true;
        for (const Ref<Text>& l : hiddenDistances)
          if (l && &l->gameObject() == o) return true;
      }
      return false;
    };
    // A backdrop as large as a quarter of the screen is no control to keep clear of.
    const float largest = 0.25f * screen.x * screen.y;
    for (const UiElement& e : layout_) {
      if (e.canvas != own || !e.object || e.alpha <= 0.01f) continue;
      if (e.rect.width <= 0.0f || e.rect.height <= 0.0f || e.rect.width * e.rect.height > largest) continue;
      const Graphic* g = e.object->GetComponent<Graphic>();
      if (!g || !g->enabled() || g->color.a <= 0.01f) continue;
      if (const auto* text = dynamic_cast<const Text*>(g); text && text->text.empty()) continue;
      if (ours(*e.object)) continue;
      hudKeepOut_.push_back(e.rect);
    }
  }
  if (const MiniMap* map = miniMap.get(); map && map->enabled() && map->gameObject().activeInHierarchy()) {
    // With its frame, about a fortieth of its side.
    ScreenRect r = map->ViewRect(screen);
    const float frame = std::ceil(r.width * 0.03f);
    hudKeepOut_.push_back({r.x - frame, r.y - frame, r.width + 2.0f * frame, r.height + 2.0f * frame});
  }
}

void ObjectiveBeacons::PlaceHiddenMarks(const Camera* camera, Vec2 screen, float scale, std::optional<Vec3> player) {
  for (size_t i = 0; i < hiddenMarks.size(); ++i) {
    RectTransform* mark = hiddenMarks[i].get();
    if (!mark) continue;
    Text* label = i < hiddenDistances.size() ? hiddenDistances[i].get() : nullptr;
    bool show = false;
    if (camera && i < targets_.size() && i < beacons.size() && beacons[i] && beacons[i]->activeSelf()) {
      const GameObject& target = *targets_[i];
      const Vec3 at = target.transform().position();
      const Vec3 top = beacons[i]->transform().position();
      const BeaconView mid = ViewOf(*camera, screen, at + Vec3(0.0f, beaconHeight * 0.5f, 0.0f));
      if (i < inView_.size() && inView_[i] && Hidden(*camera, top, target)) {
        show = true;
        const BeaconView v = ViewOf(*camera, screen, top);
        const Vec2 p = v.onScreen ? v.screen : mid.screen;
        // In reference pixels, y up; whole on the screen, so a beacon at the
        // edge keeps its mark and distance readable beside it.
        const Vec2 view = screen / std::max(scale, 1e-3f);
        const auto within = [&](Vec2 centre, Vec2 size) {
          return glm::clamp(centre, 0.5f * size, glm::max(view - 0.5f * size, 0.5f * size));
        };
        // Its tip on the beacon: the image, turned to point down, is as long as it is wide.
        const Vec2 markSize(mark->sizeDelta.y, mark->sizeDelta.x);
        mark->anchorMin = mark->anchorMax = Vec2(0.0f);
        mark->anchoredPosition =
            within(Vec2(p.x, screen.y - p.y) / std::max(scale, 1e-3f) + Vec2(0.0f, 0.5f * mark->sizeDelta.x), markSize);
        if (label) {
          const Vec3 d = at - player.value_or(at);
          // The way's length where it goes round, as the edge arrow reads it.
          label->text = Metres(&target == way_.target ? way_.distance : std::sqrt(d.x * d.x + d.z * d.z));
          if (auto* rt = label->gameObject().GetComponent<RectTransform>()) {
            rt->anchorMin = rt->anchorMax = Vec2(0.0f);
            // Above the mark, or beside it where a button or plate is above.
            const Vec2 size = rt->sizeDelta, m = mark->anchoredPosition;
            const float side = 0.5f * (size.x + markSize.x) + 4.0f;
            const Vec2 places[] = {m + Vec2(0.0f, markLabelOffset), m + Vec2(side, 0.0f), m - Vec2(side, 0.0f)};
            rt->anchoredPosition = within(places[0], size);
            for (const Vec2& place : places) {
              const Vec2 c = within(place, size) * scale;  // window pixels, y up
              const Vec2 half = 0.5f * size * scale;
              const Vec2 centre(c.x, screen.y - c.y);
              if (std::ranges::none_of(keepOut_,
                                       [&](const ScreenRect& r) { return Overlaps(centre, half, r, keepClearGap); })) {
                rt->anchoredPosition = within(place, size);
                break;
              }
            }
          }
        }
      }
    }
    if (mark->gameObject().activeSelf() != show) mark->gameObject().SetActive(show);
    if (label && label->gameObject().activeSelf() != show) label->gameObject().SetActive(show);
  }
}

void ObjectiveBeacons::HideScreenMarks() {
  const auto hide = [](GameObject& o) {
    if (o.activeSelf()) o.SetActive(false);
  };
  for (const Ref<RectTransform>& r : arrows)
    if (RectTransform* a = r.get()) hide(a->gameObject());
  for (const Ref<Text>& r : distances)
    if (Text* t = r.get()) hide(t->gameObject());
  for (const Ref<RectTransform>& r : hiddenMarks)
    if (RectTransform* m = r.get()) hide(m->gameObject());
  for (const Ref<Text>& r : hiddenDistances)
    if (Text* t = r.get()) hide(t->gameObject());
  hudKeepOutAt_ = -1.0;  // laid out afresh once a picture is drawn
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
  // Arrows and marks show only in a picture: a run that draws none (headless)
  // keeps them hidden and skips their screen-space work, the HUD's layout and
  // the ray tests, which were a tenth of such a run.
  if (!RenderSettings::Of(engine()).drawing) {
    HideScreenMarks();
    return;
  }

  const Camera* camera = Camera::Current(engine());
  const Vec2 screen = UiSystem::Of(engine()).screenSize();
  const float scale = canvas ? canvas->ScaleFactor(screen) : 1.0f;
  const std::optional<Vec3> player = camera ? PlayerPosition(*camera) : std::nullopt;
  offScreen_.clear();
  inView_.assign(targets.size(), 0);
  keepOut_.clear();
  if (camera && !arrows.empty()) GatherKeepOut(screen);
  if (camera)
    for (size_t i = 0; i < targets.size(); ++i) {
      const Vec3 at = targets[i]->transform().position();
      const BeaconView v = ViewOf(*camera, screen, at + Vec3(0.0f, beaconHeight * 0.5f, 0.0f));
      // A target under the HUD's buttons or the mini-map, or at the very edge
      // of the picture, is as good as off screen: the arrow shows the way to it.
      const ScreenRect open{inViewInset, inViewInset, screen.x - 2.0f * inViewInset, screen.y - 2.0f * inViewInset};
      const bool covered =
          v.onScreen && (!open.Contains(v.screen) ||
                         std::ranges::any_of(keepOut_, [&](const ScreenRect& r) { return r.Contains(v.screen); }));
      if (v.onScreen && !covered) {
        inView_[i] = 1;
        continue;
      }
      const Vec3 d = at - player.value_or(at);
      if (targets[i] == way_.target) {
        // Along the way round, not through the walls.
        const BeaconView along = ViewOf(*camera, screen, way_.aim + Vec3(0.0f, beaconHeight * 0.5f, 0.0f));
        // Well in the picture but under the HUD, with the way there drawn in the
        // open ahead: the route on the ground already leads to it, and an arrow
        // pushed into a corner beside the buttons only reads as a second target.
        const bool aimOpen =
            along.onScreen && open.Contains(along.screen) &&
            std::ranges::none_of(keepOut_, [&](const ScreenRect& r) { return r.Contains(along.screen); });
        if (covered && open.Contains(v.screen) && aimOpen) continue;
        offScreen_.push_back({way_.distance, offScreen_.size(), at, along.direction});
        continue;
      }
      offScreen_.push_back({std::sqrt(d.x * d.x + d.z * d.z), offScreen_.size(), at, v.direction});
    }
  // Nearest first, equally far ones in step order so their arrows do not swap;
  // std::sort, since a stable sort would allocate every frame.
  std::sort(offScreen_.begin(), offScreen_.end(), [](const OffScreen& a, const OffScreen& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
  });
  PlaceHiddenMarks(camera, screen, scale, player);
  const float perPixel = std::max(scale, 1e-3f);
  for (size_t i = 0; i < arrows.size(); ++i) {
    RectTransform* arrow = arrows[i].get();
    if (!arrow) continue;
    GameObject& object = arrow->gameObject();
    const bool show = i < offScreen_.size();
    if (show) {
      const OffScreen& o = offScreen_[i];
      Text* label = i < distances.size() ? distances[i].get() : nullptr;
      RectTransform* labelRect = label ? label->gameObject().GetComponent<RectTransform>() : nullptr;
      const Vec2 labelSize = labelRect ? labelRect->sizeDelta * scale : Vec2(0.0f);
      const EdgePlacement place = PlaceOnEdge(screen, o.direction, edgeMargin, arrow->sizeDelta * scale, labelSize,
                                              labelOffset * scale, keepOut_, keepClearGap);
      // Each arrow is kept clear of the ones placed before it, too.
      const Vec2 arrowHalf = 0.5f * Vec2(std::max(arrow->sizeDelta.x, arrow->sizeDelta.y) * scale);
      keepOut_.push_back(
          {place.arrow.x - arrowHalf.x, place.arrow.y - arrowHalf.y, 2.0f * arrowHalf.x, 2.0f * arrowHalf.y});
      if (labelRect)
        keepOut_.push_back(
            {place.label.x - 0.5f * labelSize.x, place.label.y - 0.5f * labelSize.y, labelSize.x, labelSize.y});
      // The canvas lays out from the bottom-left corner, y up, in reference pixels.
      arrow->anchorMin = arrow->anchorMax = Vec2(0.0f);
      arrow->anchoredPosition = Vec2(place.arrow.x, screen.y - place.arrow.y) / perPixel;
      const Vec3 e = object.transform().localEulerAngles();
      object.transform().SetLocalEulerAngles(Vec3(e.x, e.y, glm::degrees(std::atan2(o.direction.y, o.direction.x))));
      if (label) {
        label->text = Metres(o.distance);
        if (labelRect) {
          labelRect->anchorMin = labelRect->anchorMax = Vec2(0.0f);
          labelRect->anchoredPosition = Vec2(place.label.x, screen.y - place.label.y) / perPixel;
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
