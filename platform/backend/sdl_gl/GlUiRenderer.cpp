/*
 * Draws the 2D interface as batches of textured or plain quads, and stretches the corner of a
 * texture over a whole target. DrawCanvases lays the interface out, then between Begin and End
 * turns graphic components into quads through Textured, Fill and DrawText, which all end in Quad.
 * Quad gathers vertices until the texture or the blending changes; Flush then draws them, so
 * things are painted in the order of the calls. Glyphs, a white block and a disc share one atlas
 * texture, while uploaded textures and text layouts have caches of their own that SweepTextures
 * trims. Init has to succeed first, with a GL context current.
 */
#include "platform/backend/sdl_gl/GlUiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiLayout.h"

namespace ws::gl {
namespace {

// Takes positions in pixels with y down and flips them into clip space: on an 800 by 600 screen
// (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// An atlas texel reads as (1, 1, 1, coverage), so the product keeps the vertex colour and scales
// only its alpha; an ordinary texture is tinted by the same line.
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Plain colour: on a software rasteriser a texture fetch is most of a pixel's cost.
const char* kSolidFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Two triangles over the whole target reading the view's corner of the
// texture: one bilinear fetch a pixel and nothing else, a rectangle the
// software rasteriser copies on its quick path.
const char* kStretchVs = R"(#version 330 core
uniform vec4 uUv;  // u0, v0, u1, v1 at the target's edges
out vec2 vUv;
void main() {
  int i = gl_VertexID == 3 ? 0 : gl_VertexID == 4 ? 2 : gl_VertexID == 5 ? 3 : gl_VertexID;
  vec2 corner = vec2(i == 1 || i == 2 ? 1.0 : 0.0, i >= 2 ? 1.0 : 0.0);
  vUv = mix(uUv.xy, uUv.zw, corner);
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFs = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv); }
)";

constexpr int kWhiteSize = 4;
constexpr int kDiscSize = 64;
constexpr int kPad = 1;  // empty texels between atlas entries, so filtering never bleeds

// Clamps before scaling, so a colour product above 1 saturates at 255 instead of wrapping round in
// the cast.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Without a handler the colour stays unchanged. The disabled case is tested before the pressed
// one, so a handler that is both shows as disabled; handlers that are not a Button get fixed
// greys.
Vec4 Tint(const PointerHandler* h, bool interactable) {
  if (!h) return Vec4(1.0f);
  const auto* b = dynamic_cast<const Button*>(h);
  if (!h->enabled() || !interactable) return b ? b->disabledTint : Vec4(0.78f, 0.78f, 0.78f, 0.5f);
  if (h->showsPressed()) return b ? b->pressedTint : Vec4(0.78f, 0.78f, 0.78f, 1.0f);
  return Vec4(1.0f);
}

