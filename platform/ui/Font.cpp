/*
 * Finds TrueType fonts on disk, loads them, and measures and draws their glyphs through
 * stb_truetype. Font keeps its vertical metrics in font units and scales them on each call, so one
 * loaded font serves different pixel sizes. FontLibrary looks for the regular and bold files when
 * first asked and keeps the outcome, good or bad, for later calls.
 */
#include "platform/ui/Font.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace ws {

// Deleting info_ needs the complete stbtt_fontinfo type, which this file includes.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open font file " + path;
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->path_ = path;
  font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // stb_truetype keeps a pointer into data_ instead of copying it, so the bytes must stay
  // unchanged and in place as long as info_ is used.
  font->info_ = std::make_unique<stbtt_fontinfo>();
  const int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (font->data_.empty() || offset < 0 || !stbtt_InitFont(font->info_.get(), font->data_.data(), offset)) {
    if (error) *error = "not a TrueType font: " + path;
    return nullptr;
  }
  stbtt_GetFontVMetrics(font->info_.get(), &font->ascent_, &font->descent_, &font->lineGap_);
  return font;
}

// The size is that of the em square, not of ascent plus descent. With 2048 units to the em, 16
// pixels give 1/128, so an advance of 1024 units becomes 8 pixels.
float Font::Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(info_.get(), pixelSize); }
float Font::Ascent(float px) const { return static_cast<float>(ascent_) * Scale(px); }
// The font stores descent as a negative number below the baseline; callers get a positive
// distance. LineHeight subtracts the raw value for the same reason.
float Font::Descent(float px) const { return -static_cast<float>(descent_) * Scale(px); }
float Font::LineHeight(float px) const { return static_cast<float>(ascent_ - descent_ + lineGap_) * Scale(px); }
// Gives 0, the font's missing-glyph shape, for a character it does not have.
int Font::GlyphIndex(int codepoint) const { return stbtt_FindGlyphIndex(info_.get(), codepoint); }

float Font::Advance(int glyph, float px) const {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &bearing);
  return static_cast<float>(advance) * Scale(px);
}

// Takes glyph indices from GlyphIndex, not codepoints. The result is usually zero or negative and
// adjusts the advance between the two.
float Font::Kerning(int glyph, int next, float px) const {
  return static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(), glyph, next)) * Scale(px);
}

Font::Bitmap Font::Rasterize(int glyph, float px) const {
  Bitmap b;
  const float s = Scale(px);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The box is relative to the baseline origin with y pointing down, so yOffset is negative for a
  // glyph that rises above the baseline.
  stbtt_GetGlyphBitmapBox(info_.get(), glyph, s, s, &x0, &y0, &x1, &y1);
  b.width = std::max(0, x1 - x0);
  b.height = std::max(0, y1 - y0);
  b.xOffset = x0;
  b.yOffset = y0;
  b.pixels.assign(static_cast<size_t>(b.width) * static_cast<size_t>(b.height), 0);
  // A space has an empty box: it returns no pixels and there is nothing to draw.
  if (b.width > 0 && b.height > 0)
    stbtt_MakeGlyphBitmap(info_.get(), b.pixels.data(), b.width, b.height, b.width, s, s, glyph);
  return b;
}

std::vector<std::string> DefaultFontDirs() {
  std::vector<std::string> dirs;
  // Comes first because FindFontFile takes the first match, so this folder overrides the system
  // ones.
  if (const char* env = std::getenv("WS_FONT_DIR"); env && *env) dirs.emplace_back(env);
  for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                        "/usr/local/share/fonts", "/usr/share/fonts"})
    dirs.emplace_back(d);
  return dirs;
}

std::string FindFontFile(std::string_view fileName, const std::vector<std::string>& dirs, std::string* searched) {
  std::string list;
  for (const auto& d : dirs) {
    if (!list.empty()) list += ", ";
    list += d;
    std::error_code ec;
    const auto p = std::filesystem::path(d) / fileName;
    // The error_code form makes a missing or unreadable folder count as no match instead of
    // throwing. Subfolders are not searched.
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  if (searched) *searched = list;
  return {};
}

const Font* FontLibrary::Load(std::unique_ptr<Font>& slot, bool& tried, std::string_view file) {
  // One attempt per slot: after a failure later calls return null at once, without searching the
  // disk or logging again.
  if (tried) return slot.get();
  tried = true;
  std::string searched;
  const std::string path = FindFontFile(file, dirs_, &searched);
  std::string why;
  if (path.empty())
    why = std::string(file) + " not found in " + searched + " (Debian package fonts-dejavu-core)";
  else
    slot = Font::Load(path, &why);
  if (!slot) {
    error_ = "UI font missing: " + why;
    if (log_) log_->Write(error_);
  }
  return slot.get();
}

const Font* FontLibrary::Get(bool bold) {
  // A missing bold face falls back to regular, so null means that the regular font could not be
  // loaded either.
  if (bold)
    if (const Font* f = Load(bold_, triedBold_, "DejaVuSans-Bold.ttf")) return f;
  return Load(regular_, triedRegular_, "DejaVuSans.ttf");
}

}  // namespace ws
