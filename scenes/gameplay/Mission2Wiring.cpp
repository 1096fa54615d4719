// Mission 2's props the start-up moves or shows: the pipe (placed by the
// start-up in its frame's space, its box collider off until then) and the
// target marker at the site.
#include "game/flow/LevelStartingMechanism.h"
#include "platform/physics/Collider.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/MissionWiring.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {

namespace {

struct Mission2Values {
  float pipeDiameter = 0.9f;
  float pipeLength = 6.0f;
};
const Mission2Values kMission2;

}  // namespace

void WireMission2(MissionSite& site) {
  const Mission2Values& v = kMission2;
  LevelStartingMechanism& startUp = *site.frame.startUp;
  GameObject& frame2 = scene::Node(site.engine, "Lev2PipeFrame", &site.root, kMap.fixed.lev2PipeFrame);
  GameObject& pipe = scene::Node(site.engine, "Lev2Pipe", &frame2.transform());
  scene::Rod(pipe.transform(), "Pipe", Vec3(0.0f), v.pipeDiameter, v.pipeLength, 2, scene::kPalette.pipe);
  scene::Solid(pipe, Vec3(v.pipeDiameter, v.pipeDiameter, v.pipeLength)).SetEnabled(false);
  startUp.Lev2Pipe = pipe;
  startUp.Lev2Indicator = BuildTargetIndicator(site.engine, site.root, "Lev2Indicator", kMap.fixed.lev2IndicatorAt);
}

}  // namespace ws
