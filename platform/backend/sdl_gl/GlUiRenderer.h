#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl_gl/GlHandles.h"
#include "platform/core/Math.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ScreenRect.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiLayout.h"

namespace ws {

class Canvas;
class Engine;
class Font;
class FontLibrary;
struct Texture;

namespace gl {

// 2D drawing in window pixels (y down): batched textured quads. Plain colour,
// text and mini-map dots all come from one coverage atlas, so a screen of
// panels, buttons and labels is a handful of draws; sprites and raw images
// bring their own textures.
class UiRenderer {
 public:
  bool Init(std::string* error);
  void Begin(int width, int height, RenderStats* stats);
  void End();

  // Solid colour.
  void Fill(const ScreenRect& r, Vec4 color);
  // A round dot.
  void Dot(Vec2 center, float diameter, Vec4 color);
  // A straight band from `a` to `b`, `width` pixels across.
  void Line(Vec2 a, Vec2 b, float width, Vec4 color);
  // `degrees` turns the quad counter-clockwise on screen about the rectangle's centre.
  void Textured(const ScreenRect& r, const std::shared_ptr<ws::Texture>& texture, Vec4 uv, Vec4 color,
                float degrees = 0.0f);
  // UTF-8 text laid out in `box`; see LayoutText. With a `key` (the Text
  // component, say) the layout is kept and only done again when the text, font,
  // size or box change. With `shrinkToFit` (and `wrap` off) a line wider than
  // the box is laid out again at the size that fits.
  void DrawText(const Font& font, const std::string& text, float pixelSize, const ScreenRect& box, int alignment,
                bool wrap, float lineSpacing, Vec4 color, const void* key = nullptr, bool shrinkToFit = false);

  // The 3D view drawn into the bottom-left `width` x `height` of `texture`
  // (`textureWidth` x `textureHeight`) over the whole framebuffer bound, of
  // `targetWidth` x `targetHeight`: one filtered fetch a pixel, no blending.
  void Stretch(GLuint texture, int width, int height, int textureWidth, int textureHeight, int targetWidth,
               int targetHeight, RenderStats* stats);

  // Every enabled canvas of the engine, in sorting order.
  void DrawCanvases(Engine& engine, FontLibrary& fonts, int width, int height, RenderStats& stats);
  // The canvases as DrawCanvases last laid them out.
  const std::vector<UiElement>& lastLayout() const { return layout_; }
  // Once a frame: forgets uploaded textures whose owners are gone and text
  // layouts not drawn this frame.
  void SweepTextures();

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  struct Glyph {
    float u0, v0, u1, v1;
    int width, height, xOffset, yOffset;
  };
  struct GlyphKey {
    const Font* font;
    int glyph;
    int pixelSize;
    bool operator==(const GlyphKey&) const = default;
  };
  struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const noexcept;
  };
  struct CachedLayout {
    const Font* font = nullptr;
    std::string text;
    int pixelSize = 0;
    ScreenRect box;
    int alignment = 0;
    bool wrap = false;
    bool shrinkToFit = false;
    float lineSpacing = 1.0f;
    int drawnPixelSize = 0;  // below pixelSize when the text was shrunk to fit
    TextLayoutResult layout;
    std::uint64_t used = 0;
  };
  struct CachedTexture {
    std::weak_ptr<ws::Texture> owner;
    std::uint64_t version = 0;
    gl::TextureHandle texture;
  };

  void Quad(const ScreenRect& r, Vec4 uv, Vec4 color, GLuint texture, float degrees = 0.0f);
  void Flush();
  bool Reserve(int w, int h, int& x, int& y);
  void ResetAtlas();
  const Glyph* GlyphFor(const Font& font, int glyph, int pixelSize);
  GLuint TextureFor(const std::shared_ptr<ws::Texture>& texture);

  Program program_, solidProgram_, stretchProgram_;
  VertexArray vao_, emptyVao_;
  Buffer vbo_;
  gl::TextureHandle atlas_;
  int atlasSize_ = 2048;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  Vec4 whiteUv_{0.0f};
  Vec4 discUv_{0.0f};
  std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs_;
  std::unordered_map<const ws::Texture*, CachedTexture> textures_;
  std::unordered_map<const void*, CachedLayout> layouts_;
  std::uint64_t layoutFrame_ = 1;
  TextLayoutResult freshLayout_;  // texts drawn without a key
  TextLayoutWork layoutWork_;
  std::vector<UiElement> layout_;
  std::vector<const Canvas*> roots_;
  std::vector<Vertex> vertices_;
  GLuint batchTexture_ = 0;  // 0: plain colour
  bool batchBlend_ = true;
  int width_ = 1, height_ = 1;
  RenderStats* stats_ = nullptr;
};

}  // namespace gl
}  // namespace ws
