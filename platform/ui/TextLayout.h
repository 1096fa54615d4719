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

// Working space of LayoutText, kept by a caller that lays text out again and
// again (a changing label): once it has grown, a layout allocates nothing.
struct TextLayoutWork {
  struct Line {
    std::vector<PlacedGlyph> glyphs;  // pen.x relative to the line start
    float width = 0.0f;
  };
  std::vector<int> codePoints, paragraph, word;
  std::vector<Line> lines;  // the first `lineCount` are in use
  size_t lineCount = 0;
};

// Lays UTF-8 text out in a box: explicit line breaks, greedy wrapping at spaces
// when `wrap` is on (a word longer than the box is broken between letters),
// horizontal and vertical alignment. Baselines fall on whole pixels.
TextLayoutResult LayoutText(const Font& font, std::string_view utf8, float pixelSize, const ScreenRect& box,
                            TextAnchor alignment, bool wrap, float lineSpacing = 1.0f);
// The same into `out`, reusing its storage and `work`'s.
void LayoutText(const Font& font, std::string_view utf8, float pixelSize, const ScreenRect& box, TextAnchor alignment,
                bool wrap, float lineSpacing, TextLayoutResult& out, TextLayoutWork& work);

// Code points of UTF-8 text; malformed bytes read as U+FFFD.
std::vector<int> DecodeUtf8(std::string_view text);
// The same into `out` (cleared first).
void DecodeUtf8(std::string_view text, std::vector<int>& out);

}  // namespace ws
