/*
 * Walks a batch line once from left to right and copies each inserted parameter or value as it is,
 * so percent signs inside them are not expanded in turn.
 */
#include "shell/language/expand.h"

namespace talvero::shell {

std::string expandBatchLine(std::string_view line, const std::vector<std::string>& parameters,
                            const Environment& environment) {
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= line.size()) break;  // a last lone "%"
    const char next = line[i + 1];
    if (next == '%') {
      out += '%';
      i += 2;
      continue;
    }
    if (next >= '0' && next <= '9') {
      const auto n = static_cast<std::size_t>(next - '0');
      if (n < parameters.size()) out += parameters[n];
      i += 2;
      continue;
    }
    // For %A% with the first sign at 0, close is 2 and the name is one character long; %% was
    // already taken above, so the name is not empty.
    const auto close = line.find('%', i + 1);
    if (close == std::string_view::npos) {
      ++i;  // a lone "%": the text after it stays
      continue;
    }
    if (const auto value = environment.get(line.substr(i + 1, close - i - 1))) out += *value;
    i = close + 1;
  }
  return out;
}

}  // namespace talvero::shell
