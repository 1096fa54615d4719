/*
 * Draws small pictures from formulas instead of image files. Each public function describes its
 * shape as a signed distance and passes it to Cached, which has Paint make a sprite the first time
 * and returns that same sprite afterwards. Paint only stores the shape in the texture; the pixels
 * are computed when the paint callback runs. Callers share one sprite per icon, so a change made
 * to it shows wherever it is used.
 */
#include "scenes/ui/Icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace ws::icons {
namespace {

constexpr int kSize = 64;
constexpr int kSamples = 4;        // per axis, per pixel
// On a half size of 32 pixels this is a band of about 3 pixels.
constexpr float kOutline = 0.09f;  // of the half size
const Vec4 kInk{0.06f, 0.06f, 0.07f, 1.0f};

// Signed distance in the icon's frame ([-1, 1] on both axes, y up): negative inside.
using Shape = std::function<float(Vec2)>;

// The rounding lies within half: the box is shrunk by round, then grown back. With half 0.62 and
// round 0.2, the point (0.62, 0) gives q = (0.2, -0.42) and a distance of 0.2 + 0 - 0.2 = 0, right
// on the edge.
float Box(Vec2 p, Vec2 half, float round) {
  const Vec2 q = glm::abs(p) - half + Vec2(round);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

// The clamp keeps the nearest point between the two ends. a and b must differ, or the division is
// by zero.
float Segment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

// A closed polygon: distance to its edges, negative inside (even-odd rule).
float Polygon(Vec2 p, std::initializer_list<Vec2> v) {
  float d = 1e9f;
  bool inside = false;
  // An initializer list, not a vector: painting asks this some 65,000 times an icon.
  const Vec2* pts = v.begin();
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    const Vec2 a = pts[j], b = pts[i];
    d = std::min(d, Segment(p, a, b));
    // Only an edge whose ends lie on different sides of the point's height gets as far as the
    // division, so a.y - b.y is not zero there.
    if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
  }
  return inside ? -d : d;
}

// White where the shape is, dark in a band around it, antialiased. Painted the
// first time the picture is drawn: a headless run never draws one.
std::shared_ptr<Sprite> Paint(std::string name, const Shape& shape) {
  auto texture = std::make_shared<Texture>();
  texture->name = name;
  texture->width = kSize;
  texture->height = kSize;
  // The shape is captured by value because the callback runs after the caller's own Shape may be
  // gone.
  texture->paint = [shape](Texture& t) {
    t.rgba.assign(static_cast<size_t>(kSize * kSize * 4), 0);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        float fill = 0.0f, ink = 0.0f;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx) {
            const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / kSize * 2.0f - 1.0f;
            // Rows run downwards while v runs up, so the first sample of the first pixel is at u =
            // -0.996, v = 0.996.
            const float v = 1.0f - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / kSize * 2.0f;
            const float d = shape(Vec2(u, v));
            if (d <= 0.0f)
              fill += 1.0f;
            else if (d <= kOutline)
              ink += 1.0f;
          }
        const float n = static_cast<float>(kSamples * kSamples);
        const float a = (fill + ink) / n;
        // The pixel stays transparent, and the division below is never 0 / 0.
        if (a <= 0.0f) continue;
        // Colour is mixed over the covered samples alone, so empty ones don't darken it. With 6
        // fill, 6 ink and 4 empty samples, white is 0.5, red is 0.53 or 135, and alpha is 12 / 16
        // or 191.
        const float white = fill / (fill + ink);
        const Vec4 c = glm::mix(kInk, Vec4(1.0f), white);
        std::uint8_t* px = &t.rgba[static_cast<size_t>((y * kSize + x) * 4)];
        px[0] = static_cast<std::uint8_t>(std::lround(c.r * 255.0f));
        px[1] = static_cast<std::uint8_t>(std::lround(c.g * 255.0f));
        px[2] = static_cast<std::uint8_t>(std::lround(c.b * 255.0f));
        px[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
      }
  };
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::move(name);
  sprite->texture = std::move(texture);
  return sprite;
}

// Made once per run: every screen shares the same pictures.
std::shared_ptr<Sprite> Cached(std::shared_ptr<Sprite>& slot, const char* name, const Shape& shape) {
  if (!slot) slot = Paint(name, shape);
  return slot;
}

}  // namespace

