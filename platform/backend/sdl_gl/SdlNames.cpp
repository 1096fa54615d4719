/*
 * Turns SDL scancodes and game controller axis and button numbers into the engine's text names.
 * Keys go through a table indexed by scancode, built on the first lookup and kept until the
 * program exits; axes and buttons go through switches that return string literals. The views
 * handed out therefore need no freeing, and a code without a name gives an empty one.
 */
#include "platform/backend/sdl_gl/SdlNames.h"

#include <array>
#include <string>

namespace ws {
namespace {

// One slot per scancode, so a lookup is a plain index. Slots the constructor does not fill stay
// empty strings, which KeyName passes on as no name.
struct KeyTable {
  std::array<std::string, SDL_NUM_SCANCODES> names;
  KeyTable() {
    for (int i = 0; i < 26; ++i) names[SDL_SCANCODE_A + i] = std::string(1, static_cast<char>('A' + i));
    // SDL numbers the digit row 1 to 9 and then 0, so zero is set on its own below: i = 3 writes
    // slot SDL_SCANCODE_1 + 2, which is SDL_SCANCODE_3, as Alpha3. The keypad follows the same
    // order.
    for (int i = 1; i <= 9; ++i) names[SDL_SCANCODE_1 + i - 1] = std::string("Alpha") + std::to_string(i);
    names[SDL_SCANCODE_0] = "Alpha0";
    for (int i = 1; i <= 12; ++i) names[SDL_SCANCODE_F1 + i - 1] = std::string("F") + std::to_string(i);
    for (int i = 1; i <= 9; ++i) names[SDL_SCANCODE_KP_1 + i - 1] = std::string("Keypad") + std::to_string(i);
    names[SDL_SCANCODE_KP_0] = "Keypad0";
    // Both Enter keys share the name Return, so code that goes by name cannot tell them apart.
    const std::pair<SDL_Scancode, const char*> named[] = {
        {SDL_SCANCODE_UP, "UpArrow"},
        {SDL_SCANCODE_DOWN, "DownArrow"},
        {SDL_SCANCODE_LEFT, "LeftArrow"},
        {SDL_SCANCODE_RIGHT, "RightArrow"},
        {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_ESCAPE, "Escape"},
        {SDL_SCANCODE_RETURN, "Return"},
        {SDL_SCANCODE_KP_ENTER, "Return"},
        {SDL_SCANCODE_TAB, "Tab"},
        {SDL_SCANCODE_BACKSPACE, "Backspace"},
        {SDL_SCANCODE_LSHIFT, "LeftShift"},
        {SDL_SCANCODE_RSHIFT, "RightShift"},
        {SDL_SCANCODE_LCTRL, "LeftControl"},
        {SDL_SCANCODE_RCTRL, "RightControl"},
        {SDL_SCANCODE_MINUS, "Minus"},
        {SDL_SCANCODE_EQUALS, "Equals"},
        {SDL_SCANCODE_COMMA, "Comma"},
        {SDL_SCANCODE_PERIOD, "Period"},
        {SDL_SCANCODE_SLASH, "Slash"},
        {SDL_SCANCODE_LEFTBRACKET, "LeftBracket"},
        {SDL_SCANCODE_RIGHTBRACKET, "RightBracket"},
        {SDL_SCANCODE_SEMICOLON, "Semicolon"},
        {SDL_SCANCODE_APOSTROPHE, "Quote"},
        {SDL_SCANCODE_PAGEUP, "PageUp"},
        {SDL_SCANCODE_PAGEDOWN, "PageDown"},
        {SDL_SCANCODE_HOME, "Home"},
        {SDL_SCANCODE_END, "End"},
        {SDL_SCANCODE_INSERT, "Insert"},
        {SDL_SCANCODE_DELETE, "Delete"},
    };
    for (const auto& [code, name] : named) names[code] = name;
  }
};

}  // namespace

std::string_view KeyName(SDL_Scancode scancode) {
  // Must stay static: the returned views point into its strings.
  static const KeyTable table;
  // Checked first because the array's own indexing does not check bounds.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return {};
  return table.names[static_cast<size_t>(scancode)];
}

// SDL_CONTROLLER_AXIS_INVALID is -1, so as a Uint8 it arrives as 255 and gets the empty name.
std::string_view GamepadAxisName(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return "LeftX";
    case SDL_CONTROLLER_AXIS_LEFTY:
      return "LeftY";
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return "RightX";
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return "RightY";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return "TriggerLeft";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return "TriggerRight";
    default:
      return {};
  }
}

std::string_view GamepadButtonName(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "A";
    case SDL_CONTROLLER_BUTTON_B:
      return "B";
    case SDL_CONTROLLER_BUTTON_X:
      return "X";
    case SDL_CONTROLLER_BUTTON_Y:
      return "Y";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "Back";
    case SDL_CONTROLLER_BUTTON_START:
      return "Start";
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return "Guide";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return "LeftStick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return "RightStick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "LeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "RightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "DPadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "DPadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "DPadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "DPadRight";
    default:
      return {};
  }
}

}  // namespace ws
