#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CanvasGroup.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ws {

// Layout of a UI element inside its parent rectangle, as in common engines:
// anchors in [0, 1] of the parent ((0, 0) is the bottom-left corner, y up), a
// pivot, an offset and a size in reference-resolution pixels. The object's
// Transform adds to this: its local position (x, y) moves the element and its
// local scale (x, y) scales it and its children around the pivot, so position
// and scale tweens work on UI too.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f};
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

enum class CanvasScaleMode {
  ConstantPixelSize,  // one reference pixel is one window pixel
  ScaleWithScreenSize,
  // The whole reference resolution fits the window, whatever its shape: the
  // smaller of the width and height scales. A wider or taller window adds room
  // between the anchors instead of pushing elements out of the frame.
  Expand,
};

// The root of a UI tree: drawn over the 3D view in sorting order (higher on
// top; equal orders in the order the engine lists them). The enabled flag
// shows or hides the whole tree.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  Vec2 referenceResolution{1280.0f, 720.0f};
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  // 0 follows the window's width, 1 its height, in between a blend (on a log scale).
  float matchWidthOrHeight = 0.5f;
  // Window pixels per reference pixel for a window of this size.
  float ScaleFactor(Vec2 screenSize) const;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

class Graphic : public Component {
 public:
  Vec4 color{1.0f};
  // Catches clicks and touches over its rectangle, so that what lies below
  // does not get them; the click goes to the nearest button among the
  // element and its parents.
  bool raycastTarget = true;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Text in DejaVu Sans. Wraps at spaces to the rectangle's width (or not, with
// `wrap` off); lines that do not fit the height are still drawn. Texts do not
// catch clicks unless asked to, so that a caption never hides a button.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 28;  // reference pixels per em
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  // With `wrap` off: a line wider than the rectangle is drawn smaller until it
  // fits (never larger), so a long instruction stays on its plate.
  bool shrinkToFit = false;
  float lineSpacing = 1.0f;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

// A coloured rectangle, or a sprite tinted by `color` and the sprite's colour.
// The object's local Euler z turns it about its centre (an arrow pointing the way).
class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  bool preserveAspect = false;  // fit the sprite inside the rectangle instead of stretching it
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

// A texture as it is (a downloaded promo picture), tinted by `color`.
class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  // Part of the texture shown: x, y, width, height in [0, 1], y down.
  Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
