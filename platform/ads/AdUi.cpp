/*
 * Builds the objects that ads are made of: each function creates a GameObject, gives it a
 * rectangle through Layout, then adds the graphic it is named for. Callers start with MakeCanvas
 * and hang the other pieces under its transform; the engine holds the objects, and the returned
 * references serve to adjust or parent further.
 */
#include "platform/ads/AdUi.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace ws::adui {

namespace {

// Copies a Place onto a new RectTransform, so the object must not have been laid out before. With
// anchors at 0 and 1, a zero size means as large as the parent.
void Layout(GameObject& object, const Place& place) {
  auto& rt = object.AddComponent<RectTransform>();
  rt.anchorMin = place.anchorMin;
  rt.anchorMax = place.anchorMax;
  rt.pivot = place.pivot;
  rt.anchoredPosition = place.position;
  rt.sizeDelta = place.size;
}

}  // namespace

GameObject& MakeCanvas(Engine& engine, std::string name, int sortingOrder) {
  GameObject& object = engine.CreateObject(std::move(name));
  Layout(object, Place::Full());
  object.AddComponent<Canvas>().sortingOrder = sortingOrder;
  engine.DontDestroyOnLoad(object);
  return object;
}

GameObject& MakePanel(Transform& parent, std::string name, Vec4 color, const Place& place) {
  GameObject& object = parent.gameObject().engine().CreateObject(std::move(name), &parent);
  Layout(object, place);
  object.AddComponent<Image>().color = color;
  return object;
}

Text& MakeText(Transform& parent, std::string name, std::string text, const Place& place, int fontSize, Vec4 color,
               bool bold) {
  GameObject& object = parent.gameObject().engine().CreateObject(std::move(name), &parent);
  Layout(object, place);
  auto& t = object.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  return t;
}

RawImage& MakeRawImage(Transform& parent, std::string name, std::shared_ptr<Texture> texture, const Place& place) {
  GameObject& object = parent.gameObject().engine().CreateObject(std::move(name), &parent);
  Layout(object, place);
  auto& image = object.AddComponent<RawImage>();
  image.texture = std::move(texture);
  return image;
}

// The button is a panel with a Button on it and a stretched child named "Label" for the text. An
// empty onClick adds no listener, so callers may pass null and attach one later.
Button& MakeButton(Transform& parent, std::string name, std::string label, const Place& place, Vec4 color,
                   Vec4 labelColor, std::function<void()> onClick) {
  GameObject& object = MakePanel(parent, std::move(name), color, place);
  auto& button = object.AddComponent<Button>();
  if (onClick) button.AddListener(std::move(onClick));
  MakeText(object.transform(), "Label", std::move(label), Place::Full(), 26, labelColor, true);
  return button;
}

}  // namespace ws::adui