// Largest rectangle of the given width-to-height ratio centred in r. A 200 by 100 box with aspect
// 1 gives a 100 by 100 one moved right by 50; empty boxes and ratios of zero or less return r as
// it is, which also avoids dividing by zero.
ScreenRect FitAspect(const ScreenRect& r, float aspect) {
  if (aspect <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return r;
  if (r.width / r.height > aspect) {
    const float w = r.height * aspect;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
  }
  const float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

}  // namespace

// The multiplication spreads neighbouring glyph numbers over the high bits, and the shift keeps
// the pixel size away from the low ones, so the same glyph at several sizes does not land on
// neighbouring values.
size_t UiRenderer::GlyphKeyHash::operator()(const GlyphKey& k) const noexcept {
  return std::hash<const void*>{}(k.font) ^ (static_cast<size_t>(k.glyph) * 0x9E3779B97F4A7C15ull) ^
         (static_cast<size_t>(k.pixelSize) << 40);
}

// Stops at the first program that fails to build and returns false, leaving the buffers and the
// atlas unmade.
bool UiRenderer::Init(std::string* error) {
  program_ = BuildProgram("ui", kUiVs, kUiFs, error);
  if (!program_) return false;
  solidProgram_ = BuildProgram("ui solid", kUiVs, kSolidFs, error);
  if (!solidProgram_) return false;
  stretchProgram_ = BuildProgram("stretch", kStretchVs, kStretchFs, error);
  if (!stretchProgram_) return false;
  emptyVao_ = VertexArray::Make();
  vao_ = VertexArray::Make();
  vbo_ = Buffer::Make();
  glBindVertexArray(vao_.get());
  // The vertex array records the buffer bound when each attribute pointer is set, so this comes
  // before them. Flush later refills the same buffer object, which keeps these pointers valid.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // Normalised bytes: 255 reaches the shader as 1.0, which undoes the scaling in ToByte.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);

  atlas_ = gl::TextureHandle::Make();
  glBindTexture(GL_TEXTURE_2D, atlas_.get());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Coverage in red reads as white with that alpha, so one shader serves all.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  // Filter, wrap and swizzle belong to the texture object, so they survive the new storage
  // ResetAtlas gives it and need setting only once.
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  ResetAtlas();
  return true;
}

// Empties the atlas and puts the white block and the disc back in first. Vertices already queued
// hold coordinates into the old contents, so they must be flushed before a reset, and Glyph
// pointers handed out earlier are no longer valid.
void UiRenderer::ResetAtlas() {
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  const std::vector<std::uint8_t> zeros(static_cast<size_t>(atlasSize_) * static_cast<size_t>(atlasSize_), 0);
  glBindTexture(GL_TEXTURE_2D, atlas_.get());
  // Rows of single-byte texels are packed tightly. With the default alignment of 4, GL would
  // expect padding after any row whose width is not a multiple of four and read the glyphs skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
  const float s = static_cast<float>(atlasSize_);
  int x = 0, y = 0;
  Reserve(kWhiteSize, kWhiteSize, x, y);
  const std::vector<std::uint8_t> white(kWhiteSize * kWhiteSize, 255);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, kWhiteSize, kWhiteSize, GL_RED, GL_UNSIGNED_BYTE, white.data());
  const float c = static_cast<float>(kWhiteSize) * 0.5f;
  // Both corners are the same point, the middle of the block, so a quad of any size samples only
  // white. Quad also compares against this value to recognise plain colour.
  whiteUv_ = Vec4((static_cast<float>(x) + c) / s, (static_cast<float>(y) + c) / s, (static_cast<float>(x) + c) / s,
                  (static_cast<float>(y) + c) / s);
  Reserve(kDiscSize, kDiscSize, x, y);
  std::vector<std::uint8_t> disc(kDiscSize * kDiscSize);
  const float r = kDiscSize * 0.5f;
  for (int j = 0; j < kDiscSize; ++j)
    for (int i = 0; i < kDiscSize; ++i) {
      const float d = std::hypot(static_cast<float>(i) + 0.5f - r, static_cast<float>(j) + 0.5f - r);
      // Coverage is the radius minus the distance to the centre, clamped to 0..1, which gives an
      // edge about one texel soft. At i = 0, j = 32 the distance is about 31.504, so coverage is
      // 0.496 and the byte 126.
      disc[static_cast<size_t>(j * kDiscSize + i)] = ToByte(r - 0.5f - d + 0.5f);
    }
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, kDiscSize, kDiscSize, GL_RED, GL_UNSIGNED_BYTE, disc.data());
  discUv_ = Vec4(static_cast<float>(x) / s, static_cast<float>(y) / s, static_cast<float>(x + kDiscSize) / s,
                 static_cast<float>(y + kDiscSize) / s);
}

// Packs entries left to right on shelves as tall as their tallest entry, and opens a new shelf
// when the row is full. A 4-wide block at x = 0 puts the next entry at x = 5. x and y are written
// only on success; space is given back only by ResetAtlas.
bool UiRenderer::Reserve(int w, int h, int& x, int& y) {
  if (w + kPad > atlasSize_ || h + kPad > atlasSize_) return false;
  if (shelfX_ + w + kPad > atlasSize_) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + kPad > atlasSize_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPad;
  shelfHeight_ = std::max(shelfHeight_, h + kPad);
  return true;
}

