#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ScreenRect.h"
#include "platform/ui/Graphics.h"

namespace ws {

class Font;

struct PlacedGlyph {
  int glyph;  // the font's glyph index
  Vec2 pen;   // where its baseline origin sits, window pixels (y down)
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;  // spaces are left out
  int lineCount = 0;
  float lineHeight = 0.0f;
  ScreenRect bounds;  // the laid-out lines: widest line by the lines' total height
};

// Lays UTF-8 text out in a box: explicit line breaks, greedy wrapping at spaces
// when `wrap` is on (a word longer than the box is broken between letters),
// horizontal and vertical alignment. Baselines fall on whole pixels.
TextLayoutResult LayoutText(const Font& font, std::string_view utf8, float pixelSize, const ScreenRect& box,
                            TextAnchor alignment, bool wrap, float lineSpacing = 1.0f);

// Code points of UTF-8 text; malformed bytes read as U+FFFD.
std::vector<int> DecodeUtf8(std::string_view text);

}  // namespace ws
