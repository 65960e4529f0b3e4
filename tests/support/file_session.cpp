/*
 * Runs steps as a program and recovers an unhandled failure's message and line number from the
 * text on the console's screen.
 */
#include "support/file_session.h"

#include <string>

#include "support/screen_text.h"

namespace talvero::testing {

std::string FileSession::failureOf(const std::function<void()>& steps, int* line) {
  runProgram(console, steps);
  const std::string marker = " in line ";
  for (int row = 1; row <= kRows; ++row) {
    const std::string text = rowText(console.screen(), row);
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) continue;
    if (line) *line = std::stoi(text.substr(at + marker.size()));
    return text.substr(0, at);
  }
  return "";
}

}  // namespace talvero::testing
