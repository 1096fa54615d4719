/*
 * Picks a spot for an overlay box where it hides as little of the UI as possible.
 * PlaceStatisticsOverlay refills the caller's list from the laid-out elements, adds the mini-map
 * with its frame, and passes it to PlaceClearOf. That scores candidate spots with Covered and
 * stops at the first scoring zero.
 */
#include "platform/ui/ClearSpot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/MiniMap.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/PointerHandler.h"

namespace ws {

void GatherKeepOut(std::span<const UiElement> layout, Vec2 screen, std::vector<ScreenRect>& out) {
  const float largest = 0.25f * screen.x * screen.y;
  for (const UiElement& e : layout) {
    if (!e.object || e.alpha <= 0.01f || e.rect.width <= 0.0f || e.rect.height <= 0.0f) continue;
    if (e.rect.width * e.rect.height > largest) continue;
    // A pointer handler counts even when disabled or without a graphic; a graphic must itself be
    // enabled and visible, and a text not empty.
    bool keep = e.object->GetComponent<PointerHandler>() != nullptr;
    if (const Graphic* g = e.object->GetComponent<Graphic>(); !keep && g && g->enabled() && g->color.a > 0.01f) {
      const auto* text = dynamic_cast<const Text*>(g);
      keep = !text || !text->text.empty();
    }
    if (keep) out.push_back(e.rect);
  }
}

namespace {

// Of the rectangles the box (grown by `margin`) overlaps, the area covered: 0 when clear.
float Covered(std::span<const ScreenRect> keepOut, const ScreenRect& box, float margin) {
  // Where rectangles overlap each other the shared part is added for each, so this is a score
  // rather than a true area.
  float area = 0.0f;
  for (const ScreenRect& r : keepOut) {
    const float w = std::min(box.x + box.width + margin, r.x + r.width) - std::max(box.x - margin, r.x);
    const float h = std::min(box.y + box.height + margin, r.y + r.height) - std::max(box.y - margin, r.y);
    if (w > 0.0f && h > 0.0f) area += w * h;
  }
  return area;
}

}  // namespace

ScreenRect PlaceClearOf(std::span<const ScreenRect> keepOut, Vec2 screen, Vec2 size, float margin) {
  const float left = margin, top = margin;
  // A box too wide for the screen gets right == left and overhangs the right edge.
  const float right = std::max(left, screen.x - margin - size.x);
  const float bottom = std::max(top, screen.y - margin - size.y);
  const auto at = [&](float x, float y) { return ScreenRect{x, y, size.x, size.y}; };
  ScreenRect best = at(left, top);
  // Negative means nothing tried yet; later ties keep the earlier spot.
  float bestCovered = -1.0f;
  // True when the spot is clear; remembers the least covered one on the way.
  const auto tryAt = [&](float x, float y) {
    const float covered = Covered(keepOut, at(x, y), margin);
    if (bestCovered < 0.0f || covered < bestCovered) {
      best = at(x, y);
      bestCovered = covered;
    }
    return covered <= 0.0f;
  };
  for (const Vec2 corner : {Vec2(left, top), Vec2(right, top), Vec2(left, bottom), Vec2(right, bottom)})
    if (tryAt(corner.x, corner.y)) return best;
  // Steps of a few pixels: fine enough to find a gap between two buttons.
  const float step = std::max(1.0f, std::round(margin * 0.5f));
  for (const float x : {left, right})
    for (float y = top; y <= bottom; y += step)
      if (tryAt(x, y)) return best;
  for (const float y : {top, bottom})
    for (float x = left; x <= right; x += step)
      if (tryAt(x, y)) return best;
  return best;
}

ScreenRect PlaceStatisticsOverlay(const Engine& engine, std::span<const UiElement> layout, Vec2 screen, float unit,
                                  std::vector<ScreenRect>& keepOut) {
  keepOut.clear();
  GatherKeepOut(layout, screen, keepOut);
  if (const MiniMap* map = MiniMap::Active(engine)) {
    const ScreenRect view = map->ViewRect(screen);
    // The fraction is of the framed width, not the view's: a 150 pixel view at 0.125 gets 150 *
    // 0.125 / 0.75 = 25 a side, 200 in all. The 0.1 floor avoids dividing by zero at 0.5.
    const float frame = std::ceil(view.width * map->frameFraction / std::max(1.0f - 2.0f * map->frameFraction, 0.1f));
    if (view.width >= 1.0f)
      keepOut.push_back({view.x - frame, view.y - frame, view.width + 2.0f * frame, view.height + 2.0f * frame});
  }
  return PlaceClearOf(keepOut, screen, Vec2(338.0f, 78.0f) * unit, 8.0f * unit);
}

}  // namespace ws
