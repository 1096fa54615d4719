/*
 * Builds a fixed 3D and UI scene inside an engine, so a test can run frames and then compare
 * pixels and clicks with known colours and places. The constructor does the building; the pointers
 * it keeps let a test ask the UI for a rectangle or the camera for its matrices. Project turns a
 * world point into a pixel through that camera. The click listener holds the address of this
 * object, so the scene has to stay where it was built while the button can still be clicked.
 */
#pragma once
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"

namespace ws::test {

// A lit box on the ground, and a canvas with a title on a panel and a button.
struct SmallScene {
  static constexpr Vec4 kBoxColor{0.85f, 0.15f, 0.10f, 1.0f};
  static constexpr Vec4 kGroundColor{0.55f, 0.60f, 0.50f, 1.0f};
  static constexpr Vec4 kPanelColor{0.10f, 0.12f, 0.16f, 1.0f};
  static constexpr Vec4 kTitleColor{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr Vec4 kButtonColor{0.98f, 0.72f, 0.08f, 1.0f};

  Camera* camera = nullptr;
  MeshRenderer* box = nullptr;
  GameObject* title = nullptr;
  GameObject* button = nullptr;
  Button* play = nullptr;
  int clicks = 0;

  static RectTransform& Place(GameObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& rt = o.AddComponent<RectTransform>();
    // Equal anchors pin the rectangle to one point of its parent, so sizeDelta is its full size.
    // The button at anchor (0.5, 0), offset (0, 100), has its centre at y = 720 - 100 = 620 from
    // the top.
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
  }

  explicit SmallScene(Engine& engine) {
    GameObject& cam = engine.CreateObject("Camera");
    cam.transform().SetPosition(Vec3(0.0f, 2.5f, -5.0f));
    cam.transform().SetLocalEulerAngles(Vec3(20.0f, 0.0f, 0.0f));
    camera = &cam.AddComponent<Camera>();

    GameObject& sun = engine.CreateObject("Sun");
    sun.transform().SetLocalEulerAngles(Vec3(50.0f, -30.0f, 0.0f));
    sun.AddComponent<Light>();

    GameObject& ground = engine.CreateObject("Ground");
    ground.transform().SetLocalScale(Vec3(3.0f));
    auto& g = ground.AddComponent<MeshRenderer>();
    g.mesh = PrimitiveMesh::Plane;
    g.material.color = kGroundColor;

    GameObject& b = engine.CreateObject("Box");
    b.transform().SetPosition(Vec3(0.0f, 0.5f, 0.0f));
    b.transform().SetLocalEulerAngles(Vec3(0.0f, 30.0f, 0.0f));
    box = &b.AddComponent<MeshRenderer>();
    box->material.color = kBoxColor;

    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = engine.CreateObject("Panel", &canvas.transform());
    // Hung from the top edge: the centre lies 90 below it and the height is 110, so the panel
    // covers 35 to 145.
    Place(panel, Vec2(0.5f, 1.0f), Vec2(0.0f, -90.0f), Vec2(560.0f, 110.0f));
    panel.AddComponent<Image>().color = kPanelColor;
    title = &engine.CreateObject("Title", &panel.transform());
    Place(*title, Vec2(0.5f), Vec2(0.0f), Vec2(520.0f, 100.0f));
    auto& t = title->AddComponent<Text>();
    t.text = "Worksite";
    t.fontSize = 64;
    t.bold = true;
    t.color = kTitleColor;

    button = &engine.CreateObject("Play", &canvas.transform());
    Place(*button, Vec2(0.5f, 0.0f), Vec2(0.0f, 100.0f), Vec2(280.0f, 90.0f));
    button->AddComponent<Image>().color = kButtonColor;
    play = &button->AddComponent<Button>();
    // Captures this, so a copy of the scene would not see its own count rise.
    play->AddListener([this] { ++clicks; });
    GameObject& label = engine.CreateObject("Label", &button->transform());
    Place(label, Vec2(0.5f), Vec2(0.0f), Vec2(280.0f, 90.0f));
    auto& l = label.AddComponent<Text>();
    l.text = "Play";
    l.fontSize = 40;
    l.color = Vec4(0.1f, 0.1f, 0.1f, 1.0f);
  }

  // Where a world point lands in a window of this size.
  Vec2 Project(Vec3 world, Vec2 screen) const {
    const Vec4 clip = camera->ProjectionMatrix(screen.x / screen.y) * camera->ViewMatrix() * Vec4(world, 1.0f);
    // The perspective divide; it means something for points in front of the camera, where w is
    // positive.
    const Vec3 ndc = Vec3(clip) / clip.w;
    // Pixel y grows downwards while ndc y grows upwards, hence the flipped sign. In a 1280 x 720
    // window ndc (0, 0) gives (640, 360), and ndc y = 1 gives row 0.
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y};
  }
};

}  // namespace ws::test
