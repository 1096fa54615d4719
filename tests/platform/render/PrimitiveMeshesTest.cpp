/*
 * Checks the built-in meshes in both their forms: the flat triangle list is held against a table
 * of sizes and triangle counts and tested for outward faces, and the indexed form must rebuild the
 * same corners.
 */
#include <gtest/gtest.h>

#include "platform/render/PrimitiveMeshes.h"

namespace ws::test {
namespace {

TEST(PrimitiveMeshesTest, ShapesHaveTheirDocumentedSizesAndFaceOutwards) {
  struct Case {
    PrimitiveMesh mesh;
    const char* name;
    Vec3 min, max;
    int triangles;
  };
  const Case cases[] = {
      {PrimitiveMesh::Box, "box", Vec3(-0.5f), Vec3(0.5f), 12},
      {PrimitiveMesh::Sphere, "sphere", Vec3(-0.5f), Vec3(0.5f), 80},
      {PrimitiveMesh::Cylinder, "cylinder", Vec3(-0.5f, -1.0f, -0.5f), Vec3(0.5f, 1.0f, 0.5f), 64},
      {PrimitiveMesh::Cone, "cone", Vec3(-0.5f), Vec3(0.5f), 32},
      {PrimitiveMesh::Plane, "plane", Vec3(-5.0f, 0.0f, -5.0f), Vec3(5.0f, 0.0f, 5.0f), 2},
  };
  for (const Case& c : cases) {
    const MeshData& m = PrimitiveMeshData(c.mesh);
    // The triangle loop reads three vertices at a time, so a leftover one would take it past the
    // end.
    ASSERT_EQ(m.vertices.size() % 3, 0u) << c.name;
    EXPECT_EQ(static_cast<int>(m.vertices.size() / 3), c.triangles) << c.name;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(m.boundsMin[axis], c.min[axis], 0.02f) << c.name << " axis " << axis;
      EXPECT_NEAR(m.boundsMax[axis], c.max[axis], 0.02f) << c.name << " axis " << axis;
    }
    for (const MeshVertex& v : m.vertices) EXPECT_LE(glm::length(v.position), m.boundingRadius + 1e-5f) << c.name;
    for (size_t i = 0; i < m.vertices.size(); i += 3) {
      const Vec3 a = m.vertices[i].position, b = m.vertices[i + 1].position, d = m.vertices[i + 2].position;
      const Vec3 n = m.vertices[i].normal;
      // Flat: one normal per face, the winding agrees with it, and it points away from the middle.
      EXPECT_EQ(n, m.vertices[i + 1].normal);
      EXPECT_EQ(n, m.vertices[i + 2].normal);
      // A triangle without area fails here as well, since its cross product is zero.
      EXPECT_GT(glm::dot(glm::cross(b - a, d - a), n), 0.0f) << c.name << " triangle " << i / 3;
      // The solid shapes surround the origin, so the middle of a face lies on the side its outward
      // normal points to. The plane passes through the origin and would give zero; its normal is
      // checked after the loop.
      if (c.mesh != PrimitiveMesh::Plane) {
        EXPECT_GT(glm::dot((a + b + d) / 3.0f, n), 0.0f) << c.name;
      }
    }
  }
  EXPECT_EQ(PrimitiveMeshData(PrimitiveMesh::Plane).vertices[0].normal, Vec3(0, 1, 0));
}

TEST(PrimitiveMeshesTest, TheIndexedFormHasTheSameTrianglesOverSharedCorners) {
  // Relies on the shapes having the values 0 to 4; a new shape needs a higher limit.
  for (int k = 0; k < 5; ++k) {
    const MeshData& m = PrimitiveMeshData(static_cast<PrimitiveMesh>(k));
    ASSERT_EQ(m.indices.size(), m.vertices.size());
    for (size_t i = 0; i < m.indices.size(); ++i) EXPECT_EQ(m.positions.at(m.indices[i]), m.vertices[i].position);
    EXPECT_LT(m.positions.size(), m.vertices.size()) << "corners are shared";
  }
  // The box's 12 triangles take 36 vertices in the flat list but have only 8 distinct corners.
  EXPECT_EQ(PrimitiveMeshData(PrimitiveMesh::Box).positions.size(), 8u);
}

}  // namespace
}  // namespace ws::test
