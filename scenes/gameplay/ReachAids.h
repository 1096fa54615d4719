#pragma once

namespace ws {

class Engine;
struct GamePlayFrame;
struct MissionRigs;

// The objective line's hints (out of reach, too close, blocked, lift the load)
// and the drop mark under the bucket and the magnets, for every machine. Built
// right after the machines, before any mission hangs a load on a magnet.
void BuildReachAids(Engine& engine, const MissionRigs& rigs, const GamePlayFrame& frame);

}  // namespace ws
