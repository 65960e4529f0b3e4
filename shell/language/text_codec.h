#pragma once
// The text codec between the shell's code page 437 and the host's encoding (UTF-8 where the
// terminal speaks it), for lines given to the host and host text (file names, a host command's
// output) taken in.
#include <string>
#include <string_view>

namespace talvero::shell {

// A line for the host (a command for /bin/sh): bytes 128 to 255 as the code page's characters in
// UTF-8 when the terminal speaks it; otherwise unchanged.
std::string cp437ToHost(std::string_view cp437, bool utf8);

// A host text (a typed line, a file name) as code page 437: UTF-8 decoded and each character
// replaced by its code, "?" for characters the code page lacks. Without UTF-8 bytes stay.
std::string hostToCp437(std::string_view text, bool utf8);

}  // namespace talvero::shell
