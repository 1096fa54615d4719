#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiSystem.h"

namespace ws::test {

// An engine with a 1280 x 720 UI and helpers to build canvases and elements.
class UiTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  UiTest() {
    engine.log().SetCapture(true);
    ui().SetScreenSize(Vec2(1280.0f, 720.0f));
  }
  UiSystem& ui() { return UiSystem::Of(engine); }
  void Frame() { engine.RunFrame(kFrame); }

  GameObject& MakeCanvas(const std::string& name, int order = 0,
                         CanvasScaleMode mode = CanvasScaleMode::ConstantPixelSize) {
    GameObject& o = engine.CreateObject(name);
    auto& c = o.AddComponent<Canvas>();
    c.sortingOrder = order;
    c.scaleMode = mode;
    return o;
  }
  // A fixed-size element centred on `center` (reference pixels from the parent's bottom-left).
  GameObject& MakeElement(GameObject& parent, const std::string& name, Vec2 center, Vec2 size) {
    GameObject& o = engine.CreateObject(name, &parent.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = Vec2(0.0f);
    rt.anchoredPosition = center;
    rt.sizeDelta = size;
    return o;
  }
  Button& MakeButton(GameObject& parent, const std::string& name, Vec2 center, Vec2 size, int* clicks = nullptr) {
    GameObject& o = MakeElement(parent, name, center, size);
    o.AddComponent<Image>();
    auto& b = o.AddComponent<Button>();
    if (clicks) b.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Window point of a reference point (y up) on a constant-pixel canvas.
  static Vec2 At(float x, float yUp) { return {x, 720.0f - yUp}; }

  Engine engine;
};

}  // namespace ws::test
