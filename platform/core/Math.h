#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ws {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Angles are in degrees throughout the game code. Euler angles use the engine's
// Z-X-Y order: the rotation applies z first, then x, then y (yaw outermost), and
// the view is left-handed (+x right, +y up, +z forward).

// Folds any angle into [0, 360).
float NormalizeAngle(float degrees);
Vec3 NormalizeEuler(Vec3 degrees);
// Signed shortest difference b - a in (-180, 180].
float DeltaAngle(float a, float b);

Quat QuatFromEuler(Vec3 degrees);
// Euler angles of a rotation, each in [0, 360).
Vec3 EulerFromQuat(const Quat& q);

inline Vec3 Forward(const Quat& q) { return q * Vec3(0, 0, 1); }
inline Vec3 Right(const Quat& q) { return q * Vec3(1, 0, 0); }
inline Vec3 Up(const Quat& q) { return q * Vec3(0, 1, 0); }

}  // namespace ws
