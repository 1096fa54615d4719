/*
 * Text is decoded to code points, split into paragraphs at line feeds, and broken into lines by
 * Wrapper, which measures words with the font's advances and kerning. Lines are first built from x
 * = 0 in the work buffers; LayoutText then knows their number and widths, and shifts each glyph to
 * its aligned place in the box. Buffers are cleared rather than freed between layouts.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"

namespace ws {

std::vector<int> DecodeUtf8(std::string_view s) {
  std::vector<int> out;
  DecodeUtf8(s, out);
  return out;
}

void DecodeUtf8(std::string_view s, std::vector<int>& out) {
  out.clear();
  // Each code point or replacement uses up at least one byte, so the output never outgrows this.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start one,
    // such as a stray continuation byte.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte: for E2 82 AC the mask is 0x0F, leaving 2, and the
    // two continuation bytes bring it to 0x20AC.
    int cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so a valid character inside the broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
}

namespace {

using Line = TextLayoutWork::Line;

class Wrapper {
 public:
  Wrapper(const Font& font, float px, float maxWidth, bool wrap, TextLayoutWork& work)
      : font_(font), px_(px), maxWidth_(maxWidth), wrap_(wrap), spaceGlyph_(font.GlyphIndex(' ')), work_(work) {
    work_.lineCount = 0;
  }

  void Paragraph(const std::vector<int>& cps) {
    // Opened before any word, so an empty paragraph still takes a line and Word has a current line
    // to add to.
    NewLine();
    size_t i = 0;
    bool pendingSpace = false;
    while (i < cps.size()) {
      if (cps[i] == ' ' || cps[i] == '\t') {
        // A run of blanks becomes one space, added only when a word follows; trailing blanks
        // therefore never widen a line.
        pendingSpace = true;
        ++i;
        continue;
      }
      size_t end = i;
      while (end < cps.size() && cps[end] != ' ' && cps[end] != '\t') ++end;
      Word(cps, i, end, pendingSpace);
      pendingSpace = false;
      i = end;
    }
  }
  size_t lineCount() const { return work_.lineCount; }
  const Line& line(size_t i) const { return work_.lines[i]; }

 private:
  // Lines past the count keep their storage for the next layout.
  Line* NewLine() {
    // Growing the vector can move its lines, so callers must replace any Line pointer they hold
    // with the returned one.
    if (work_.lineCount == work_.lines.size()) work_.lines.emplace_back();
    Line& line = work_.lines[work_.lineCount++];
    line.glyphs.clear();
    line.width = 0.0f;
    return &line;
  }

  float Measure(const std::vector<int>& glyphs) const {
    float w = 0.0f;
    for (size_t k = 0; k < glyphs.size(); ++k) {
      w += font_.Advance(glyphs[k], px_);
      if (k + 1 < glyphs.size()) w += font_.Kerning(glyphs[k], glyphs[k + 1], px_);
    }
    return w;
  }
  void Append(Line& line, const std::vector<int>& glyphs) {
    for (size_t k = 0; k < glyphs.size(); ++k) {
      line.glyphs.push_back({glyphs[k], Vec2(line.width, 0.0f)});
      line.width += font_.Advance(glyphs[k], px_);
      if (k + 1 < glyphs.size()) line.width += font_.Kerning(glyphs[k], glyphs[k + 1], px_);
    }
  }
  void Word(const std::vector<int>& cps, size_t from, size_t to, bool spaceBefore) {
    std::vector<int>& glyphs = work_.word;
    glyphs.clear();
    for (size_t k = from; k < to; ++k) glyphs.push_back(font_.GlyphIndex(cps[k]));
    const float space = font_.Advance(spaceGlyph_, px_);
    const float width = Measure(glyphs);
    Line* line = &work_.lines[work_.lineCount - 1];
    const bool empty = line->glyphs.empty();
    const float needed = (empty ? 0.0f : (spaceBefore ? space : 0.0f)) + width;
    // The 0.01 absorbs float rounding for words that fit exactly. In a box 100 wide, a line of 60
    // plus a space of 5 and a word of 36 makes 101, so the word moves down and the space is
    // dropped.
    if (!empty && wrap_ && line->width + needed > maxWidth_ + 0.01f) {
      line = NewLine();
    } else if (!line->glyphs.empty() && spaceBefore) {
      line->width += space;
    }
    if (wrap_ && line->glyphs.empty() && width > maxWidth_ + 0.01f) {
      // Longer than the box: break between letters, at least one a line.
      for (int g : glyphs) {
        const float a = font_.Advance(g, px_);
        // A line's first letter is placed whatever its width, so a box narrower than one letter
        // still makes progress.
        if (!line->glyphs.empty() && line->width + a > maxWidth_ + 0.01f) {
          line = NewLine();
        }
        line->glyphs.push_back({g, Vec2(line->width, 0.0f)});
        line->width += a;
      }
      return;
    }
    Append(*line, glyphs);
  }

  const Font& font_;
  float px_;
  float maxWidth_;
  bool wrap_;
  int spaceGlyph_;
  TextLayoutWork& work_;
};

}  // namespace

TextLayoutResult LayoutText(const Font& font, std::string_view utf8, float px, const ScreenRect& box,
                            TextAnchor alignment, bool wrap, float lineSpacing) {
  TextLayoutResult r;
  TextLayoutWork work;
  LayoutText(font, utf8, px, box, alignment, wrap, lineSpacing, r, work);
  return r;
}

void LayoutText(const Font& font, std::string_view utf8, float px, const ScreenRect& box, TextAnchor alignment,
                bool wrap, float lineSpacing, TextLayoutResult& r, TextLayoutWork& work) {
  r.glyphs.clear();
  r.lineCount = 0;
  r.lineHeight = 0.0f;
  r.bounds = {};
  if (px <= 0.0f) return;
  Wrapper w(font, px, box.width, wrap, work);
  std::vector<int>& para = work.paragraph;
  para.clear();
  DecodeUtf8(utf8, work.codePoints);
  for (int cp : work.codePoints) {
    // Dropped so that a CR LF pair counts as one break.
    if (cp == '\r') continue;
    if (cp == '\n') {
      w.Paragraph(para);
      para.clear();
    } else {
      para.push_back(cp);
    }
  }
  // The last paragraph has no line feed to end it; empty text thus yields one line, and "a\n"
  // yields two.
  w.Paragraph(para);

  // Relies on TextAnchor's order, three columns to a row: MiddleRight is 5, so column 2 and row 1.
  const int a = static_cast<int>(alignment);
  const int column = a % 3;  // left, centre, right
  const int row = a / 3;     // upper, middle, lower
  r.lineHeight = font.LineHeight(px) * lineSpacing;
  r.lineCount = static_cast<int>(w.lineCount());
  const float ascent = font.Ascent(px);
  // The block's height counts the last line to its descent, not its line gap.
  const float blockHeight = r.lineHeight * static_cast<float>(r.lineCount - 1) + ascent + font.Descent(px);
  float top = box.y;
  if (row == 1) top = box.y + (box.height - blockHeight) * 0.5f;
  if (row == 2) top = box.y + box.height - blockHeight;
  float widest = 0.0f, left = box.x + box.width;
  for (int i = 0; i < r.lineCount; ++i) {
    const Line& line = w.line(static_cast<size_t>(i));
    float x = box.x;
    if (column == 1) x = box.x + (box.width - line.width) * 0.5f;
    if (column == 2) x = box.x + box.width - line.width;
    // Each baseline is rounded from the exact sum, so rounding errors do not build up from line to
    // line.
    const float baseline = std::round(top + ascent + r.lineHeight * static_cast<float>(i));
    for (const PlacedGlyph& g : line.glyphs) r.glyphs.push_back({g.glyph, Vec2(x + g.pen.x, baseline)});
    widest = std::max(widest, line.width);
    left = std::min(left, x);
  }
  r.bounds = {r.lineCount ? left : box.x, top, widest, blockHeight};
}

}  // namespace ws
