#pragma once
// DOS file names: eight characters, a full stop and an extension of three, any case; the
// wildcards * and ? of DIR, COPY, DEL, REN and FOR; the devices CON and NUL.
#include <optional>
#include <string>
#include <string_view>

#include "console/upper_case.h"

namespace talvero::shell {

// A character that no DOS name may hold (control characters, separators, wildcards).
bool forbiddenInName(char c);

// The name as DOS stores it: upper case, the base cut to eight characters and the extension to
// three ("LongFileName.Text" is "LONGFILE.TEX"). nullopt for an empty base, more than one full
// stop or a character no name may hold. Wildcards are kept when `wildcards` is set.
std::optional<std::string> dosFileName(std::string_view name, bool wildcards = false);

// True when a host file name is a DOS name already (so the drive shows it): at most eight and
// three characters, no forbidden character, and no lower-case-only difference matters.
bool isDosName(std::string_view hostName);

bool hasWildcard(std::string_view name);

// True when the DOS name matches the pattern: "*" takes the rest of its part, "?" one character
// or none at the part's end; "*" alone and "*.*" match every name.
bool matchesPattern(std::string_view name, std::string_view pattern);

// The name a wildcard target gives a source name, as COPY and REN make it: "*.BAK" turns
// "A.TXT" into "A.BAK", "?B*" turns "ABC.TXT" into "ABC.TXT".
std::string applyPattern(std::string_view name, std::string_view pattern);

// CON and NUL are the devices of a redirection or COPY; PRN, AUX, COM1 to COM4, LPT1 to LPT3 and
// CLOCK$ are DOS's other devices, which this drive has not: never plain files, always DOS's
// device error. Each with or without an extension.
enum class Device { none, console, nul, hardware };
Device deviceOf(std::string_view name);

}  // namespace talvero::shell
