#include "autoplay/MissionBots.h"

#include <map>

namespace ws::autoplay {

namespace {

// One line per mission the autoplay can play; a new bot is one more line.
const std::map<int, BotFactory>& Registry() {
  static const std::map<int, BotFactory> bots{
      {1, MakeMission1Bot}, {2, MakeMission2Bot}, {3, MakeMission3Bot}, {4, MakeMission4Bot}, {5, MakeMission5Bot},
      {6, MakeMission6Bot}, {7, MakeMission7Bot}, {8, MakeMission8Bot}, {9, MakeMission9Bot}, {10, MakeMission10Bot},
  };
  return bots;
}

}  // namespace

const BotFactory* FindMissionBot(int mission) {
  const auto& bots = Registry();
  const auto it = bots.find(mission);
  return it == bots.end() ? nullptr : &it->second;
}

std::vector<int> MissionsWithBots() {
  std::vector<int> out;
  for (const auto& [mission, factory] : Registry()) out.push_back(mission);
  return out;
}

}  // namespace ws::autoplay
