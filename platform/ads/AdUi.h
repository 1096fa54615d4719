#pragma once
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Graphics.h"

namespace ws {

class Button;
class Engine;
class GameObject;
class Transform;

// The few UI pieces the test ads are drawn with (1280 x 720 reference pixels).
namespace adui {

struct Place {
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 position{0.0f};
  Vec2 size{100.0f};
  static Place Full() { return {Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f)}; }
  // A fixed size at a point of the parent, its own matching point on it.
  static Place At(Vec2 anchor, Vec2 position, Vec2 size) { return {anchor, anchor, anchor, position, size}; }
};

// A canvas of its own in the kept scene: ads stay up across scene loads.
GameObject& MakeCanvas(Engine& engine, std::string name, int sortingOrder);
GameObject& MakePanel(Transform& parent, std::string name, Vec4 color, const Place& place);
Text& MakeText(Transform& parent, std::string name, std::string text, const Place& place, int fontSize, Vec4 color,
               bool bold = false);
RawImage& MakeRawImage(Transform& parent, std::string name, std::shared_ptr<Texture> texture, const Place& place);
Button& MakeButton(Transform& parent, std::string name, std::string label, const Place& place, Vec4 color,
                   Vec4 labelColor, std::function<void()> onClick);

// Every ad carries this, as the networks' test ads do.
inline constexpr const char* kTestAdLabel = "Test Ad";

}  // namespace adui
}  // namespace ws
