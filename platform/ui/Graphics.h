#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ws {

// Layout of a UI element inside its parent rectangle, as in common engines:
// anchors in [0, 1] of the parent, a pivot, an offset and a size in
// reference-resolution pixels.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f};
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

// The root of a UI tree: drawn over the 3D view in sorting order.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  Vec2 referenceResolution{1280.0f, 720.0f};
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

// Fades a whole UI subtree.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

class Graphic : public Component {
 public:
  Vec4 color{1.0f};
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 28;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
