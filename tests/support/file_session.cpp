#include "support/file_session.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace talvero::testing {

std::string FileSession::failureOf(const std::function<void()>& steps, int* line) {
  runProgram(console, steps);
  const std::string marker = " in line ";
  for (int row = 1; row <= kRows; ++row) {
    std::string text;
    for (int column = 1; column <= kColumns; ++column)
      text += static_cast<char>(console.screen().at(row, column).character);
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) continue;
    if (line) *line = std::stoi(text.substr(at + marker.size()));
    return text.substr(0, at);
  }
  return "";
}

}  // namespace talvero::testing
