#pragma once
#include <string>

namespace ws {

class KeyValueStore;

// What the player has done in each mission, kept in the progress store under
// keys of our own beside the design's: "completed<N>" (1 once mission N was
// finished) and "bestTime<N>" (the fastest finish, in tenths of a second of game
// time with the briefing and pauses left out). The design's Reset deletes them
// with the rest.
namespace records {

bool Completed(const KeyValueStore& store, int mission);
// Tenths of a second; 0 when the mission was never finished.
int BestTenths(const KeyValueStore& store, int mission);
// Notes a finish in `seconds`; true when it is a new best (or the first).
bool RecordFinish(KeyValueStore& store, int mission, double seconds);
// "1:23.4" (minutes, seconds, tenths); hours fold into minutes.
std::string FormatTime(double seconds);

}  // namespace records
}  // namespace ws
