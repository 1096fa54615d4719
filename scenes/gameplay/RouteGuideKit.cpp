#include "scenes/gameplay/RouteGuideKit.h"

#include <string>

#include "game/common/RouteGuide.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/ObjectiveBeacons.h"
#include "platform/core/Engine.h"
#include "platform/render/MiniMap.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {
namespace {

struct RouteGuideValues {
  // Chevrons ahead of the machine: enough for about 40 m.
  int markCount = 12;
  float armLength = 1.8f;
  float armWidth = 0.45f;
  float armThickness = 0.03f;
  float armAngle = 42.0f;  // degrees either side of straight back from the tip
  // Cyan: apart from the road's yellow and white lines, the machines' yellow and the green goals.
  Vec4 markColor{0.15f, 0.85f, 1.0f, 0.95f};
  Vec3 markGlow{0.05f, 0.45f, 0.6f};
  // The stand bar across the route's end, where a machine stops to reach its target with its tool.
  Vec3 standBarSize{3.2f, 0.03f, 0.4f};
  Vec3 standSideSize{0.3f, 0.03f, 2.0f};  // short rails back from its ends: a stop box's open mouth
  Vec4 mapLineColor{0.15f, 0.85f, 1.0f, 1.0f};
  float mapLineFraction = 0.02f;
};
constexpr RouteGuideValues kValues;

}  // namespace

RouteGuide& BuildRouteGuide(Engine& engine, GameObject& host, MissionObjective& objective, ObjectiveBeacons& beacons,
                            MiniMap& miniMap) {
  const RouteGuideValues& v = kValues;
  auto& guide = host.AddComponent<RouteGuide>();
  guide.objective = objective;
  guide.beacons = beacons;
  guide.miniMap = miniMap;
  guide.areaMin = kMap.bounds.min;
  guide.areaMax = kMap.bounds.max;
  guide.band.groundY = kMap.groundTop;
  miniMap.routeColor = v.mapLineColor;
  miniMap.routeFraction = v.mapLineFraction;
  const float a = glm::radians(v.armAngle);
  // The tip ahead (+z) of the mark's origin, the arms trailing back from it.
  const Vec3 tip(0.0f, 0.0f, 0.5f * v.armLength * std::cos(a));
  for (int i = 0; i < v.markCount; ++i) {
    GameObject& mark = scene::Node(engine, "RouteMark" + std::to_string(i + 1), nullptr);
    for (const float side : {-1.0f, 1.0f}) {
      const Vec3 back(side * std::sin(a), 0.0f, -std::cos(a));
      scene::Glow(mark.transform(), side < 0.0f ? "Left" : "Right", PrimitiveMesh::Box,
                  tip + back * (0.5f * v.armLength), Vec3(v.armWidth, v.armThickness, v.armLength), v.markColor,
                  v.markGlow, Vec3(0.0f, -side * v.armAngle, 0.0f));
    }
    mark.SetActive(false);
    guide.marks.emplace_back(mark);
  }
  GameObject& stand = scene::Node(engine, "RouteStand", nullptr);
  scene::Glow(stand.transform(), "StopBar", PrimitiveMesh::Box, Vec3(0.0f), v.standBarSize, v.markColor, v.markGlow);
  for (const float side : {-1.0f, 1.0f})
    scene::Glow(stand.transform(), "Rail", PrimitiveMesh::Box,
                Vec3(side * 0.5f * (v.standBarSize.x - v.standSideSize.x), 0.0f, -0.5f * v.standSideSize.z),
                v.standSideSize, v.markColor, v.markGlow);
  stand.SetActive(false);
  guide.standMark = stand;
  return guide;
}

}  // namespace ws
