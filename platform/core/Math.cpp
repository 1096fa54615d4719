#include "platform/core/Math.h"

#include <cmath>

namespace ws {

float NormalizeAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // fmod of a tiny negative value plus 360 can round up to exactly 360.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 NormalizeEuler(Vec3 d) { return {NormalizeAngle(d.x), NormalizeAngle(d.y), NormalizeAngle(d.z)}; }

float DeltaAngle(float a, float b) {
  float d = NormalizeAngle(b - a);
  return d > 180.0f ? d - 360.0f : d;
}

Quat QuatFromEuler(Vec3 d) {
  const Vec3 r = glm::radians(d);
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Vec3 EulerFromQuat(const Quat& q) {
  // M = Ry * Rx * Rz; glm matrices are column-major, so M[row][col] is m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };
  const float sx = glm::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.9999999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return NormalizeEuler(glm::degrees(Vec3(x, y, z)));
}

}  // namespace ws
