#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct stbtt_fontinfo;

namespace ws {

class Log;

// A TrueType font file in memory. Sizes are in pixels per em.
class Font {
 public:
  // Null with the reason in `error` when the file cannot be read or parsed.
  static std::unique_ptr<Font> Load(const std::string& path, std::string* error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  float Ascent(float pixelSize) const;   // above the baseline, > 0
  float Descent(float pixelSize) const;  // below the baseline, > 0
  float LineHeight(float pixelSize) const;
  // 0 for characters the font lacks (drawn as its missing-glyph box).
  int GlyphIndex(int codepoint) const;
  float Advance(int glyph, float pixelSize) const;
  float Kerning(int glyph, int nextGlyph, float pixelSize) const;

  struct Bitmap {
    int width = 0;
    int height = 0;
    int xOffset = 0;                   // from the pen position to the bitmap's left edge
    int yOffset = 0;                   // from the baseline to the bitmap's top edge (y down)
    std::vector<std::uint8_t> pixels;  // coverage, one byte a pixel, rows top first
  };
  Bitmap Rasterize(int glyph, float pixelSize) const;

 private:
  Font() = default;
  float Scale(float pixelSize) const;
  std::string path_;
  std::vector<unsigned char> data_;
  std::unique_ptr<stbtt_fontinfo> info_;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

// The folders fonts are looked for in: $WS_FONT_DIR first, then the usual system ones.
std::vector<std::string> DefaultFontDirs();
// Where a font file is; empty when it is nowhere, with the folders looked in in `searched`.
std::string FindFontFile(std::string_view fileName, const std::vector<std::string>& dirs,
                         std::string* searched = nullptr);

// The UI's two faces, DejaVu Sans and DejaVu Sans Bold, loaded on first use.
// A missing file is reported once to the log; texts are then not drawn.
class FontLibrary {
 public:
  explicit FontLibrary(Log* log = nullptr, std::vector<std::string> dirs = DefaultFontDirs())
      : log_(log), dirs_(std::move(dirs)) {}
  // Bold falls back to the regular face; null when even that is missing.
  const Font* Get(bool bold);
  const std::string& error() const { return error_; }

 private:
  const Font* Load(std::unique_ptr<Font>& slot, bool& tried, std::string_view file);
  Log* log_;
  std::vector<std::string> dirs_;
  std::unique_ptr<Font> regular_, bold_;
  bool triedRegular_ = false, triedBold_ = false;
  std::string error_;
};

}  // namespace ws
