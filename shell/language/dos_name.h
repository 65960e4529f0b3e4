#pragma once
// What the shell adds to DOS file names (base/dos_name.h): the wildcards * and ? of DIR, COPY,
// DEL, REN and FOR, and the devices CON and NUL.
#include <optional>
#include <string>
#include <string_view>

#include "base/dos_name.h"
#include "base/upper_case.h"

namespace talvero::shell {

bool hasWildcard(std::string_view name);

// True when the DOS name matches the pattern: "*" takes the rest of its part, "?" one character
// or none at the part's end; "*" alone and "*.*" match every name.
bool matchesPattern(std::string_view name, std::string_view pattern);

// True when the pattern matches every DOS name there can be: "*", "*.*", "????????.???", "*.???".
bool matchesEveryName(std::string_view pattern);

// The name a wildcard target gives a source name, as COPY and REN make it: "*.BAK" turns
// "A.TXT" into "A.BAK", "?B*" turns "ABC.TXT" into "ABC.TXT".
std::string applyPattern(std::string_view name, std::string_view pattern);

// CON and NUL are the devices of a redirection or COPY; PRN, AUX, COM1 to COM4, LPT1 to LPT3 and
// CLOCK$ are DOS's other devices, which this drive has not: never plain files, always DOS's
// device error. Each with or without an extension.
enum class Device { none, console, nul, hardware };
Device deviceOf(std::string_view name);

}  // namespace talvero::shell
