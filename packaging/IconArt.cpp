/*
 * Draws a small vector picture into an RGBA buffer without any image file. Picture lists coloured
 * layers from back to front, each shape being a function that tells whether it covers a point of
 * the unit square. DrawIcon tests sample points of every pixel against that list and averages the
 * results, so the same picture serves any size.
 */
#include "packaging/IconArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace ws {

namespace {

struct Color {
  float r, g, b, a;
};

constexpr Color kTile{0.11f, 0.14f, 0.18f, 1.0f};
constexpr Color kSky{0.20f, 0.32f, 0.45f, 1.0f};
constexpr Color kYellow{0.98f, 0.72f, 0.08f, 1.0f};
constexpr Color kDarkYellow{0.80f, 0.55f, 0.05f, 1.0f};
constexpr Color kTrack{0.16f, 0.16f, 0.17f, 1.0f};
constexpr Color kWheel{0.45f, 0.46f, 0.48f, 1.0f};
constexpr Color kGlass{0.62f, 0.82f, 0.95f, 1.0f};
constexpr Color kSoil{0.48f, 0.33f, 0.20f, 1.0f};
constexpr Color kSoilDark{0.36f, 0.24f, 0.14f, 1.0f};

struct P {
  float x, y;
};

// Shapes in a 0..1 square, y down; each says whether it covers a point.
using Shape = std::function<bool(P)>;

Shape RoundRect(float x0, float y0, float x1, float y1, float r) {
  return [=](P p) {
    // The nearest point of the rectangle shrunk by r: along straight edges the distance stays
    // within r, and only the corners are cut round. r may be at most half the shorter side, since
    // std::clamp needs ordered bounds.
    const float cx = std::clamp(p.x, x0 + r, x1 - r), cy = std::clamp(p.y, y0 + r, y1 - r);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1 && std::hypot(p.x - cx, p.y - cy) <= r;
  };
}

Shape Circle(float cx, float cy, float r) {
  return [=](P p) { return std::hypot(p.x - cx, p.y - cy) <= r; };
}

// A bar of width `w` from a to b with round ends.
Shape Bar(P a, P b, float w) {
  return [=](P p) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Projects p onto the line and clamps to the segment, which gives the round ends. a and b must
    // differ, or this divides by zero.
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) <= 0.5f * w;
  };
}

// A convex polygon, corners in either winding.
Shape Polygon(std::vector<P> pts) {
  return [pts](P p) {
    int sign = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
      const P a = pts[i], b = pts[(i + 1) % pts.size()];
      // The cross product's sign tells which side of the edge p lies on; inside a convex polygon
      // it is the same for all edges.
      const float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
      const int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
      // A point exactly on an edge's line takes no side, so the border counts as covered.
      if (s == 0) continue;
      if (sign == 0) sign = s;
      if (s != sign) return false;
    }
    return true;
  };
}

Shape Intersect(Shape a, Shape b) {
  return [a, b](P p) { return a(p) && b(p); };
}

struct Layer {
  Shape shape;
  Color color;
};

// Order matters: a later layer hides the earlier ones, so the glass must follow the cab and the
// bucket the heap.
std::vector<Layer> Picture() {
  const Shape tile = RoundRect(0.02f, 0.02f, 0.98f, 0.98f, 0.18f);
  std::vector<Layer> l;
  l.push_back({tile, kTile});
  l.push_back({Intersect(tile, RoundRect(0.02f, 0.02f, 0.98f, 0.62f, 0.18f)), kSky});
  // The heap the bucket digs at, cut off by the tile's edge.
  l.push_back({Intersect(tile, Circle(0.86f, 0.98f, 0.30f)), kSoilDark});
  l.push_back({Intersect(tile, Circle(0.80f, 1.02f, 0.26f)), kSoil});
  // Tracks.
  l.push_back({RoundRect(0.10f, 0.70f, 0.62f, 0.86f, 0.08f), kTrack});
  for (float x : {0.19f, 0.30f, 0.41f, 0.52f}) l.push_back({Circle(x, 0.78f, 0.045f), kWheel});
  // The house and its cab.
  l.push_back({RoundRect(0.14f, 0.52f, 0.58f, 0.70f, 0.03f), kYellow});
  l.push_back({RoundRect(0.14f, 0.36f, 0.34f, 0.56f, 0.03f), kYellow});
  l.push_back({RoundRect(0.17f, 0.39f, 0.31f, 0.50f, 0.02f), kGlass});
  l.push_back({RoundRect(0.10f, 0.54f, 0.20f, 0.66f, 0.02f), kDarkYellow});  // counterweight
  // Boom up and out, stick down, bucket in the heap.
  l.push_back({Bar({0.48f, 0.56f}, {0.70f, 0.24f}, 0.085f), kYellow});
  l.push_back({Bar({0.70f, 0.24f}, {0.84f, 0.58f}, 0.065f), kDarkYellow});
  l.push_back({Circle(0.70f, 0.24f, 0.05f), kDarkYellow});
  l.push_back({Polygon({{0.78f, 0.56f}, {0.92f, 0.58f}, {0.86f, 0.72f}, {0.74f, 0.68f}}), kTrack});
  return l;
}

}  // namespace

std::vector<std::uint8_t> DrawIcon(int size) {
  // Keeps at least one pixel and limits the buffer to 64 MiB (4096 x 4096 x 4).
  size = std::clamp(size, 1, 4096);
  const std::vector<Layer> layers = Picture();
  constexpr int kSub = 4;  // 4 x 4 samples a pixel keep the edges smooth
  std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::array<float, 4> sum{};
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          // Samples sit at the centres of the sub-cells: pixel 0 is sampled at 0.125, 0.375, 0.625
          // and 0.875 of its width.
          const P p{(static_cast<float>(x) + (sx + 0.5f) / kSub) / static_cast<float>(size),
                    (static_cast<float>(y) + (sy + 0.5f) / kSub) / static_cast<float>(size)};
          Color c{0, 0, 0, 0};
          // The last covering layer replaces the colour outright; nothing is blended, which suits
          // the fully opaque palette. A sample no layer covers stays transparent.
          for (const Layer& layer : layers)
            if (layer.shape(p)) c = layer.color;
          sum[0] += c.r * c.a;
          sum[1] += c.g * c.a;
          sum[2] += c.b * c.a;
          sum[3] += c.a;
        }
      std::uint8_t* px = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
      const float n = kSub * kSub;
      const float alpha = sum[3] / n;
      // Dividing by the summed alpha rather than n gives straight, not premultiplied, colour. With
      // 4 of 16 samples covered, the pixel keeps its full colour and gets alpha 64, so the tile's
      // rim does not darken.
      for (int i = 0; i < 3; ++i)
        px[i] = static_cast<std::uint8_t>(std::lround(255.0f * (alpha > 0.0f ? sum[i] / sum[3] : 0.0f)));
      px[3] = static_cast<std::uint8_t>(std::lround(255.0f * alpha));
    }
  return rgba;
}

}  // namespace ws
