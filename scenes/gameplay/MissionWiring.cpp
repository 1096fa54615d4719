/*
 * Maps each mission number to the function that wires it, and gives those functions two helpers:
 * one passes a tool's reach to the route guide, the other builds a hidden marker over a target
 * point.
 */
#include "scenes/gameplay/MissionWiring.h"

#include <utility>

#include "game/common/RouteGuide.h"
#include "platform/core/Engine.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {

namespace {

struct IndicatorValues {
  Vec3 arrowAt{0.0f, 2.5f, 0.0f};
  Vec3 arrowSize{0.9f, 1.2f, 0.9f};
  Vec3 ringAt{0.0f, 0.03f, 0.0f};
  Vec3 ringSize{3.0f, 0.02f, 3.0f};
};
const IndicatorValues kIndicator;

}  // namespace

const std::map<int, MissionWiring>& MissionWirings() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::map<int, MissionWiring> units{
      {1, WireMission1}, {2, WireMission2}, {3, WireMission3}, {4, WireMission4}, {5, WireMission5},
      {6, WireMission6}, {7, WireMission7}, {8, WireMission8}, {9, WireMission9}, {10, WireMission10},
  };
  return units;
}

void ReachWith(MissionSite& site, const Ref<GameObject>& target, ToolReach reach) {
  // A frame without a route guide, or an unset target, makes this a no-op.
  if (RouteGuide* route = site.frame.route.get(); route && target)
    route->SetReach(*target, reach.minReach, reach.maxReach);
}

GameObject& BuildTargetIndicator(Engine& engine, Transform& parent, std::string name, Vec3 at) {
  const IndicatorValues& v = kIndicator;
  const scene::Palette& p = scene::kPalette;
  GameObject& marker = scene::Node(engine, std::move(name), &parent, at);
  scene::Glow(marker.transform(), "Arrow", PrimitiveMesh::Cone, v.arrowAt, v.arrowSize, p.indicator, p.indicatorGlow,
              Vec3(180.0f, 0.0f, 0.0f));
  scene::Glow(marker.transform(), "Ring", PrimitiveMesh::Cylinder, v.ringAt, v.ringSize, p.highlight, p.highlightGlow);
  scene::EdgeMarker(marker, p.indicator);
  // Switching off the parent hides arrow and ring together, so activating the returned object
  // shows both.
  marker.SetActive(false);
  return marker;
}

}  // namespace ws
