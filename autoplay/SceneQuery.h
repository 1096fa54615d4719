#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace ws {

class Button;
class Collider;
class Engine;
class GameObject;
class Transform;

// Read-only looks at the scene for the bots: what a player could see on the
// screen or work out from it. Nothing here changes the scene.
namespace autoplay {

// The button a player could click now: on an active object of that name, enabled,
// and on screen for at least one frame (started). Null when there is none.
Button* FindClickableButton(const Engine& engine, std::string_view objectName);
// Why `objectName` cannot be clicked now ("no active object named 'X'", "'X' is disabled").
std::string WhyNotClickable(const Engine& engine, std::string_view objectName);

// Active objects with the tag, in creation order (loaded scene, then kept objects).
std::vector<GameObject*> FindActiveWithTag(Engine& engine, std::string_view tag);
// The objects' colliders that are enabled and in the world now.
bool HasLiveCollider(const GameObject& object);
// The centre of a collider in world space.
Vec3 ColliderCenter(const Collider& collider);
// The centre of the first live collider on the object, else its position.
Vec3 CenterOf(const GameObject& object);

// Horizontal geometry (the ground plane is x-z, +z forward, +x right).
Vec3 Flat(Vec3 v);
float FlatDistance(Vec3 a, Vec3 b);
// Yaw in degrees of a direction: 0 along +z, 90 along +x.
float YawOf(Vec3 direction);
// Signed turn (degrees, + to the right) from the heading `fromYaw` to face `toward` from `at`.
float BearingError(float fromYaw, Vec3 at, Vec3 toward);

// Yaw of the view the player sees (the rendering camera), or 0 when none renders.
float ViewYaw(const Engine& engine);

// Where a joint would carry `point` if its local Euler angles changed by `delta`
// (the joint's pivot is its own origin). Pure arithmetic on the current poses.
Vec3 PredictJointMove(const Transform& joint, Vec3 delta, Vec3 point);

std::string FormatMetres(float m);

}  // namespace autoplay
}  // namespace ws
