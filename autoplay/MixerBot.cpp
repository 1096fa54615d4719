// The bot for mission 10: the mixer pours at each place of the new road in
// turn, then the roller goes over every gravel heap. Targets are read from the
// scene as the bot goes; only the player's controls are used.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/BotSteps.h"
#include "autoplay/MissionBots.h"
#include "autoplay/SceneQuery.h"
#include "autoplay/Skills.h"
#include "game/pipework/ChildCounter.h"
#include "game/pipework/MixtureParking.h"
#include "platform/core/Engine.h"

namespace ws::autoplay {

namespace {

struct MixerTuning {
  double findSeconds = 10.0;
  double driveSeconds = 180.0;
  double pourSeconds = MixtureParking::kPourSeconds + 5.0;
  double completeSeconds = 30.0;
  float passHeapsBy = 0.8f;  // the roller's drum must go over each heap
  // Routes on the map (x, z): out of the depot's north gate, east along road C,
  // into the new road.
  std::vector<Vec2> mixerToRoad{{120.0f, 128.0f}, {125.0f, 136.5f}, {172.0f, 136.5f}, {180.0f, 131.0f}};
  std::vector<Vec2> rollerToRoad{
      {117.0f, 110.0f}, {121.0f, 128.0f}, {126.0f, 136.5f}, {168.0f, 136.5f}, {176.0f, 131.0f}};
};
const MixerTuning kTune;

std::function<GameObject*()> Vehicle(Ref<GameObject> v) {
  return [v] { return v.get(); };
}

std::vector<Vec2> Heaps(const ChildCounter& group) {
  std::vector<Vec2> out;
  const Transform& t = group.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const Vec3 at = t.GetChild(i)->position();
    out.emplace_back(at.x, at.z);
  }
  return out;
}

}  // namespace

std::unique_ptr<Bot> MakeMission10Bot(Engine& engine) {
  std::vector<MixtureParking*> places = engine.FindObjectsOfType<MixtureParking>(true);
  ChildCounter* counter = engine.FindObjectOfType<ChildCounter>(true);
  if (places.empty() || !counter || !places.front()->Mixture || !places.front()->Roller)
    return BrokenBot("mission 10", "the scene has no pouring places, mixer, roller or gravel");
  const Ref<GameObject> mixer = places.front()->Mixture;
  const Ref<GameObject> roller = places.front()->Roller;
  const Ref<GameObject> closing = counter->AnimCam;
  // The heaps lie where the scene put them; read them before the first goes.
  std::vector<Vec2> heaps = Heaps(*counter);

  auto seq = std::make_unique<Sequence>("mission 10");
  seq->Then(WaitForDriverControl("mixer", mixer, kTune.findSeconds));
  // Places come in the order the scene made them, each shown by the one before.
  for (size_t i = 0; i < places.size(); ++i) {
    const Ref<GameObject> place = places[i]->gameObject();
    const std::string which = "pouring place " + std::to_string(i + 1);
    std::vector<Vec2> via = i == 0 ? kTune.mixerToRoad : std::vector<Vec2>{};
    seq->Then(DriveRoute(
        which, Vehicle(mixer), std::move(via), [place] { return LiveCenter(place); },
        [place](BotContext&) { return ParkingTaken(place); }, kTune.driveSeconds));
    if (i + 1 < places.size()) seq->Then(WaitForDriverControl("the mixer after the pour", mixer, kTune.pourSeconds));
  }
  seq->Then(WaitForDriverControl("roller", roller, kTune.pourSeconds));
  seq->Then(DriveThrough(
      "the new road", Vehicle(roller), kTune.rollerToRoad, [closing](BotContext&) { return Active(closing); },
      kTune.driveSeconds));
  if (!heaps.empty()) {
    const Vec3 last(heaps.back().x, 0.0f, heaps.back().y);
    heaps.pop_back();
    seq->Then(DriveRoute(
        "the gravel heaps", Vehicle(roller), heaps, [last]() -> std::optional<Vec3> { return last; },
        [closing](BotContext&) { return Active(closing); }, kTune.driveSeconds, kTune.passHeapsBy));
  }
  seq->Then(WaitForCompletion(kTune.completeSeconds));
  return std::make_unique<Bot>("mission 10", std::move(seq));
}

}  // namespace ws::autoplay
