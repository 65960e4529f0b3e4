#pragma once
// How to draw on and read keys from one kind of terminal, from its terminfo entry and the locale.
#include <optional>
#include <string>
#include <string_view>

#include "console/tty/key_decoder.h"
#include "console/tty/locale_probe.h"
#include "console/tty/renderer.h"
#include "console/tty/terminfo.h"

namespace talvero::tty {

struct TerminalProfile {
  RenderCaps render;
  KeyDecoderOptions keys;
  std::string bell = "\a";
};

// `info` may be missing (an unknown terminal type): then the built-in rules alone decide.
TerminalProfile makeProfile(const std::optional<TermInfo>& info, std::string_view termName,
                            const LocaleFacts& locale);

}  // namespace talvero::tty
