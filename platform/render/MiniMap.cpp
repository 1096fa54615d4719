#include "platform/render/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/CloneMap.h"
#include "platform/core/Engine.h"

namespace ws {
namespace {
constexpr float kViewHeight = 500.0f;  // the top-down camera sits this far above the focus
}

Vec3 MiniMap::focus() const {
  if (GameObject* t = target_.get()) return t->transform().position();
  return transform().position();
}

float MiniMap::Heading() const {
  if (!rotateWithTarget) return 0.0f;
  const GameObject* t = target_.get();
  const Vec3 f = t ? t->transform().forward() : transform().forward();
  if (std::abs(f.x) + std::abs(f.z) < 1e-6f) return 0.0f;
  return std::atan2(f.x, f.z);
}

ScreenRect MiniMap::ViewRect(Vec2 screenSize) const {
  // Sized from the largest 16:9 frame that fits the screen, as the UI is laid
  // out (CanvasScaleMode::Expand): in portrait or 4:3 the map keeps its size
  // against the UI beside it instead of growing with the width.
  const float shorter = std::min(screenSize.y, screenSize.x * 9.0f / 16.0f);
  const float outer = std::round(shorter * screenFraction);
  const float margin = std::round(shorter * marginFraction);
  const float frame = std::round(outer * frameFraction);
  const float side = std::max(0.0f, outer - 2.0f * frame);
  const bool left = corner == ScreenCorner::TopLeft || corner == ScreenCorner::BottomLeft;
  const bool top = corner == ScreenCorner::TopLeft || corner == ScreenCorner::TopRight;
  const float x = left ? margin + frame : screenSize.x - margin - frame - side;
  const float y = top ? margin + frame : screenSize.y - margin - frame - side;
  return {x, y, side, side};
}

Vec2 MiniMap::WorldToScreen(Vec3 world, Vec2 screenSize) const {
  const ScreenRect r = ViewRect(screenSize);
  const Vec3 f = focus();
  const float heading = Heading();
  // Into the map's frame: right is +x and up is +z, turned by the heading.
  const float dx = world.x - f.x, dz = world.z - f.z;
  const float c = std::cos(heading), s = std::sin(heading);
  const float mx = dx * c - dz * s;
  const float mz = dx * s + dz * c;
  const float pxPerMetre = viewSize > 0.0f ? r.width / viewSize : 0.0f;
  return {r.x + r.width * 0.5f + mx * pxPerMetre, r.y + r.height * 0.5f - mz * pxPerMetre};
}

Mat4 MiniMap::ViewMatrix() const {
  const Vec3 f = focus();
  const float heading = Heading();
  // Looking straight down; "up" on screen is the heading direction on the ground.
  const Vec3 up(std::sin(heading), 0.0f, std::cos(heading));
  return glm::lookAtLH(f + Vec3(0.0f, kViewHeight, 0.0f), f, up);
}

Mat4 MiniMap::ProjectionMatrix() const {
  const float h = viewSize * 0.5f;
  return glm::orthoLH_NO(-h, h, -h, h, 1.0f, kViewHeight * 2.0f);
}

MiniMap* MiniMap::Active(const Engine& engine) {
  for (Component* c : engine.ComponentsOfType<MiniMap>())
    if (auto* m = static_cast<MiniMap*>(c); m->isActiveAndEnabled()) return m;
  return nullptr;
}

void MiniMap::RemapReferences(const CloneMap& map) { map.Remap(target_); }

std::vector<MiniMapDot> MiniMapDots(const Engine& engine, const MiniMap& map, Vec2 screenSize) {
  std::vector<MiniMapDot> dots;
  MiniMapDots(engine, map, screenSize, dots);
  return dots;
}

void MiniMapDots(const Engine& engine, const MiniMap& map, Vec2 screenSize, std::vector<MiniMapDot>& dots) {
  dots.clear();
  const ScreenRect r = map.ViewRect(screenSize);
  if (r.width <= 0.0f) return;
  const double now = engine.time().unscaledTime;
  // Two passes, the markers on top in the second: the same order as a stable
  // partition, without a list to allocate every frame.
  for (const bool topPass : {false, true})
    for (Component* c : engine.ComponentsOfType<MiniMapMarker>()) {
      const auto* m = static_cast<const MiniMapMarker*>(c);
      if (m->removed() || !m->isActiveAndEnabled() || m->onTop != topPass) continue;
      float d = std::max(2.0f, r.width * map.markerFraction * m->sizeScale);
      if (m->pulsePeriod > 0.0f) {
        constexpr float kSwell = 0.45f;  // share of the size added at the pulse's peak
        const double phase = std::fmod(now / m->pulsePeriod, 1.0);
        d *= 1.0f + kSwell * 0.5f * (1.0f - static_cast<float>(std::cos(phase * 2.0 * 3.14159265358979)));
      }
      Vec2 p = map.WorldToScreen(m->transform().position(), screenSize);
      const Vec2 lo = r.min() + d * 0.5f, hi = r.max() - d * 0.5f;
      const bool inside = p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
      if (!inside) {
        if (!m->clampToEdge) continue;
        // Slide along the line from the centre so the dot points the way to go.
        const Vec2 centre = r.center();
        const Vec2 dir = p - centre;
        const Vec2 half = (hi - lo) * 0.5f;
        const float t = std::min(half.x / std::max(std::abs(dir.x), 1e-6f), half.y / std::max(std::abs(dir.y), 1e-6f));
        p = centre + dir * std::min(t, 1.0f);
      }
      float rotation = 0.0f;
      if (m->turnsWithObject) {
        // The map's frame is turned by its heading; the icon points along the object's.
        const Vec3 f = m->transform().forward();
        if (std::abs(f.x) + std::abs(f.z) > 1e-6f)
          rotation = glm::degrees(map.Heading() - std::atan2(f.x, f.z)) + 90.0f;
      }
      dots.push_back({p, d, m->color, m->icon, rotation});
    }
}

void MiniMapRouteSegments(const MiniMap& map, Vec2 screenSize, std::vector<Vec2>& segments) {
  segments.clear();
  const ScreenRect r = map.ViewRect(screenSize);
  const std::vector<Vec3>& points = map.route();
  if (r.width <= 0.0f || points.size() < 2) return;
  const Vec2 lo = r.min(), hi = r.max();
  Vec2 a = map.WorldToScreen(points[0], screenSize);
  for (size_t i = 1; i < points.size(); ++i) {
    const Vec2 b = map.WorldToScreen(points[i], screenSize);
    // Liang-Barsky against the square.
    float t0 = 0.0f, t1 = 1.0f;
    const Vec2 d = b - a;
    bool inside = true;
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {a.x - lo.x, hi.x - a.x, a.y - lo.y, hi.y - a.y};
    for (int k = 0; k < 4 && inside; ++k) {
      if (std::abs(p[k]) < 1e-9f) {
        inside = q[k] >= 0.0f;
        continue;
      }
      const float t = q[k] / p[k];
      if (p[k] < 0.0f)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
      inside = t0 <= t1;
    }
    if (inside) {
      segments.push_back(a + d * t0);
      segments.push_back(a + d * t1);
    }
    a = b;
  }
}

}  // namespace ws
