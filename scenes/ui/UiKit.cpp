/*
 * Builds screen elements in code: a helper creates a game object under its parent, Layout gives it
 * a RectTransform, and the graphic or control component is added on top. Buttons, hold buttons,
 * joysticks and progress bars start from a panel and hang their label, knob or fill below it as a
 * child object. The makers return references to the new object or component, so a caller can go on
 * setting fields. The two sprite functions need no image file: one paints its pixels, the other
 * only carries a colour.
 */
#include "scenes/ui/UiKit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/OnScreenControls.h"
#include "scenes/ui/ProgressBar.h"

namespace ws::ui {

namespace {

// Adds a new RectTransform on each call, so it is meant for an object that has just been created.
RectTransform& Layout(GameObject& object, const Rect& rect) {
  auto& rt = object.AddComponent<RectTransform>();
  rt.anchorMin = rect.anchorMin;
  rt.anchorMax = rect.anchorMax;
  rt.anchoredPosition = rect.position;
  rt.sizeDelta = rect.size;
  return rt;
}

// Pixels are stored row by row, four bytes each: in a picture 32 wide, x 3 and y 2 start at byte
// (2 * 32 + 3) * 4 = 268. Nothing is range checked, so x and y must lie inside the picture and the
// channels of c in [0, 1].
void Put(std::vector<std::uint8_t>& rgba, int width, int x, int y, Vec4 c) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  // Rounds instead of cutting off: 0.85 * 255 = 216.75 is stored as 217.
  for (int k = 0; k < 4; ++k) rgba[i + static_cast<size_t>(k)] = static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
}

}  // namespace

GameObject& MakeCanvas(Engine& engine, std::string name, int sortingOrder) {
  GameObject& object = engine.CreateObject(std::move(name));
  Layout(object, Rect::Full());
  auto& canvas = object.AddComponent<Canvas>();
  canvas.sortingOrder = sortingOrder;
  // Every screen is laid out for 1280 x 720: in any window shape (4:3 to 21:9,
  // portrait) all of it stays in the frame, the anchors spreading it out.
  canvas.scaleMode = CanvasScaleMode::Expand;
  return object;
}

GameObject& MakeElement(Transform& parent, std::string name, const Rect& rect) {
  GameObject& object = parent.gameObject().engine().CreateObject(std::move(name), &parent);
  Layout(object, rect);
  return object;
}

GameObject& MakePanel(Transform& parent, std::string name, Vec4 color, const Rect& rect) {
  GameObject& object = MakeElement(parent, std::move(name), rect);
  object.AddComponent<Image>().color = color;
  return object;
}

Text& MakeText(Transform& parent, std::string name, std::string text, const Rect& rect, int fontSize,
               TextAnchor alignment, Vec4 color) {
  GameObject& object = MakeElement(parent, std::move(name), rect);
  auto& t = object.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.alignment = alignment;
  t.color = color;
  return t;
}

Text& MakeTitle(Transform& parent, std::string text, float fromTop) {
  // Both anchors lie on the top edge and span it, so a width of 0 gives the parent's full width.
  // The offset is negative because y points up.
  Text& t = MakeText(parent, "Title", std::move(text),
                     {Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(0.0f, -fromTop), Vec2(0.0f, 80.0f)}, kTheme.titleSize,
                     TextAnchor::MiddleCenter, kTheme.accent);
  t.bold = true;
  return t;
}

Button& MakeButton(Transform& parent, std::string name, std::string label, const Rect& rect,
                   std::function<void()> onClick, Vec4 color) {
  GameObject& object = MakePanel(parent, std::move(name), color, rect);
  auto& button = object.AddComponent<Button>();
  // An empty handler is not registered, so a button may be made first and given its listener
  // later.
  if (onClick) button.AddListener(std::move(onClick));
  // Weighs the channels by how bright they look and picks a label colour that stands out. The
  // yellow button comes to about 0.72 and gets dark text; the secondary button comes to about 0.34
  // and gets light text.
  const bool light = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b > 0.6f;
  Text& text = MakeText(object.transform(), "Label", std::move(label), Rect::Full(), kTheme.buttonSize,
                        TextAnchor::MiddleCenter, light ? kTheme.buttonText : kTheme.text);
  text.bold = true;
  return button;
}

