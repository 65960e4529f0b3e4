#pragma once
// The prompt as PROMPT sets it, with DOS's codes: $P the current drive and folder, $G >, $L <,
// $B |, $Q =, $N the drive letter, $D the date, $T the time, $V the version, $_ a new line,
// $E the escape character, $H a backspace (the character before goes), $$ a dollar sign. Any
// other character after $ gives nothing.
#include <cstdint>
#include <string>
#include <string_view>

namespace talvero::shell {

inline constexpr const char* kShellVersion = TALVERO_VERSION;

std::string expandPrompt(std::string_view spec, std::string_view folder, std::int64_t clockMs);

// The version line of VER and $V.
std::string versionText();

}  // namespace talvero::shell
