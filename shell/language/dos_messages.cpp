/*
 * Puts a name where a message says "%1", at the first one only, and thins line ends for the line
 * mode.
 */
#include "shell/language/dos_messages.h"

namespace talvero::shell::dos_message {

std::string withName(std::string_view text, std::string_view name) {
  const auto at = text.find("%1");
  if (at == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, at));
  out += name;
  out += text.substr(at + 2);
  return out;
}

std::string forLineMode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR goes only right before an LF: "a\rb\r\n" gives "a\rb\n".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace talvero::shell::dos_message
