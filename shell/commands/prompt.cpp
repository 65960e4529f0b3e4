/*
 * Builds the version text and expands a prompt specification in one pass from left to right,
 * taking folder and time from the caller.
 */
#include "shell/commands/prompt.h"

#include "shell/commands/dos_clock.h"

namespace talvero::shell {

std::string versionText() { return std::string("TALVERO Shell Version ") + kShellVersion; }

std::string expandPrompt(std::string_view spec, std::string_view folder, std::int64_t clockMs) {
  std::string out;
  for (std::size_t i = 0; i < spec.size(); ++i) {
    if (spec[i] != '$') {
      out += spec[i];
      continue;
    }
    // A single $ at the very end gives nothing.
    if (++i >= spec.size()) break;
    // Setting bit 0x20 makes letters lower case, but turns '_' into 0x7F, so the default branch
    // tests the character itself.
    switch (spec[i] | 0x20) {
      case 'p': out += folder; break;
      case 'g': out += '>'; break;
      case 'l': out += '<'; break;
      case 'b': out += '|'; break;
      case 'q': out += '='; break;
      case 'n': out += 'C'; break;
      case 'd': out += dosDateText(clockMs); break;
      case 't': out += dosTimeText(clockMs); break;
      case 'v': out += versionText(); break;
      case 'e': out += '\x1b'; break;
      case 'h':
        if (!out.empty()) out.pop_back();
        break;
      default:
        if (spec[i] == '_') out += "\r\n";
        if (spec[i] == '$') out += '$';
        break;
    }
  }
  return out;
}

}  // namespace talvero::shell
