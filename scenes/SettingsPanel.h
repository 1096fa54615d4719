#pragma once

namespace ws {

class Engine;
class SettingsMenu;
class Transform;

// The settings screen as an overlay under `canvas`, hidden until its
// SettingsMenu opens it; the main menu and the pause menu each build one.
SettingsMenu& BuildSettingsPanel(Engine& engine, Transform& canvas);

}  // namespace ws
