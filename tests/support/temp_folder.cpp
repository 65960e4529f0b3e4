/*
 * Creates a uniquely named folder, stores and reads back test files in it byte for byte, and
 * deletes it when the object goes. The constructor sets path_ once, and the other methods build on
 * it.
 */
#include "support/temp_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace talvero::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "talvero-test-XXXXXX").string();
  // mkdtemp replaces the six X in the buffer itself, so afterwards pattern holds the real name.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  // Without links on the way, so that paths the programs work out compare equal to it.
  path_ = std::filesystem::canonical(pattern);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::put(const std::string& name, std::string_view bytes) const {
  std::filesystem::create_directories((path_ / name).parent_path());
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
  // The iterator's order is unspecified, so the names are sorted to compare reliably.
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    result.push_back(entry.path().filename().string());
  std::sort(result.begin(), result.end());
  return result;
}

}  // namespace talvero::testing