HoldButton& MakeHoldButton(Transform& parent, std::string name, std::string label, const Rect& rect, std::string axis,
                           float value) {
  GameObject& object = MakePanel(parent, std::move(name), kTheme.control, rect);
  auto& hold = object.AddComponent<HoldButton>();
  hold.axis = std::move(axis);
  hold.value = value;
  Text& text = MakeText(object.transform(), "Label", std::move(label), Rect::Full(), kTheme.bodySize - 6);
  text.bold = true;
  return hold;
}

Joystick& MakeJoystick(Transform& parent, std::string name, const Rect& rect, std::string horizontalAxis,
                       std::string verticalAxis) {
  GameObject& object = MakePanel(parent, std::move(name), kTheme.control, rect);
  auto& stick = object.AddComponent<Joystick>();
  stick.horizontalAxis = std::move(horizontalAxis);
  stick.verticalAxis = std::move(verticalAxis);
  // The shorter side decides, so the knob stays square in an oblong pad: 200 x 160 gives 160 * 0.4
  // = 64.
  const float knobSize = std::min(rect.size.x, rect.size.y) * 0.4f;
  GameObject& knob = MakePanel(object.transform(), "Knob", kTheme.knob, Rect::Centered(Vec2(0.0f), Vec2(knobSize)));
  stick.knob = knob.GetComponent<RectTransform>();
  return stick;
}

Image& MakeImage(Transform& parent, std::string name, std::shared_ptr<Sprite> sprite, const Rect& rect) {
  GameObject& object = MakeElement(parent, std::move(name), rect);
  auto& image = object.AddComponent<Image>();
  image.sprite = std::move(sprite);
  return image;
}

ProgressBar& MakeProgressBar(Transform& parent, std::string name, const Rect& rect, float fillSeconds) {
  GameObject& back = MakePanel(parent, std::move(name), kTheme.barBack, rect);
  // Anchored to the left edge at full height with no width of its own, so the bar starts empty.
  // ProgressBar later moves anchorMax.x, and a value of 0.25 covers a quarter of the back panel.
  GameObject& fill =
      MakePanel(back.transform(), "Fill", kTheme.accent, {Vec2(0.0f), Vec2(0.0f, 1.0f), Vec2(0.0f), Vec2(0.0f)});
  auto& bar = back.AddComponent<ProgressBar>();
  bar.fill = fill.GetComponent<RectTransform>();
  bar.fillSeconds = fillSeconds;
  return bar;
}

std::shared_ptr<Sprite> PadlockSprite() {
  constexpr int kSize = 32;
  auto texture = std::make_shared<Texture>();
  texture->name = "padlock";
  texture->width = kSize;
  texture->height = kSize;
  // Starts fully transparent; pixels outside the lock's shapes keep alpha 0.
  texture->rgba.assign(static_cast<size_t>(kSize * kSize * 4), 0);
  const Vec4 body{0.85f, 0.65f, 0.13f, 1.0f};
  const Vec4 shackle{0.72f, 0.74f, 0.78f, 1.0f};
  const Vec4 hole{0.15f, 0.1f, 0.05f, 1.0f};
  // The shapes are painted back to front: a later Put overwrites an earlier one, so the keyhole
  // has to come after the body.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Adding 0.5 measures from the pixel's centre, which keeps the shape symmetric: columns 15
      // and 16 lie at -0.5 and +0.5.
      const float dx = static_cast<float>(x) + 0.5f - 16.0f;
      const float dy = static_cast<float>(y) + 0.5f - 14.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Rows run top to bottom: the shackle arches above the body.
      if (y < 14 && r >= 6.0f && r <= 9.5f) Put(texture->rgba, kSize, x, y, shackle);
      if (y >= 14 && y < 30 && x >= 5 && x < 27) Put(texture->rgba, kSize, x, y, body);
      const float kx = static_cast<float>(x) + 0.5f - 16.0f;
      const float ky = static_cast<float>(y) + 0.5f - 20.0f;
      // The keyhole joins a disc around (16, 20) with a slot two pixels wide that runs down to row
      // 25.
      if (std::sqrt(kx * kx + ky * ky) <= 2.2f || (y >= 20 && y < 26 && x >= 15 && x < 17))
        Put(texture->rgba, kSize, x, y, hole);
    }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "lock";
  sprite->texture = std::move(texture);
  return sprite;
}

std::shared_ptr<Sprite> SolidSprite(std::string name, Vec4 color) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::move(name);
  sprite->color = color;
  return sprite;
}

}  // namespace ws::ui