// Finds a glyph in the atlas, or rasterises and uploads it on first use. The pointer lasts only
// until the next reset, which a later call can trigger, so use it before asking for another glyph.
// Null means it does not fit even in a fresh atlas.
const UiRenderer::Glyph* UiRenderer::GlyphFor(const Font& font, int glyph, int pixelSize) {
  const GlyphKey key{&font, glyph, pixelSize};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  const Font::Bitmap bm = font.Rasterize(glyph, static_cast<float>(pixelSize));
  int x = 0, y = 0;
  if (!Reserve(bm.width, bm.height, x, y)) {
    // Full: start over; what was batched so far is drawn with the old atlas first.
    Flush();
    // The atlas keeps its texture name through the reset, so the current batch texture still
    // matches the glyphs that follow.
    ResetAtlas();
    if (!Reserve(bm.width, bm.height, x, y)) return nullptr;
  }
  // A blank glyph such as a space has nothing to upload but is still cached below, so it is not
  // rasterised again.
  if (bm.width > 0 && bm.height > 0) {
    glBindTexture(GL_TEXTURE_2D, atlas_.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bm.width, bm.height, GL_RED, GL_UNSIGNED_BYTE, bm.pixels.data());
  }
  const float s = static_cast<float>(atlasSize_);
  Glyph g{static_cast<float>(x) / s,
          static_cast<float>(y) / s,
          static_cast<float>(x + bm.width) / s,
          static_cast<float>(y + bm.height) / s,
          bm.width,
          bm.height,
          bm.xOffset,
          bm.yOffset};
  return &glyphs_.emplace(key, g).first->second;
}

// Returns the GL texture for these pixels, uploading when the texture is new or its version has
// changed, and 0 when there is nothing usable to upload. Binding here does not disturb a pending
// batch, because Flush binds its own texture.
GLuint UiRenderer::TextureFor(const std::shared_ptr<ws::Texture>& texture) {
  if (texture) EnsurePixels(*texture);
  // The size check keeps glTexImage2D from reading past the end of the pixel vector.
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->rgba.size() < static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4)
    return 0;
  CachedTexture& entry = textures_[texture.get()];
  // The same address may belong to a new texture once the old one is gone.
  if (entry.texture && entry.owner.lock() == texture && entry.version == texture->version) return entry.texture.get();
  if (!entry.texture) entry.texture = gl::TextureHandle::Make();
  entry.owner = texture;
  entry.version = texture->version;
  glBindTexture(GL_TEXTURE_2D, entry.texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->rgba.data());
  // Mipmaps must be rebuilt after each upload, since the minifying filter reads the smaller levels
  // and they would otherwise still show the old image.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return entry.texture.get();
}

namespace {
// Counted in calls of SweepTextures, which advances layoutFrame_. A layout last used at 10
// survives while the counter is at most 610 and is dropped at 611.
constexpr std::uint64_t kKeepLayoutFrames = 600;
}

void UiRenderer::SweepTextures() {
  std::erase_if(textures_, [](const auto& kv) { return kv.second.owner.expired(); });
  // A text that comes and goes (a distance label, a mark) keeps its layout for
  // a while, so showing it again allocates nothing. A key whose text is gone
  // and whose address comes back is harmless: the entry is laid out again
  // unless everything it was laid out from is the same.
  std::erase_if(layouts_, [this](const auto& kv) { return kv.second.used + kKeepLayoutFrames < layoutFrame_; });
  ++layoutFrame_;
}

