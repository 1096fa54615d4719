#pragma once
#include "EngineFixture.h"
#include "game/common/GameControls.h"
#include "platform/input/Bindings.h"
#include "platform/input/ControlRegistry.h"

namespace ws::test {

// A headless engine with the game's controls registered, as the game starts.
class GameControlsTest : public EngineTest {
 protected:
  GameControlsTest() { RegisterGameControls(engine); }
  // The defaults a first run gets: the game's, then the engine's generic ones.
  Bindings Defaults() { return ControlRegistry::Of(engine).defaults(); }
};

}  // namespace ws::test
