#pragma once
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ScreenRect.h"
#include "platform/ui/UiLayout.h"

namespace ws {

class Engine;

// What an overlay drawn over the UI must keep off: every control a player
// presses (buttons, hold buttons, sticks) and every drawn plate, picture or
// text, up to a quarter of the screen each. Larger backdrops and dimming
// panels do not count, or nothing would ever be clear. Appends to `out`.
void GatherKeepOut(std::span<const UiElement> layout, Vec2 screen, std::vector<ScreenRect>& out);

// Where a box of `size` goes, `margin` pixels in from the screen's edges and
// `margin` clear of every rectangle of `keepOut`: the first clear spot of the
// four corners (top left first), then along the left and right edges from the
// top, then along the top and bottom edges from the left. With no clear spot,
// the one of those that covers the least.
ScreenRect PlaceClearOf(std::span<const ScreenRect> keepOut, Vec2 screen, Vec2 size, float margin);

// The statistics overlay's backing (F3): 338 x 78 reference pixels, clear of
// the UI laid out in `layout` and of the mini-map, which is drawn outside the
// canvases. `unit` is window pixels per reference pixel; `keepOut` is working space.
ScreenRect PlaceStatisticsOverlay(const Engine& engine, std::span<const UiElement> layout, Vec2 screen, float unit,
                                  std::vector<ScreenRect>& keepOut);

}  // namespace ws
