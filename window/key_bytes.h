#pragma once
// The bytes a key press sends to the child, in the forms the programs' key decoder reads as PC
// keystrokes (those of an xterm): F1 to F10 and the cursor keys with Shift, Ctrl and Alt as one
// rule with the modifier number, Alt with a character as Esc and the character, Ctrl with a
// letter as its control code (Ctrl+C and Ctrl+Break both as byte 3). Typed text arrives apart,
// as UTF-8.
#include <SDL_keycode.h>

#include <optional>
#include <string>

namespace talvero::window {

// The bytes of a key press; nothing when the key sends none of its own (a letter typed without
// Ctrl or Alt comes as text).
std::optional<std::string> keyBytes(SDL_Keycode key, Uint16 modifiers);

// Alt+Enter switches between window and full screen instead of sending anything.
bool isFullscreenToggle(SDL_Keycode key, Uint16 modifiers);

}  // namespace talvero::window
