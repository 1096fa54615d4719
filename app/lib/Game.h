#pragma once
#include "app/lib/CommandLine.h"

namespace ws {

class Engine;

// The whole game: store, saved progress, scenes from the consent screen on,
// then frames until the player or the script quits or the time is up.
// Returns the exit status.
int RunGame(const GameOptions& options);
// The same on a given engine, which keeps the last scene for inspection
// afterwards (tests). The store is closed and detached before this returns.
int RunGame(Engine& engine, const GameOptions& options);

}  // namespace ws
