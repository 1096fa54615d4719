#pragma once
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace ws {

class Engine;
class GameObject;
class Transform;

// Scenery for scene builders: a box collider without a body is static (it
// still follows its transform if a script moves it).

// A solid box centred at `center` (world, or `parent`'s frame), turned by
// `yawDegrees` about +y.
GameObject& PlaceStaticBox(Engine& engine, std::string name, Vec3 center, Vec3 size, float yawDegrees = 0.0f,
                           std::string_view tag = {}, Transform* parent = nullptr);

// The same as a trigger volume: blocks nothing, reports what enters it.
GameObject& PlaceTriggerBox(Engine& engine, std::string name, Vec3 center, Vec3 size, float yawDegrees = 0.0f,
                            std::string_view tag = {}, Transform* parent = nullptr);

// Endless flat ground whose top is at `height`.
GameObject& PlaceGround(Engine& engine, float height = 0.0f, std::string name = "Ground");

}  // namespace ws
