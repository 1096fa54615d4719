#pragma once
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ScreenRect.h"

namespace ws {

class Button;
class Canvas;
class Engine;
class GameObject;
class PointerHandler;

// One UI object as laid out for a window size.
struct UiElement {
  GameObject* object = nullptr;
  const Canvas* canvas = nullptr;  // the root canvas it belongs to
  ScreenRect rect;                 // window pixels, y down
  Vec2 pixelsPerUnit{1.0f};        // window pixels per reference pixel, with the scales above it
  float alpha = 1.0f;              // canvas groups multiplied
  bool interactable = true;        // every canvas group above allows it
  bool blocksRaycasts = true;
  // The object's own local Euler z, degrees counter-clockwise on screen: turns
  // its images about the rectangle's centre (children and hit tests stay upright).
  float rotation = 0.0f;
};

// Every active object of every enabled root canvas, back to front: canvases by
// sorting order, then each tree depth first, a parent before its children and
// children by sibling index. A disabled canvas inside a tree hides its subtree;
// objects without a RectTransform fill their parent.
std::vector<UiElement> ComputeUiLayout(const Engine& engine, Vec2 screenSize);
// The same into `out`, with `roots` as working space: kept by a caller that lays
// out every frame, so that nothing is allocated once they have grown.
void ComputeUiLayout(const Engine& engine, Vec2 screenSize, std::vector<UiElement>& out,
                     std::vector<const Canvas*>& roots);

struct UiHit {
  PointerHandler* handler = nullptr;   // what the press goes to; null when nothing takes it
  const UiElement* element = nullptr;  // the handler's element
};

// The topmost element under the point that catches presses (a raycast-target
// graphic, or a pointer handler), then the nearest handler among it and its
// parents. A disabled or non-interactable handler, or a plain graphic, takes the
// press and does nothing with it, as a panel hides the buttons below it.
UiHit HitTestUi(const std::vector<UiElement>& layout, Vec2 point);

// The button a click at the point would press, or null; for the window size
// the engine's UiSystem holds.
Button* HitTest(Engine& engine, Vec2 screenPoint);

}  // namespace ws
