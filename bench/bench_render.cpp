// Frame cost of a busy worksite on the software renderer: 1,000 primitives,
// a sun with shadows, a canvas of panels, buttons and texts, and the mini-map,
// at 1280 x 720 through the offscreen window backend. Set
// WS_BENCH_SCREENSHOT=path.png to keep a picture of the scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MiniMap.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/OnScreenControls.h"

namespace ws {
namespace {

// BuildSite wraps its grid at 40 columns, so 1,000 items fill 25 rows. Changing this number adds
// or drops rows at the far z end and leaves the width alone.
constexpr int kPrimitives = 1000;

// Both anchors are set to the same point, so position and size are given against one spot of the
// parent. The UI objects of the scene get their rectangle through this call.
RectTransform& Place(GameObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = anchor;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

// Nothing in the scene is random, and the flag reaches nothing but the sun, so the two benchmark
// runs differ in shadows alone.
void BuildSite(Engine& e, bool shadows) {
  GameObject& sun = e.CreateObject("Sun");
  sun.transform().SetLocalEulerAngles(Vec3(45.0f, 60.0f, 0.0f));  // behind the camera on the left
  sun.AddComponent<Light>().shadows = shadows;

  GameObject& ground = e.CreateObject("Ground");
  ground.transform().SetLocalScale(Vec3(12.0f, 1.0f, 12.0f));
  auto& g = ground.AddComponent<MeshRenderer>();
  g.mesh = PrimitiveMesh::Plane;
  g.material.color = Vec4(0.56f, 0.52f, 0.42f, 1.0f);

  // Pipes, crates, cones and markers on a 40 x 25 grid, some lying down.
  const Vec4 palette[] = {{0.95f, 0.70f, 0.10f, 1.0f},
                          {0.35f, 0.38f, 0.42f, 1.0f},
                          {0.85f, 0.30f, 0.12f, 1.0f},
                          {0.20f, 0.45f, 0.70f, 1.0f},
                          {0.90f, 0.90f, 0.88f, 1.0f}};
  for (int i = 0; i < kPrimitives; ++i) {
    GameObject& o = e.CreateObject("Item");
    // The row uses integer division. Item 47 is column 7 of row 1, which gives x = 21 - 60 = -39
    // and z = 3 - 30 = -27.
    const float x = static_cast<float>(i % 40) * 3.0f - 60.0f, z = static_cast<float>(i / 40) * 3.0f - 30.0f;
    o.transform().SetPosition(Vec3(x, 0.5f, z));
    // Stepping the heading by 37 degrees spreads the items' directions and still repeats from run
    // to run; item 5 lies down and faces 185 degrees.
    o.transform().SetLocalEulerAngles(Vec3(i % 5 == 0 ? 90.0f : 0.0f, static_cast<float>(i * 37 % 360), 0.0f));
    auto& r = o.AddComponent<MeshRenderer>();
    // The cast relies on the values 0 to 3 of PrimitiveMesh being drawable meshes. With four
    // shapes and five colours, a pairing comes back after 20 items.
    r.mesh = static_cast<PrimitiveMesh>(i % 4);
    r.material.color = palette[i % 5];
    // This picks 20 of the 1,000 items: 0, 50 and so on up to 950.
    if (i % 50 == 0) {
      // Highlighted places: see-through and glowing.
      r.material.color = Vec4(0.1f, 0.9f, 0.2f, 0.45f);
      r.material.emission = Vec3(0.05f, 0.35f, 0.08f);
      o.transform().SetLocalScale(Vec3(2.5f, 0.1f, 2.5f));
      o.AddComponent<MiniMapMarker>().color = Vec4(0.1f, 0.9f, 0.2f, 1.0f);
    }
  }

  // MoveCamera looks this object up by its name, so the two strings must stay the same.
  GameObject& cam = e.CreateObject("VehicleCam");
  cam.AddComponent<Camera>();
  GameObject& map = e.CreateObject("MiniMap");
  map.AddComponent<MiniMap>().SetTarget(&cam);
  cam.AddComponent<MiniMapMarker>().color = Vec4(1.0f, 1.0f, 1.0f, 1.0f);

  GameObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& top = e.CreateObject("Instruction", &canvas.transform());
  Place(top, Vec2(0.5f, 1.0f), Vec2(0.0f, -60.0f), Vec2(760.0f, 80.0f));
  top.AddComponent<Image>().color = Vec4(0.13f, 0.16f, 0.2f, 0.85f);
  auto& inst = e.CreateObject("Text", &top.transform()).AddComponent<Text>();
  Place(inst.gameObject(), Vec2(0.5f), Vec2(0.0f), Vec2(740.0f, 70.0f));
  inst.text = "Pick the pipe from loader using magnet and place it between buildings";
  inst.fontSize = 26;
  const char* arms[] = {"ExcvatorBody", "ExcvatorArm", "ExcvatorForeArm", "ExcvatorHand"};
  for (int i = 0; i < 8; ++i) {
    GameObject& b = e.CreateObject("Hold", &canvas.transform());
    // Four columns 90 apart in two rows, which leaves a gap of 10 between buttons of 80. Button 5
    // is column 1 of row 1, at (-270, 160).
    Place(b, Vec2(1.0f, 0.0f), Vec2(-360.0f + static_cast<float>(i % 4) * 90.0f, 70.0f + (i / 4) * 90.0f), Vec2(80.0f));
    b.AddComponent<Image>().color = Vec4(0.98f, 0.72f, 0.08f, 0.9f);
    auto& h = b.AddComponent<HoldButton>();
    h.axis = arms[i % 4];
    // Buttons in one column share an axis and push it opposite ways: 1 sends +1 and 5 sends -1 to
    // arms[1].
    h.value = i < 4 ? 1.0f : -1.0f;
    auto& label = e.CreateObject("Label", &b.transform()).AddComponent<Text>();
    Place(label.gameObject(), Vec2(0.5f), Vec2(0.0f), Vec2(80.0f));
    label.text = i < 4 ? "+" : "-";
    label.fontSize = 40;
    label.color = Vec4(0.1f, 0.1f, 0.1f, 1.0f);
  }
  GameObject& stick = e.CreateObject("Stick", &canvas.transform());
  Place(stick, Vec2(0.0f), Vec2(140.0f, 140.0f), Vec2(200.0f));
  stick.AddComponent<Image>().color = Vec4(1.0f, 1.0f, 1.0f, 0.25f);
  stick.AddComponent<Joystick>();
  GameObject& pause = e.CreateObject("Pause", &canvas.transform());
  Place(pause, Vec2(0.0f, 1.0f), Vec2(60.0f, -50.0f), Vec2(90.0f, 60.0f));
  pause.AddComponent<Image>().color = Vec4(0.3f, 0.35f, 0.42f, 1.0f);
  pause.AddComponent<Button>();
  auto& pl = e.CreateObject("Label", &pause.transform()).AddComponent<Text>();
  Place(pl.gameObject(), Vec2(0.5f), Vec2(0.0f), Vec2(90.0f, 60.0f));
  pl.text = "II";
  pl.bold = true;
}

// The camera circles the site, as a follow camera would move.
void MoveCamera(Engine& e, double t) {
  // The result is used unchecked, so BuildSite must have run on this engine first.
  GameObject* cam = e.Find("VehicleCam");
  // At 0.2 radians per second a full circle takes about 31 seconds.
  const float a = static_cast<float>(t * 0.2);
  cam->transform().SetPosition(Vec3(std::sin(a) * 35.0f, 14.0f, -std::cos(a) * 35.0f));
  // Turning by -a keeps the camera facing the centre as it circles. The 22 degrees fit its place,
  // since atan(14 / 35) is about 21.8.
  cam->transform().SetLocalEulerAngles(Vec3(22.0f, -glm::degrees(a), 0.0f));
}

void BM_Frame(benchmark::State& state) {
  const bool shadows = state.range(0) != 0;
  // The backend is created with this engine, so the engine is declared first and destroyed after
  // it.
  Engine engine;
  BuildSite(engine, shadows);
  BackendOptions options;
  options.offscreen = true;
  options.vsync = false;
  std::string why;
  auto backend = Backend::Create(BackendKind::Window, engine, options, &why);
  // The backend handed back can be of another kind than the one asked for, and timing that would
  // give misleading numbers, so the run is skipped with the reason.
  if (backend->kind() != BackendKind::Window) {
    state.SkipWithError(("no offscreen OpenGL: " + why).c_str());
    return;
  }
  constexpr double kDt = 1.0 / 60.0;
  MoveCamera(engine, 0.0);
  engine.RunFrame(kDt);  // first frame: shader and glyph warm-up
  // Saved before the timed loop, so writing the file costs no measured time, and from the shadow
  // run alone, so the other run doesn't overwrite it.
  if (const char* shot = std::getenv("WS_BENCH_SCREENSHOT"); shot && shadows) backend->SaveScreenshot(shot);
  for (auto _ : state) {
    MoveCamera(engine, engine.time().unscaledTime);
    engine.RunFrame(kDt);
    // Inside the loop, so its cost counts towards the frame.
    backend->Finish();
  }
  // These figures describe the last frame, not an average over the run.
  const RenderStats s = backend->lastFrameStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["in_view"] = s.meshInstances;
  state.counters["culled"] = s.culled;
  state.counters["ui_quads"] = s.uiQuads;
  state.SetLabel(backend->description());
}
// Real time is reported because CPU time of the main thread would leave out work done on other
// threads.
BENCHMARK(BM_Frame)->ArgName("shadows")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ws

BENCHMARK_MAIN();
