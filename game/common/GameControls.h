#pragma once

namespace ws {

class Bindings;
class Engine;

// The game's own controls, registered with the engine's ControlRegistry at
// start-up: the help's groups ("Driving", "Excavator arm", "Magnet crane arm",
// "Bulldozer arm", "Magnet picker arm", "Walking", "Site work", "Mission") and
// the default keys and pad controls of the axes and keys in ControlAxes.h.
// Registering twice changes nothing.
void RegisterGameControls(Engine& engine);

// The game's default bindings alone (without the engine's generic ones).
Bindings GameDefaultBindings();

}  // namespace ws
