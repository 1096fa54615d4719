#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Graphics.h"

namespace ws {

class Button;
class Engine;
class HoldButton;
class Joystick;
class ProgressBar;

// Building blocks for the game's screens. Everything is laid out in the
// canvas's 1280 x 720 reference pixels.
namespace ui {

struct Theme {
  Vec4 backdrop{0.09f, 0.11f, 0.14f, 1.0f};
  Vec4 panel{0.13f, 0.16f, 0.2f, 0.94f};
  Vec4 dim{0.0f, 0.0f, 0.0f, 0.6f};
  Vec4 accent{0.98f, 0.72f, 0.08f, 1.0f};  // construction yellow
  Vec4 button{0.98f, 0.72f, 0.08f, 1.0f};
  Vec4 buttonText{0.1f, 0.1f, 0.1f, 1.0f};
  Vec4 secondaryButton{0.3f, 0.35f, 0.42f, 1.0f};
  Vec4 text{0.96f, 0.96f, 0.96f, 1.0f};
  Vec4 mutedText{0.75f, 0.78f, 0.82f, 1.0f};
  Vec4 barBack{0.2f, 0.22f, 0.26f, 1.0f};
  Vec4 control{1.0f, 1.0f, 1.0f, 0.28f};
  Vec4 knob{1.0f, 1.0f, 1.0f, 0.6f};
  int titleSize = 56;
  int headingSize = 40;
  int bodySize = 26;
  int buttonSize = 28;
};
inline const Theme kTheme;

// Where an element sits in its parent.
struct Rect {
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 position{0.0f};
  Vec2 size{100.0f};

  // Stretched over the whole parent.
  static Rect Full() { return {Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f)}; }
  // A fixed size centred on `position` from the parent's centre.
  static Rect Centered(Vec2 position, Vec2 size) { return {Vec2(0.5f), Vec2(0.5f), position, size}; }
  // A fixed size placed relative to a point of the parent (0..1 on each axis).
  static Rect Anchored(Vec2 anchor, Vec2 position, Vec2 size) { return {anchor, anchor, position, size}; }
};

// A UI root drawn over the 3D view; higher sorting orders draw on top.
GameObject& MakeCanvas(Engine& engine, std::string name, int sortingOrder = 0);
// A plain element with a layout and nothing to draw.
GameObject& MakeElement(Transform& parent, std::string name, const Rect& rect);
// A coloured rectangle, full screen unless given a rect.
GameObject& MakePanel(Transform& parent, std::string name, Vec4 color, const Rect& rect = Rect::Full());
Text& MakeText(Transform& parent, std::string name, std::string text, const Rect& rect, int fontSize,
               TextAnchor alignment = TextAnchor::MiddleCenter, Vec4 color = kTheme.text);
// A screen title across the top of its parent.
Text& MakeTitle(Transform& parent, std::string text, float fromTop = 70.0f);
// A button with its text on a "Label" child; the handler runs on each click.
Button& MakeButton(Transform& parent, std::string name, std::string label, const Rect& rect,
                   std::function<void()> onClick, Vec4 color = kTheme.button);
// An on-screen control holding `axis` at `value` while pressed.
HoldButton& MakeHoldButton(Transform& parent, std::string name, std::string label, const Rect& rect, std::string axis,
                           float value);
// A thumb stick with a "Knob" child, driving two axes (right and up positive).
Joystick& MakeJoystick(Transform& parent, std::string name, const Rect& rect, std::string horizontalAxis,
                       std::string verticalAxis);
Image& MakeImage(Transform& parent, std::string name, std::shared_ptr<Sprite> sprite, const Rect& rect);
// A bar with a "Fill" child stretched by ProgressBar::value.
ProgressBar& MakeProgressBar(Transform& parent, std::string name, const Rect& rect, float fillSeconds = 0.0f);

// Pictures made in code, so the game ships without image files.
std::shared_ptr<Sprite> PadlockSprite();
std::shared_ptr<Sprite> SolidSprite(std::string name, Vec4 color);

}  // namespace ui
}  // namespace ws