// Scales the width by height texels at the texture's origin over the whole bound target. The
// target's edges lie half a pixel outside the outer pixel centres, so the coordinates passed are
// extrapolated by the same half step.
void UiRenderer::Stretch(GLuint texture, int width, int height, int textureWidth, int textureHeight, int targetWidth,
                         int targetHeight, RenderStats* stats) {
  if (width <= 0 || height <= 0 || textureWidth <= 0 || textureHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
    return;
  // The first and last pixels' centres land on the corner's first and last
  // texels' centres, so nothing outside the corner is filtered in.
  const auto edges = [](int from, int to, float size) {
    // k is the number of texels stepped per target pixel. From 2 texels to 4 pixels in a texture 8
    // wide, k = 1/3 and the edges are 0.0417 and 0.2083; the outer pixel centres then read 0.0625
    // and 0.1875, the centres of texels 0 and 1. A one-pixel target reads the first texel's
    // centre.
    const float k = to > 1 ? static_cast<float>(from - 1) / static_cast<float>(to - 1) : 0.0f;
    return std::pair((0.5f - 0.5f * k) / size, (0.5f + (static_cast<float>(to) - 0.5f) * k) / size);
  };
  const auto [u0, u1] = edges(width, targetWidth, static_cast<float>(textureWidth));
  const auto [v0, v1] = edges(height, targetHeight, static_cast<float>(textureHeight));
  glViewport(0, 0, targetWidth, targetHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUseProgram(stretchProgram_.get());
  const GLuint p = stretchProgram_.get();
  glUniform1i(glGetUniformLocation(p, "uTexture"), 0);
  glUniform4f(glGetUniformLocation(p, "uUv"), u0, v0, u1, v1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The core profile refuses to draw without a vertex array bound, even though the shader derives
  // its corners from gl_VertexID and reads no attributes.
  glBindVertexArray(emptyVao_.get());
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
  // Depth writes come back on as well as the test, because a masked depth buffer also ignores
  // glClear.
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  if (stats) ++stats->drawCalls;
}

// Starts a run of quads on a target of this size, and must come before any drawing call. The size
// is at least 1 so the vertex shader never divides by zero; stats may be null, and otherwise has
// to outlive the last Flush.
void UiRenderer::Begin(int width, int height, RenderStats* stats) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  stats_ = stats;
  vertices_.clear();
  batchTexture_ = 0;
  batchBlend_ = true;
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so the target gathers true coverage: 0.5 drawn over 0 leaves 0.5,
  // where the colour factors would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void UiRenderer::End() {
  Flush();
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// Draws what is queued using the current batch texture and blend flag, then empties the queue but
// keeps its storage. An empty queue costs no GL calls.
void UiRenderer::Flush() {
  if (vertices_.empty()) return;
  const Program& program = batchTexture_ ? program_ : solidProgram_;
  glUseProgram(program.get());
  glUniform2f(glGetUniformLocation(program.get(), "uScreen"), static_cast<float>(width_), static_cast<float>(height_));
  if (batchTexture_) {
    glUniform1i(glGetUniformLocation(program.get(), "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
  }
  // Opaque plain colour is written, not blended.
  if (batchBlend_)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  // Replacing the whole store lets the driver hand out fresh memory instead of waiting for an
  // earlier draw that still reads the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  if (stats_) {
    ++stats_->drawCalls;
    stats_->uiQuads += static_cast<int>(vertices_.size() / 6);
  }
  glBindVertexArray(0);
  vertices_.clear();
}

// Queues two triangles, with uv holding the left, top, right and bottom texture edges and degrees
// turning the rectangle about its centre. Empty rectangles and fully transparent colours are
// dropped.
void UiRenderer::Quad(const ScreenRect& r, Vec4 uv, Vec4 color, GLuint texture, float degrees) {
  if (r.width <= 0.0f || r.height <= 0.0f || color.a <= 0.0f) return;
  const std::uint8_t cr = ToByte(color.r), cg = ToByte(color.g), cb = ToByte(color.b), ca = ToByte(color.a);
  // Batches of plain colour (texture 0) need no texture; opaque ones no blending.
  const bool solid = texture == atlas_.get() && uv == whiteUv_;
  const GLuint batch = solid ? 0 : texture;
  const bool blend = !solid || ca < 255;
  if (batch != batchTexture_ || blend != batchBlend_) {
    // Has to run before the two members change, since Flush draws the queued vertices with the
    // state they were queued under.
    Flush();
    batchTexture_ = batch;
    batchBlend_ = blend;
  }
  Vec2 p[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  if (degrees != 0.0f) {
    // Counter-clockwise as seen, with y down.
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    const Vec2 m = r.center();
    for (Vec2& q : p) {
      const Vec2 d = q - m;
      // At 90 degrees c is 0 and s is 1, so the offset (1, 0) becomes (0, -1): the right-hand side
      // moves to the top.
      q = m + Vec2(d.x * c + d.y * s, -d.x * s + d.y * c);
    }
  }
  const Vertex a{p[0].x, p[0].y, uv.x, uv.y, cr, cg, cb, ca}, b{p[1].x, p[1].y, uv.z, uv.y, cr, cg, cb, ca},
      c{p[2].x, p[2].y, uv.z, uv.w, cr, cg, cb, ca}, d{p[3].x, p[3].y, uv.x, uv.w, cr, cg, cb, ca};
  const Vertex quad[6] = {a, b, c, a, c, d};
  vertices_.insert(vertices_.end(), std::begin(quad), std::end(quad));
}

void UiRenderer::Fill(const ScreenRect& r, Vec4 color) { Quad(r, whiteUv_, color, atlas_.get()); }

void UiRenderer::Dot(Vec2 center, float diameter, Vec4 color) {
  Quad({center.x - diameter * 0.5f, center.y - diameter * 0.5f, diameter, diameter}, discUv_, color, atlas_.get());
}

// Draws a level rectangle as long as the segment, centred on its midpoint, and lets Quad turn it.
// From (0, 0) to (0, 10) the angle is -90 degrees, which stands it upright between the two points.
// Segments shorter than a thousandth of a pixel are skipped, as they have no useful direction.
void UiRenderer::Line(Vec2 a, Vec2 b, float width, Vec4 color) {
  const Vec2 d = b - a;
  const float length = glm::length(d);
  if (length < 1e-3f) return;
  const Vec2 c = 0.5f * (a + b);
  // Turned counter-clockwise on screen, where y runs down.
  const float degrees = glm::degrees(std::atan2(-d.y, d.x));
  Quad({c.x - 0.5f * length, c.y - 0.5f * width, length, width}, whiteUv_, color, atlas_.get(), degrees);
}

void UiRenderer::Textured(const ScreenRect& r, const std::shared_ptr<ws::Texture>& texture, Vec4 uv, Vec4 color,
                          float degrees) {
  const GLuint id = TextureFor(texture);
  // A texture without usable pixels is shown as a plain rectangle in the same colour.
  if (!id) {
    Quad(r, whiteUv_, color, atlas_.get(), degrees);
    return;
  }
  Quad(r, uv, color, id, degrees);
}

// Lays the text out, or reuses the layout kept under key, and queues one quad per visible glyph.
// With a null key the layout goes into freshLayout_, which the next such call overwrites. Sizes
// that round below one pixel draw nothing.
void UiRenderer::DrawText(const Font& font, const std::string& text, float pixelSize, const ScreenRect& box,
                          int alignment, bool wrap, float lineSpacing, Vec4 color, const void* key, bool shrinkToFit) {
  const int px = static_cast<int>(std::lround(pixelSize));
  if (px < 1 || text.empty() || color.a <= 0.0f) return;
  // Laid out into kept storage: a label that changes every frame (a distance,
  // a clock) allocates nothing once its storage has grown. Returns the pixel
  // size the glyphs are drawn at.
  auto layOut = [&](TextLayoutResult& out) {
    LayoutText(font, text, static_cast<float>(px), box, static_cast<TextAnchor>(alignment), wrap, lineSpacing, out,
               layoutWork_);
    // Only single-line text in a box with some width is shrunk; wrapped text keeps the requested
    // size.
    if (!shrinkToFit || wrap || box.width <= 0.0f || out.bounds.width <= box.width) return px;
    // Glyph advances scale with the size but round per pixel size: step down
    // until the line fits.
    int fitted = std::max(1, static_cast<int>(std::floor(static_cast<float>(px) * box.width / out.bounds.width)));
    for (;; --fitted) {
      LayoutText(font, text, static_cast<float>(fitted), box, static_cast<TextAnchor>(alignment), wrap, lineSpacing,
                 out, layoutWork_);
      if (fitted == 1 || out.bounds.width <= box.width) return fitted;
    }
  };
  const TextLayoutResult* layout = &freshLayout_;
  int drawnPx = px;
  if (key) {
    CachedLayout& c = layouts_[key];
    // Everything that affects the layout is compared, including the box position because the pens
    // are placed from it. Colour is left out since it is applied to the quads, so a fading label
    // keeps its layout.
    if (c.font != &font || c.text != text || c.pixelSize != px || c.box.x != box.x || c.box.y != box.y ||
        c.box.width != box.width || c.box.height != box.height || c.alignment != alignment || c.wrap != wrap ||
        c.lineSpacing != lineSpacing || c.shrinkToFit != shrinkToFit) {
      c.font = &font;
      c.text = text;
      c.pixelSize = px;
      c.box = box;
      c.alignment = alignment;
      c.wrap = wrap;
      c.lineSpacing = lineSpacing;
      c.shrinkToFit = shrinkToFit;
      c.drawnPixelSize = layOut(c.layout);
    }
    // Stamped on a hit as well as after a new layout, which restarts the countdown in
    // SweepTextures.
    c.used = layoutFrame_;
    layout = &c.layout;
    drawnPx = c.drawnPixelSize;
  } else {
    drawnPx = layOut(freshLayout_);
  }
  for (const PlacedGlyph& pg : layout->glyphs) {
    // Looked up at the size the layout ended with, not the requested one; otherwise shrunk text
    // would get glyphs too large for their advances.
    const Glyph* g = GlyphFor(font, pg.glyph, drawnPx);
    if (!g || g->width == 0) continue;
    // Rounding the pen puts texel columns on pixel columns, so the linear filter does not blur the
    // stems sideways.
    const float x = std::round(pg.pen.x) + static_cast<float>(g->xOffset);
    const float y = pg.pen.y + static_cast<float>(g->yOffset);
    Quad({x, y, static_cast<float>(g->width), static_cast<float>(g->height)}, Vec4(g->u0, g->v0, g->u1, g->v1), color,
         atlas_.get());
  }
}

// Paints the elements in layout order, later ones over earlier ones, as the depth test is off.
// When the layout is empty it returns before Begin and leaves the GL state untouched.
void UiRenderer::DrawCanvases(Engine& engine, FontLibrary& fonts, int width, int height, RenderStats& stats) {
  ComputeUiLayout(engine, Vec2(static_cast<float>(width), static_cast<float>(height)), layout_, roots_);
  if (layout_.empty()) return;
  Begin(width, height, &stats);
  for (const UiElement& e : layout_) {
    if (e.alpha <= 0.0f) continue;
    // One tint per element, applied to its images and raw images; text keeps its own colour and
    // only fades with the element's alpha.
    const Vec4 tint = Tint(e.object->GetComponent<PointerHandler>(), e.interactable);
    for (const auto& c : e.object->components()) {
      const auto* g = dynamic_cast<const Graphic*>(c.get());
      if (!g || !g->enabled()) continue;
      if (const auto* image = dynamic_cast<const Image*>(g)) {
        const Sprite* sprite = image->sprite.get();
        Vec4 color = image->color * tint * (sprite ? sprite->color : Vec4(1.0f));
        color.a *= e.alpha;
        if (sprite && sprite->texture) {
          const ws::Texture& t = *sprite->texture;
          const ScreenRect r = image->preserveAspect && t.height > 0
                                   ? FitAspect(e.rect, static_cast<float>(t.width) / t.height)
                                   : e.rect;
          Textured(r, sprite->texture, Vec4(0, 0, 1, 1), color, e.rotation);
        } else {
          Quad(e.rect, whiteUv_, color, atlas_.get(), e.rotation);
        }
      } else if (const auto* raw = dynamic_cast<const RawImage*>(g)) {
        Vec4 color = raw->color * tint;
        color.a *= e.alpha;
        // uvRect holds an origin and a size, while Quad wants two corners: (0.25, 0, 0.5, 1)
        // becomes u from 0.25 to 0.75 and v from 0 to 1.
        const Vec4 uv(raw->uvRect.x, raw->uvRect.y, raw->uvRect.x + raw->uvRect.z, raw->uvRect.y + raw->uvRect.w);
        if (raw->texture)
          Textured(e.rect, raw->texture, uv, color);
        else
          Fill(e.rect, color);
      } else if (const auto* text = dynamic_cast<const Text*>(g)) {
        Vec4 color = text->color;
        color.a *= e.alpha;
        // The component's address serves as the layout key, so each Text keeps a layout of its own
        // between frames. The font size is scaled by the vertical pixels per unit, and text whose
        // font is not available is skipped.
        if (const Font* font = fonts.Get(text->bold))
          DrawText(*font, text->text, static_cast<float>(text->fontSize) * e.pixelsPerUnit.y, e.rect,
                   static_cast<int>(text->alignment), text->wrap, text->lineSpacing, color, text, text->shrinkToFit);
      }
    }
  }
  End();
}

}  // namespace ws::gl
