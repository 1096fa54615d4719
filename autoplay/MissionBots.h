#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "autoplay/Task.h"

namespace ws {

class Engine;

namespace autoplay {

// Makes the bot for one mission once its briefing has been closed; the bot
// reads its targets from the scene as it goes.
using BotFactory = std::function<std::unique_ptr<Bot>(Engine&)>;

// The bot for a mission, or null when the autoplay cannot play it.
const BotFactory* FindMissionBot(int mission);
std::vector<int> MissionsWithBots();

// The missions' bots (autoplay/ExcavationBots.cpp).
std::unique_ptr<Bot> MakeMission1Bot(Engine& engine);
std::unique_ptr<Bot> MakeMission2Bot(Engine& engine);
std::unique_ptr<Bot> MakeMission6Bot(Engine& engine);
// autoplay/PipeworkBots.cpp
std::unique_ptr<Bot> MakeMission3Bot(Engine& engine);
std::unique_ptr<Bot> MakeMission4Bot(Engine& engine);
std::unique_ptr<Bot> MakeMission5Bot(Engine& engine);
std::unique_ptr<Bot> MakeMission8Bot(Engine& engine);
// autoplay/MixerBot.cpp
std::unique_ptr<Bot> MakeMission10Bot(Engine& engine);
// autoplay/CraneBots.cpp
std::unique_ptr<Bot> MakeMission7Bot(Engine& engine);
std::unique_ptr<Bot> MakeMission9Bot(Engine& engine);

}  // namespace autoplay
}  // namespace ws
