/*
 * Builds the primitive shapes on first use and hands out references to the stored results. Each
 * Make function passes triangles to a Builder along with a point on their inner side, which
 * settles winding and normals. Finish then measures the bounds and adds an indexed form with
 * merged corners. The stored array is indexed by the PrimitiveMesh value, so its order must match
 * the enum.
 */
#include "platform/render/PrimitiveMeshes.h"

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

namespace ws {
namespace {

constexpr int kRoundSides = 16;

class Builder {
 public:
  // Adds a triangle; flips it when needed so that it faces away from `inside`.
  void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle with no area has no normal, and dividing by its length would spoil the data.
    if (len < 1e-9f) return;
    n /= len;
    // The normal must point from `inside` toward the triangle's centre. Swapping two corners
    // reverses the winding, so the normal is negated to agree with it.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
      std::swap(b, c);
      n = -n;
    }
    data_.vertices.push_back({a, n});
    data_.vertices.push_back({b, n});
    data_.vertices.push_back({c, n});
  }
  // The corners must run in order around the edge, since the split is along a to c.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
    Triangle(a, b, c, inside);
    Triangle(a, c, d, inside);
  }
  MeshData Finish() {
    Vec3 lo(1e30f), hi(-1e30f);
    float r = 0.0f;
    for (const MeshVertex& v : data_.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      // The radius is measured from the local origin, not the middle of the bounds: the plane's
      // corners at 5, 5 give about 7.07.
      r = std::max(r, glm::length(v.position));
    }
    data_.boundsMin = lo;
    data_.boundsMax = hi;
    data_.boundingRadius = r;
    // Corners shared by several faces are stored once.
    std::map<std::tuple<float, float, float>, std::uint16_t> index;
    for (const MeshVertex& v : data_.vertices) {
      // Keys compare exact float values, so only identical positions merge. The box has 36
      // vertices and 36 indices but 8 positions.
      const auto key = std::make_tuple(v.position.x, v.position.y, v.position.z);
      auto [it, added] = index.emplace(key, static_cast<std::uint16_t>(data_.positions.size()));
      if (added) data_.positions.push_back(v.position);
      data_.indices.push_back(it->second);
    }
    // Moves the data out, so a Builder is finished once.
    return std::move(data_);
  }

 private:
  MeshData data_;
};

MeshData MakeBox() {
  Builder b;
  const float h = 0.5f;
  const Vec3 o(0.0f);
  // Each face as four corners around it.
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-h, h}) {
      // The other two axes follow in cycle: for axis 1, u is 2 and v is 0.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      std::array<Vec3, 4> p{};
      const float us[4] = {-h, h, h, -h}, vs[4] = {-h, -h, h, h};
      for (int i = 0; i < 4; ++i) {
        p[i][axis] = side;
        p[i][u] = us[i];
        p[i][v] = vs[i];
      }
      b.Quad(p[0], p[1], p[2], p[3], o);
    }
  return b.Finish();
}

Vec3 Ring(int i, float radius, float y) {
  const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kRoundSides;
  return {radius * std::cos(a), y, radius * std::sin(a)};
}

MeshData MakeCylinder() {
  Builder b;
  const float r = 0.5f, h = 1.0f;
  for (int i = 0; i < kRoundSides; ++i) {
    const Vec3 a0 = Ring(i, r, -h), a1 = Ring(i + 1, r, -h), b0 = Ring(i, r, h), b1 = Ring(i + 1, r, h);
    // Sides face away from the axis, caps away from the middle.
    b.Quad(a0, a1, b1, b0, Vec3(0.0f, (a0.y + b0.y) * 0.5f, 0.0f));
    b.Triangle(Vec3(0, h, 0), b0, b1, Vec3(0.0f));
    b.Triangle(Vec3(0, -h, 0), a0, a1, Vec3(0.0f));
  }
  return b.Finish();
}

MeshData MakeCone() {
  Builder b;
  const float r = 0.5f;
  // `mid` lies above the base plane; a point in that plane would give a zero dot product and leave
  // the base's facing undecided.
  const Vec3 tip(0.0f, 0.5f, 0.0f), base(0.0f, -0.5f, 0.0f), mid(0.0f, -0.25f, 0.0f);
  for (int i = 0; i < kRoundSides; ++i) {
    const Vec3 a0 = Ring(i, r, -0.5f), a1 = Ring(i + 1, r, -0.5f);
    b.Triangle(tip, a0, a1, mid);
    b.Triangle(base, a0, a1, mid);
  }
  return b.Finish();
}

MeshData MakeSphere() {
  // The golden ratio places the 12 corners of an icosahedron. Splitting its 20 faces in four gives
  // 80 triangles on 42 points.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<Vec3> verts = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (Vec3& v : verts) v = glm::normalize(v) * 0.5f;
  std::map<std::pair<int, int>, int> midpoints;
  auto midpoint = [&](int a, int c) {
    // The ordered pair lets two faces that run along an edge in opposite directions find the same
    // midpoint.
    const auto key = std::minmax(a, c);
    if (auto it = midpoints.find(key); it != midpoints.end()) return it->second;
    verts.push_back(glm::normalize(verts[a] + verts[c]) * 0.5f);
    const int index = static_cast<int>(verts.size()) - 1;
    midpoints.emplace(key, index);
    return index;
  };
  Builder b;
  for (const auto& f : faces) {
    const int ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
    for (const auto& tri :
         {std::array{f[0], ab, ca}, std::array{f[1], bc, ab}, std::array{f[2], ca, bc}, std::array{ab, bc, ca}})
      b.Triangle(verts[tri[0]], verts[tri[1]], verts[tri[2]], Vec3(0.0f));
  }
  return b.Finish();
}

MeshData MakePlane() {
  Builder b;
  const float h = 5.0f;
  // A flat sheet has no inside, so a point below it makes the face look up.
  b.Quad({-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, Vec3(0.0f, -1.0f, 0.0f));
  return b.Finish();
}

}  // namespace

const MeshData& PrimitiveMeshData(PrimitiveMesh mesh) {
  // Built once; the shapes never change.
  static const std::array<MeshData, 5> meshes = {MakeBox(), MakeCylinder(), MakeCone(), MakeSphere(), MakePlane()};
  return meshes[static_cast<size_t>(mesh)];
}

}  // namespace ws
