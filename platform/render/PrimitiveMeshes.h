#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace ws {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

// A flat-shaded triangle list: every triangle has its own three vertices with
// the face normal, and (b - a) x (c - a) points out of the shape. The same
// triangles also come indexed over shared corner positions, for renderers that
// work the face normal out per pixel and so need no normals per vertex.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<Vec3> positions;
  std::vector<std::uint16_t> indices;  // three per triangle, in the order of `vertices`
  Vec3 boundsMin{0.0f};
  Vec3 boundsMax{0.0f};
  float boundingRadius = 0.0f;  // around the local origin
};

// The shapes, in local units, centred on the origin:
//  Box       1 x 1 x 1
//  Sphere    diameter 1 (a once-subdivided icosahedron, 80 faces)
//  Cylinder  diameter 1, height 2, axis y, 16 sides
//  Cone      base diameter 1 at y = -0.5, tip at y = +0.5, 16 sides
//  Plane     10 x 10 in x and z, facing +y, seen from above only
const MeshData& PrimitiveMeshData(PrimitiveMesh mesh);

}  // namespace ws