std::shared_ptr<Sprite> Arrow() {
  static std::shared_ptr<Sprite> s;
  return Cached(s, "arrow", [](Vec2 p) {
    return Polygon(p, {{-0.82f, -0.22f},
                       {0.05f, -0.22f},
                       {0.05f, -0.6f},
                       {0.85f, 0.0f},
                       {0.05f, 0.6f},
                       {0.05f, 0.22f},
                       {-0.82f, 0.22f}});
  });
}

std::shared_ptr<Sprite> Chevron() {
  static std::shared_ptr<Sprite> s;
  return Cached(s, "chevron", [](Vec2 p) {
    return Polygon(p, {{0.85f, 0.0f}, {-0.7f, 0.7f}, {-0.3f, 0.0f}, {-0.7f, -0.7f}});
  });
}

std::shared_ptr<Sprite> Ring() {
  static std::shared_ptr<Sprite> s;
  return Cached(s, "ring", [](Vec2 p) { return std::abs(glm::length(p) - 0.72f) - 0.12f; });
}

std::shared_ptr<Sprite> Machine() {
  static std::shared_ptr<Sprite> s;
  return Cached(s, "machine", [](Vec2 p) { return Box(p, Vec2(0.62f), 0.2f); });
}

std::shared_ptr<Sprite> Person() {
  static std::shared_ptr<Sprite> s;
  return Cached(s, "person", [](Vec2 p) { return glm::length(p) - 0.55f; });
}

std::shared_ptr<Sprite> Goal() {
  static std::shared_ptr<Sprite> s;
  // The sum alone grows faster than the distance to a slanted edge; 0.7071, or 1 / sqrt(2),
  // corrects that and keeps the outline's thickness even with other shapes. The point (0.5, 0.5)
  // gives 0.2 * 0.7071 = 0.141.
  return Cached(s, "goal", [](Vec2 p) { return (std::abs(p.x) + std::abs(p.y) - 0.8f) * 0.7071f; });
}

std::shared_ptr<Sprite> Triangle() {
  static std::shared_ptr<Sprite> s;
  return Cached(s, "triangle", [](Vec2 p) { return Polygon(p, {{0.8f, 0.0f}, {-0.55f, 0.75f}, {-0.55f, -0.75f}}); });
}

std::shared_ptr<Sprite> Turn() {
  static std::shared_ptr<Sprite> s;
  return Cached(s, "turn", [](Vec2 p) {
    // Three quarters of a ring, open at the lower right, with a head at its end.
    const float ring = std::abs(glm::length(p) - 0.55f) - 0.13f;
    const float angle = std::atan2(p.y, p.x);
    // Between about -14 and -90 degrees the distance is raised to at least 0.2, beyond the 0.09
    // outline, so the ring leaves neither white nor ink in the gap.
    const float arc = (angle < -0.25f && angle > -1.57f) ? std::max(ring, 0.2f) : ring;
    const float head = Polygon(p, {{0.2f, -0.25f}, {0.95f, -0.25f}, {0.575f, -0.85f}});
    return std::min(arc, head);
  });
}

std::shared_ptr<Sprite> TurnRight() {
  static std::shared_ptr<Sprite> s;
  // The same figure as in Turn, written out again, so a change there has to be made here too.
  // Being static, it can be used below without a capture.
  static const Shape left = [](Vec2 p) {
    const float ring = std::abs(glm::length(p) - 0.55f) - 0.13f;
    const float angle = std::atan2(p.y, p.x);
    const float arc = (angle < -0.25f && angle > -1.57f) ? std::max(ring, 0.2f) : ring;
    const float head = Polygon(p, {{0.2f, -0.25f}, {0.95f, -0.25f}, {0.575f, -0.85f}});
    return std::min(arc, head);
  };
  return Cached(s, "turn-right", [](Vec2 p) { return left(Vec2(-p.x, p.y)); });
}

std::shared_ptr<Sprite> Check() {
  static std::shared_ptr<Sprite> s;
  return Cached(s, "check", [](Vec2 p) {
    const float disc = glm::length(p) - 0.8f;
    const float tick =
        std::min(Segment(p, {-0.4f, 0.0f}, {-0.1f, -0.35f}), Segment(p, {-0.1f, -0.35f}, {0.45f, 0.35f}));
    // Cuts the tick out of the disc. The cut is 0.24 wide and the outline takes 0.09 from each
    // side, so a slit of 0.06, about 2 pixels, stays transparent.
    return std::max(disc, -(tick - 0.12f));
  });
}

}  // namespace ws::icons
