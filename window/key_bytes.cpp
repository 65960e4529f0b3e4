#include "window/key_bytes.h"

#include <array>
#include <utility>

namespace talvero::window {
namespace {

constexpr char kEsc = '\x1b';

// A named key: its sequence without modifiers, and the CSI form that takes the modifier number
// ("1;m" before the final letter, or ";m" before the "~").
struct Named {
  SDL_Keycode key;
  const char* plain;
  const char* number;  // the CSI parameter: "1" for letter finals, else the key's number
  char final;
};

constexpr std::array<Named, 22> kNamed = {{
    {SDLK_F1, "\x1bOP", "1", 'P'},   {SDLK_F2, "\x1bOQ", "1", 'Q'},
    {SDLK_F3, "\x1bOR", "1", 'R'},   {SDLK_F4, "\x1bOS", "1", 'S'},
    {SDLK_F5, "\x1b[15~", "15", '~'}, {SDLK_F6, "\x1b[17~", "17", '~'},
    {SDLK_F7, "\x1b[18~", "18", '~'}, {SDLK_F8, "\x1b[19~", "19", '~'},
    {SDLK_F9, "\x1b[20~", "20", '~'}, {SDLK_F10, "\x1b[21~", "21", '~'},
    {SDLK_F11, "\x1b[23~", "23", '~'}, {SDLK_F12, "\x1b[24~", "24", '~'},
    {SDLK_UP, "\x1b[A", "1", 'A'},    {SDLK_DOWN, "\x1b[B", "1", 'B'},
    {SDLK_RIGHT, "\x1b[C", "1", 'C'}, {SDLK_LEFT, "\x1b[D", "1", 'D'},
    {SDLK_HOME, "\x1b[H", "1", 'H'},  {SDLK_END, "\x1b[F", "1", 'F'},
    {SDLK_INSERT, "\x1b[2~", "2", '~'}, {SDLK_DELETE, "\x1b[3~", "3", '~'},
    {SDLK_PAGEUP, "\x1b[5~", "5", '~'}, {SDLK_PAGEDOWN, "\x1b[6~", "6", '~'},
}};

// The keypad's keys while Num Lock is off stand for the cursor keys.
constexpr std::array<std::pair<SDL_Keycode, SDL_Keycode>, 10> kKeypad = {{
    {SDLK_KP_7, SDLK_HOME}, {SDLK_KP_8, SDLK_UP}, {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_4, SDLK_LEFT}, {SDLK_KP_6, SDLK_RIGHT}, {SDLK_KP_1, SDLK_END},
    {SDLK_KP_2, SDLK_DOWN}, {SDLK_KP_3, SDLK_PAGEDOWN}, {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
}};

bool shift(Uint16 m) { return (m & KMOD_SHIFT) != 0; }
bool ctrl(Uint16 m) { return (m & KMOD_CTRL) != 0; }
bool alt(Uint16 m) { return (m & KMOD_ALT) != 0; }

std::string namedBytes(const Named& n, Uint16 m) {
  const int modifier = 1 + (shift(m) ? 1 : 0) + (alt(m) ? 2 : 0) + (ctrl(m) ? 4 : 0);
  if (modifier == 1) return n.plain;
  std::string s = "\x1b[";
  s += n.number;
  s += ';';
  s += std::to_string(modifier);
  s += n.final;
  return s;
}

// The control code of Ctrl with a key, where the PC keyboard has one.
std::optional<char> controlCode(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<char>(key - SDLK_a + 1);
  switch (key) {
    case SDLK_SPACE: case SDLK_2: return '\0';
    case SDLK_LEFTBRACKET: return kEsc;
    case SDLK_BACKSLASH: return '\x1c';
    case SDLK_RIGHTBRACKET: return '\x1d';
    case SDLK_6: return '\x1e';
    case SDLK_MINUS: return '\x1f';
    default: return std::nullopt;
  }
}

}  // namespace

bool isFullscreenToggle(SDL_Keycode key, Uint16 modifiers) {
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt(modifiers) && !ctrl(modifiers);
}

std::optional<std::string> keyBytes(SDL_Keycode key, Uint16 m) {
  if (!(m & KMOD_NUM)) {
    for (const auto& [pad, named] : kKeypad) {
      if (key == pad) key = named;
    }
  }
  for (const Named& n : kNamed) {
    if (n.key == key) return namedBytes(n, m);
  }
  const std::string prefix = alt(m) ? std::string(1, kEsc) : std::string();
  switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return prefix + "\r";
    case SDLK_BACKSPACE: return prefix + (ctrl(m) ? "\x08" : "\x7f");
    case SDLK_ESCAPE: return std::string(1, kEsc);
    case SDLK_TAB:
      if (shift(m) && !alt(m) && !ctrl(m)) return std::string("\x1b[Z");
      return prefix + "\t";
    case SDLK_PAUSE:  // Ctrl+Break
      if (ctrl(m)) return std::string("\x03");
      return std::nullopt;
    default: break;
  }
  if (ctrl(m) && !alt(m)) {
    if (auto c = controlCode(key)) return std::string(1, *c);
    return std::nullopt;
  }
  // Only the left Alt key: the right one is AltGr on many layouts, which types characters.
  if ((m & KMOD_LALT) && key >= 32 && key < 127) {
    char c = static_cast<char>(key);
    if (shift(m) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return std::string(1, kEsc) + c;
  }
  return std::nullopt;
}

}  // namespace talvero::window
