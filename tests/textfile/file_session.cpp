/*
 * Gives file tests a temporary folder and a way to read a program's failure off the emulated
 * screen. The constructor makes the folder and the destructor removes it with all it holds, while
 * the helpers between them work on the host files directly, past the code under test. failureOf
 * runs the steps as a program first and only then searches the finished screen for a message.
 */
#include "tests/textfile/file_session.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace talvero::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "talvero-files-XXXXXX").string();
  // mkdtemp puts the real name over the six X's in place, so the pattern must be writable and is
  // the path afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::put(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempFolder::get(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) return "<missing>";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> TempFolder::names() const {
  std::vector<std::string> result;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    result.push_back(entry.path().filename().string());
  std::sort(result.begin(), result.end());
  return result;
}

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
