#pragma once

namespace ws {

class Engine;
struct GamePlayFrame;

// Builds the map, the vehicles with their cameras and each mission's objects
// into the frame of "GamePlay", and sets the start-up's fields to them.
void BuildMissionContent(Engine& engine, GamePlayFrame& frame);

}  // namespace ws
