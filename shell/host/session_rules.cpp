#include "shell/host/session_rules.h"

#include <algorithm>

#include "shell/language/command_line.h"

namespace talvero::shell {

std::string_view hostLineKey(std::string_view line) {
  bool quiet = false;
  return trimBlanks(withoutQuietMark(trimBlanks(line), quiet));
}

bool HostLimits::allowsHostLine(std::string_view line) const {
  if (!hostCommands) return false;
  if (!hostLines) return true;
  const std::string_view key = hostLineKey(line);
  return std::find(hostLines->begin(), hostLines->end(), key) != hostLines->end();
}

const std::optional<std::string>* HostLimits::heldBatchFile(std::string_view upperName) const {
  for (const auto& [name, text] : heldBatchFiles) {
    if (name == upperName) return &text;
  }
  return nullptr;
}

}  // namespace talvero::shell
