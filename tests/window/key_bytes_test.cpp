/*
 * Checks the key translation by a round trip: the bytes keyBytes gives for an SDL key and modifier
 * mask go through the terminal layer's KeyDecoder, and the keystroke that comes out is compared
 * with the expected PC one. The byte sequences themselves are not pinned, only that both sides
 * agree on them. Separate tests hold the keys that must give no bytes and the combinations that
 * toggle full screen.
 */
#include "window/key_bytes.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <vector>

#include "console/tty/key_decoder.h"

namespace talvero::window {
namespace {

// What the programs read from the bytes of a key press (as the terminal layer decodes them).
std::vector<Keystroke> decoded(const std::string& bytes) {
  // A new decoder for each call, so an unfinished sequence from one case cannot run into the next.
  tty::KeyDecoder decoder;
  decoder.feed(bytes, 0);
  // Esc alone is also how longer sequences begin, so the decoder needs time to pass, here from 0
  // to 1000, before it can settle on a plain Escape (27).
  decoder.expire(1000);
  std::vector<Keystroke> keys;
  decoder.take(keys);
  return keys;
}

constexpr Uint16 kNone = KMOD_NONE;
constexpr Uint16 kShift = KMOD_LSHIFT;
constexpr Uint16 kCtrl = KMOD_LCTRL;
constexpr Uint16 kAlt = KMOD_LALT;

struct Case {
  SDL_Keycode key;
  Uint16 mod;
  Keystroke want;
};

Keystroke ext(int scan) { return Keystroke::extended(static_cast<std::uint8_t>(scan)); }
Keystroke chr(int c) { return Keystroke::character(static_cast<std::uint8_t>(c)); }

TEST(KeyBytes, EveryKeyReachesTheProgramsAsThePcKeystroke) {
  // Ctrl with a letter gives its place in the alphabet (a is 1, z is 26), except c, which comes as
  // the break key instead of 3.
  std::vector<Case> cases = {
      {SDLK_RETURN, kNone, chr(13)},       {SDLK_KP_ENTER, kNone, chr(13)},
      {SDLK_BACKSPACE, kNone, chr(8)},     {SDLK_ESCAPE, kNone, chr(27)},
      {SDLK_TAB, kNone, chr(9)},           {SDLK_TAB, kShift, ext(15)},
      {SDLK_HOME, kNone, ext(71)},         {SDLK_UP, kNone, ext(72)},
      {SDLK_PAGEUP, kNone, ext(73)},       {SDLK_LEFT, kNone, ext(75)},
      {SDLK_RIGHT, kNone, ext(77)},        {SDLK_END, kNone, ext(79)},
      {SDLK_DOWN, kNone, ext(80)},         {SDLK_PAGEDOWN, kNone, ext(81)},
      {SDLK_INSERT, kNone, ext(82)},       {SDLK_DELETE, kNone, ext(83)},
      {SDLK_LEFT, kCtrl, ext(115)},        {SDLK_RIGHT, kCtrl, ext(116)},
      {SDLK_HOME, kCtrl, ext(119)},        {SDLK_UP, kAlt, ext(152)},
      {SDLK_KP_8, kNone, ext(72)},         {SDLK_KP_4, kNone, ext(75)},
      {SDLK_KP_PERIOD, kNone, ext(83)},    {SDLK_c, kCtrl, Keystroke::breakKey()},
      {SDLK_PAUSE, kCtrl, Keystroke::breakKey()},
      {SDLK_a, kCtrl, chr(1)},             {SDLK_z, kCtrl, chr(26)},
      {SDLK_a, kAlt, ext(30)},             {SDLK_x, kAlt, ext(45)},
      {SDLK_x, kAlt | kShift, ext(45)},    {SDLK_1, kAlt, ext(120)},
      {SDLK_0, kAlt, ext(129)},            {SDLK_MINUS, kAlt, ext(130)},
      {SDLK_BACKSPACE, kAlt, ext(14)},
  };
  // F1 to F10, alone and with Shift, Ctrl and Alt: 59, 84, 94 and 104 on.
  const SDL_Keycode f[10] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5,
                             SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10};
  // For F10 (n = 9) the rows expect 68, 93, 103 and 113.
  for (int n = 0; n < 10; ++n) {
    cases.push_back({f[n], kNone, ext(59 + n)});
    cases.push_back({f[n], kShift, ext(84 + n)});
    cases.push_back({f[n], KMOD_RSHIFT, ext(84 + n)});
    cases.push_back({f[n], kCtrl, ext(94 + n)});
    cases.push_back({f[n], kAlt, ext(104 + n)});
    cases.push_back({f[n], KMOD_RALT, ext(104 + n)});
    // SDL reports lock states in the same mask as held modifiers; they must not change a function
    // key.
    cases.push_back({f[n], kNone | KMOD_NUM | KMOD_CAPS, ext(59 + n)});
  }
  for (const Case& c : cases) {
    const auto bytes = keyBytes(c.key, c.mod);
    ASSERT_TRUE(bytes) << SDL_GetKeyName(c.key) << " mod " << c.mod;
    const std::vector<Keystroke> keys = decoded(*bytes);
    // Exactly one keystroke: a sequence split into several would fail here, and keys[0] needs at
    // least one.
    ASSERT_EQ(keys.size(), 1u) << SDL_GetKeyName(c.key) << " mod " << c.mod;
    EXPECT_EQ(keys[0], c.want) << SDL_GetKeyName(c.key) << " mod " << c.mod << ": got "
                               << int(keys[0].code) << "," << int(keys[0].scan);
  }
}

// Keys that type text send nothing of their own: their text comes as typed (UTF-8). So do the
// keypad's digits with Num Lock on, modifier keys, and AltGr (the right Alt) with a character.
TEST(KeyBytes, TypingKeysLeaveTheirTextToTheTextEvent) {
  // The modifier decides: keypad 8 without Num Lock is ext(72) in the table above, and right Alt
  // still counts as Alt for F1 to F10.
  const std::pair<SDL_Keycode, Uint16> cases[] = {
      {SDLK_a, kNone},   {SDLK_a, kShift},   {SDLK_1, kNone},        {SDLK_SPACE, kNone},
      {SDLK_KP_8, KMOD_NUM}, {SDLK_LSHIFT, kShift}, {SDLK_q, KMOD_RALT}, {SDLK_PAUSE, kNone},
  };
  for (const auto& [key, mod] : cases) {
    EXPECT_FALSE(keyBytes(key, mod)) << SDL_GetKeyName(key) << " mod " << mod;
  }
}

TEST(KeyBytes, AltEnterSwitchesTheScreenInsteadOfTyping) {
  EXPECT_TRUE(isFullscreenToggle(SDLK_RETURN, kAlt));
  EXPECT_TRUE(isFullscreenToggle(SDLK_KP_ENTER, KMOD_RALT));
  EXPECT_FALSE(isFullscreenToggle(SDLK_RETURN, kNone));
  // Alt alone must be held; Ctrl besides it makes this another combination.
  EXPECT_FALSE(isFullscreenToggle(SDLK_RETURN, kAlt | kCtrl));
  EXPECT_FALSE(isFullscreenToggle(SDLK_a, kAlt));
}

}  // namespace
}  // namespace talvero::window
